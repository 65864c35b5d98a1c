#pragma once

#include <string>
#include <vector>

// The physical model behind the embedded impulse responses; README.md beside this file
// describes it in full. Each response corrects a pickup signal into the sound of one miked
// acoustic guitar at one microphone placement.
namespace ResGen
{
    constexpr double irSampleRate = 44100.0;
    constexpr int irLength = 4096;
    constexpr int gridSize = 3;     // rows X0..X2 (position), columns Y0..Y2 (distance)

    enum class Pickup { magnetic, piezo };
    enum class Capture { mid, side };

    struct Placement
    {
        int guitar = 0;
        int mic = 0;
        Pickup pickup = Pickup::magnetic;
        int row = 0;        // X: 0 neck side, 1 sound hole, 2 bridge side
        int column = 0;     // Y: 0 = 2 inch, 1 = 11 inch, 2 = 20 inch
        Capture capture = Capture::mid;
    };

    // Every placement in resource-table order: guitar, microphone, row, column, then the four
    // kinds magnetic MID, magnetic SIDE, piezo MID, piezo SIDE.
    std::vector<Placement> allPlacements();

    // "<guitar>_<mic>_<PK|PZ>_X<row>Y<column>_<MID|SIDE>.wav"
    std::string fileName (const Placement&);

    // Half the files are one sample short, chequered through every grid so that both lengths
    // meet in each interpolation: (row + column + guitar + mic) odd -> 4095 samples, else 4096.
    int sampleCount (const Placement&);

    // Loudness of a SIDE response relative to its MID, on the guitar-like measure (loudnessDb in
    // FrequencyAnalysis.h): the side capture gains on the front as the microphone backs off and the room
    // takes over.
    double sideLevelDb (int column);

    // The unscaled response, irLength samples with its direct sound at sample 0 and a faded end.
    std::vector<double> designResponse (const Placement&);
}

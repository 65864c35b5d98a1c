#pragma once

#include "engine/dsp/CubicSpline.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

// The impulse responses measured at a 3 x 3 grid of microphone placements (rows: position
// neck side / sound hole / bridge side; columns: distance 2 / 11 / 20 inch) for one guitar,
// microphone, pickup kind and MID or SIDE. The cells point at embedded WAV data, decoded
// once into per-sample tables so that a response for any placement is a single cheap pass.
//
// Not reentrant: interpolateIr writes the grid's own output buffer, so one grid is only
// ever interpolated from one thread at a time (the microphone section uses the message
// thread only).
class IrGrid
{
public:
    enum Mode
    {
        bilinear = 0,
        splineAlongX = 1
    };

    IrGrid() = default;

    void init (double irSampleRateToUse);

    // Chooses the interpolator; takes effect at the next decodeIrGrid.
    void setMode (Mode newMode) noexcept                    { mode = newMode; }

    // The bytes are not copied: they must outlive the next decodeIrGrid.
    void setCell (int row, int column, const void* data, int numBytes);

    // Decodes every cell and builds the tables of the current mode. An empty cell, or one
    // whose bytes no registered format reads, stands for a unit impulse.
    void decodeIrGrid();

    // A 1-channel, getIrLength()-sample response for position x and distance y (0..1).
    juce::AudioBuffer<float> interpolateIr (float x, float y);

    double getIrSampleRate() const noexcept                 { return irSampleRate; }
    int getIrLength() const noexcept                        { return irLength; }
    int getNumRows() const noexcept                         { return rows; }
    int getNumColumns() const noexcept                      { return columns; }

private:
    struct Cell
    {
        const void* data = nullptr;
        int numBytes = 0;
    };

    juce::AudioBuffer<float> decodeCell (const Cell& cell);
    void interpolateBilinear (float x, float y) noexcept;
    void interpolateSpline (float x, float y) noexcept;

    int mode = bilinear;
    int rows = 3;
    int columns = 3;
    std::vector<Cell> cells;
    std::vector<std::vector<CubicSpline>> splines;   // [column][sample]
    std::vector<float> sampleTables;                 // [sample][column][row], the nine values of a sample side by side
    double irSampleRate = 44100.0;
    int irLength = 4096;
    juce::AudioBuffer<float> output;
    juce::AudioFormatManager formatManager;

    JUCE_DECLARE_NON_COPYABLE (IrGrid)
};

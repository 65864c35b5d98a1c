#pragma once

#include <array>

// Where the main view places its controls, in view units (panel picture pixels / 4). The
// printed panel draws its frames, captions and knob marks around these places, so the figures
// must follow the main view's own table.
namespace ResGen::PanelLayout
{
    constexpr float scale = 4.0f;
    constexpr int widthUnits = 635, heightUnits = 256;

    struct Knob { const char* id; int x, y, size; const char* caption; };

    inline constexpr std::array<Knob, 29> knobs {{
        { "Comp", 262, 53, 32, "COMP" },        { "Grit", 301, 53, 32, "GRIT" },
        { "Blend", 340, 53, 32, "BLEND" },      { "DILow", 379, 53, 32, "LOW" },
        { "DIMid", 418, 53, 32, "MID" },        { "DITreble", 456, 53, 32, "TREBLE" },
        { "DIPresence", 495, 53, 32, "PRESENCE" }, { "DINotch", 533, 53, 32, "NOTCH" },
        { "MicPos", 164, 115, 32, "POSITION" }, { "MicDist", 203, 115, 32, "DISTANCE" },
        { "Wide", 340, 115, 32, "WIDTH" },      { "pan", 379, 115, 32, "PAN" },
        { "DIMidFreq", 418, 115, 32, "MID FREQ" }, { "DILowCut", 456, 115, 32, "LOW CUT" },
        { "DIHighCut", 495, 115, 32, "HIGH CUT" },
        { "DINotchQ", 538, 95, 20, "Q" },       { "DINotchFreq", 538, 126, 20, "FREQ" },
        { "InLevel", 19, 185, 32, "LEVEL" },    { "ModRate", 68, 185, 32, "RATE" },
        { "ModDepth", 117, 185, 32, "DEPTH" },  { "DelayTime", 229, 185, 32, "TIME" },
        { "DelayFeedback", 280, 185, 32, "FEEDBACK" }, { "DelayFilter", 319, 185, 32, "FILTER" },
        { "DelayMix", 357, 185, 32, "MIX" },    { "ReverbDecay", 418, 185, 32, "DECAY" },
        { "ReverbLowCut", 456, 185, 32, "LOW CUT" }, { "ReverbHighCut", 495, 185, 32, "HIGH CUT" },
        { "ReverbMix", 533, 185, 32, "MIX" },   { "OutLevel", 584, 185, 32, "LEVEL" },
    }};

    struct Rect { int x, y, w, h; };
    struct Switch { Rect body, led; const char* caption; };

    inline constexpr std::array<Switch, 6> switches {{
        { { 275, 123, 10, 10 }, { 277, 135, 6, 6 }, "MAG" },
        { { 306, 123, 10, 10 }, { 308, 135, 6, 6 }, "PIEZO" },
        { { 103, 198, 10, 10 }, { 105, 210, 6, 6 }, "SYNC" },
        { { 160, 198, 10, 10 }, { 162, 210, 6, 6 }, "CHORUS" },
        { { 182, 198, 10, 10 }, { 184, 210, 6, 6 }, "TREMOLO" },
        { { 263, 198, 10, 10 }, { 265, 210, 6, 6 }, "SYNC" },
    }};

    // Section frames; the bottom three carry their caption where the power label lies over it.
    struct Section { const char* caption; Rect frame; Rect captionArea; };

    inline constexpr std::array<Section, 8> sections {{
        { "IN",         { 8, 28, 46, 218 },   { 8, 32, 46, 9 } },
        { "GUITAR",     { 57, 28, 90, 134 },  { 62, 32, 60, 9 } },
        { "MICROPHONE", { 152, 28, 93, 134 }, { 157, 32, 80, 9 } },
        { "PREAMP",     { 250, 28, 323, 134 }, { 255, 32, 80, 9 } },
        { "MODULATION", { 57, 168, 150, 78 }, { 158, 229, 42, 10 } },
        { "DELAY",      { 213, 168, 187, 78 }, { 367, 229, 22, 10 } },
        { "REVERB",     { 406, 168, 167, 78 }, { 538, 229, 27, 10 } },
        { "OUT",        { 580, 28, 47, 218 }, { 580, 32, 47, 9 } },
    }};

    inline constexpr Rect powerLeds[] { { 150, 230, 6, 6 }, { 358, 230, 6, 6 }, { 529, 230, 6, 6 } };
    inline constexpr Rect meters[] { { 25, 46, 19, 130 }, { 590, 46, 19, 130 } };
    inline constexpr Rect guitarView { 63, 44, 79, 95 };
    inline constexpr Rect micView { 170, 48, 60, 22 };
    // Display wells behind the guitar and microphone names, between their step arrows.
    inline constexpr Rect choiceDisplays[] { { 76, 143, 53, 11 }, { 175, 80, 46, 11 } };

    // Group captions over pairs of switches.
    struct Caption { const char* text; Rect area; };
    inline constexpr Caption groupCaptions[] { { "PICKUP", { 268, 104, 55, 7 } }, { "MODE", { 155, 181, 42, 7 } } };
    inline constexpr Rect compLed { 290, 52, 6, 6 };
}

#pragma once

#include <array>

// Where the main view places its controls, in view units (panel picture pixels / 4), and the
// printed panel drawn around them. The main view builds its controls from these tables and the
// picture generator prints its frames, captions and knob marks from the same rows, so the two
// cannot drift apart. Plain data only: the generator includes it without the shared code.
namespace LutoraPanelLayout
{
    constexpr int pictureScale = 4;
    constexpr int pictureWidth = 2539, pictureHeight = 1025;
    constexpr int widthUnits = 635, heightUnits = 256;

    struct Rect { int x, y, w, h; };

    //==============================================================================
    struct Knob
    {
        const char* id;
        int x, y, size;
        bool resets;            // double-click and Alt-click return it to resetValue
        float resetValue;
        bool stereoOnly;        // bound only when the output is stereo
        const char* caption;    // printed above the knob; none for a knob that shares its place
    };

    // In the order the main view creates them.
    inline constexpr std::array<Knob, 31> knobs {{
        { "Comp",          262,  53, 32, true,  0.0f,     false, "COMP" },
        { "Grit",          301,  53, 32, true,  0.0f,     false, "GRIT" },
        { "Blend",         340,  53, 32, false, 0.0f,     false, "BLEND" },
        { "DILow",         379,  53, 32, true,  0.0f,     false, "LOW" },
        { "DIMid",         418,  53, 32, true,  0.0f,     false, "MID" },
        { "DITreble",      456,  53, 32, true,  0.0f,     false, "TREBLE" },
        { "DIPresence",    495,  53, 32, true,  0.0f,     false, "PRESENCE" },
        { "DINotch",       533,  53, 32, true,  0.0f,     false, "NOTCH" },
        { "MicPos",        164, 115, 32, false, 0.0f,     false, "POSITION" },
        { "MicDist",       203, 115, 32, false, 0.0f,     false, "DISTANCE" },
        { "Wide",          340, 115, 32, false, 0.0f,     true,  "WIDTH" },
        { "pan",           379, 115, 32, true,  0.0f,     true,  "PAN" },
        { "DIMidFreq",     418, 115, 32, false, 0.0f,     false, "MID FREQ" },
        { "DILowCut",      456, 115, 32, true,  10.0f,    false, "LOW CUT" },
        { "DIHighCut",     495, 115, 32, true,  22000.0f, false, "HIGH CUT" },
        { "DINotchQ",      538,  95, 20, false, 0.0f,     false, "Q" },
        { "DINotchFreq",   538, 126, 20, false, 0.0f,     false, "HZ" },
        { "InLevel",        19, 185, 32, true,  0.0f,     false, "LEVEL" },
        { "ModRate",        68, 185, 32, false, 0.0f,     false, "RATE" },
        { "ModRateNote",    68, 185, 32, false, 0.0f,     false, nullptr },
        { "ModDepth",      117, 185, 32, false, 0.0f,     false, "DEPTH" },
        { "DelayTime",     229, 185, 32, false, 0.0f,     false, "TIME" },
        { "DelayNote",     229, 185, 32, false, 0.0f,     false, nullptr },
        { "DelayFeedback", 280, 185, 32, false, 0.0f,     false, "FEEDBACK" },
        { "DelayFilter",   319, 185, 32, false, 0.0f,     false, "FILTER" },
        { "DelayMix",      357, 185, 32, false, 0.0f,     false, "MIX" },
        { "ReverbDecay",   418, 185, 32, false, 0.0f,     false, "DECAY" },
        { "ReverbLowCut",  456, 185, 32, false, 0.0f,     false, "LOW CUT" },
        { "ReverbHighCut", 495, 185, 32, false, 0.0f,     false, "HIGH CUT" },
        { "ReverbMix",     533, 185, 32, false, 0.0f,     false, "MIX" },
        { "OutLevel",      584, 185, 32, true,  0.0f,     false, "LEVEL" },
    }};

    //==============================================================================
    // Value labels, in index order; every one is 9 units high.
    constexpr int valueLabelHeight = 9;
    struct ValueLabel { const char* id; int x, y, w; bool editable; };

    inline constexpr std::array<ValueLabel, 33> valueLabels {{
        { "InLevel",        16, 213, 36, true },  { "OutLevel",      581, 213, 36, true },
        { "GtType",         74, 144, 58, false }, { "MicType",       170,  81, 58, false },
        { "MicPos",        154, 144, 50, false }, { "MicDist",       200, 144, 36, false },
        { "Wide",          337, 144, 36, true },  { "pan",           376, 144, 36, false },
        { "Blend",         337,  81, 36, true },  { "Comp",          259,  81, 36, true },
        { "Grit",          298,  81, 36, true },  { "DILowCut",      453, 144, 36, true },
        { "DIHighCut",     492, 144, 36, true },  { "DILow",         376,  81, 36, true },
        { "DIMid",         415,  81, 36, true },  { "DIMidFreq",     415, 144, 36, true },
        { "DITreble",      453,  81, 36, true },  { "DINotch",       530,  81, 36, true },
        { "DINotchQ",      530, 112, 36, true },  { "DINotchFreq",   530, 144, 36, true },
        { "DIPresence",    492,  81, 36, true },  { "ModRate",        66, 213, 36, true },
        { "ModRateNote",    66, 213, 36, true },  { "ModDepth",      114, 213, 36, true },
        { "DelayTime",     226, 213, 36, true },  { "DelayNote",     226, 213, 36, true },
        { "DelayFeedback", 277, 213, 36, true },  { "DelayFilter",   316, 213, 36, true },
        { "DelayMix",      354, 213, 36, true },  { "ReverbDecay",   415, 213, 36, true },
        { "ReverbLowCut",  453, 213, 36, true },  { "ReverbHighCut", 492, 213, 36, true },
        { "ReverbMix",     530, 213, 36, true },
    }};

    namespace LabelIndex
    {
        enum : int { wide = 6, pan = 7, modRate = 21, modRateNote = 22, delayTime = 24, delayNote = 25 };
    }

    //==============================================================================
    // Switch bodies with their LEDs: 0 Magnetic, 1 Piezo, 2 modulation sync, 3 Chorus,
    // 4 Tremolo, 5 delay sync. A sync switch stands between two knobs whose marks leave no room
    // above it, so its caption is printed under its LED.
    struct Switch { Rect body, led; const char* caption; bool captionBelow = false; };

    inline constexpr std::array<Switch, 6> switches {{
        { { 275, 123, 10, 10 }, { 277, 135, 6, 6 }, "MAG" },
        { { 306, 123, 10, 10 }, { 308, 135, 6, 6 }, "PIEZO" },
        { { 103, 198, 10, 10 }, { 105, 210, 6, 6 }, "SYNC", true },
        { { 160, 198, 10, 10 }, { 162, 210, 6, 6 }, "CHO" },
        { { 182, 198, 10, 10 }, { 184, 210, 6, 6 }, "TREM" },
        { { 263, 198, 10, 10 }, { 265, 210, 6, 6 }, "SYNC", true },
    }};

    // Step arrows: 0 next and 1 previous guitar, 2 next and 3 previous microphone.
    struct Arrow { Rect bounds; const char* imageKey; };

    inline constexpr std::array<Arrow, 4> arrows {{
        { { 130, 143, 10, 10 }, "ArrowDX_png" },
        { {  65, 143, 10, 10 }, "ArrowSX_png" },
        { { 222,  81, 10, 10 }, "ArrowDX_png" },
        { { 164,  81, 10, 10 }, "ArrowSX_png" },
    }};

    // Section power: LED and the clickable area over the printed caption, for modulation,
    // delay and reverb.
    struct Power { const char* id; Rect led, label; };

    inline constexpr std::array<Power, 3> powers {{
        { "ModPower",    { 150, 230, 6, 6 }, { 158, 229, 42, 10 } },
        { "DelayPower",  { 358, 230, 6, 6 }, { 367, 229, 22, 10 } },
        { "ReverbPower", { 529, 230, 6, 6 }, { 538, 229, 27, 10 } },
    }};

    inline constexpr Rect inputMeter { 25, 46, 19, 130 };
    inline constexpr Rect outputMeter { 590, 46, 19, 130 };
    inline constexpr Rect compLed { 290, 52, 6, 6 };
    inline constexpr Rect guitarView { 63, 44, 79, 95 };
    inline constexpr Rect micView { 170, 48, 60, 22 };

    //==============================================================================
    // Printed only: section frames with their captions. The bottom three captions lie under
    // the power labels, so a click on them switches the section.
    struct Section { const char* caption; Rect frame; Rect captionArea; };

    inline constexpr std::array<Section, 8> sections {{
        { "IN",         {   8, 28,  46, 218 }, {   8,  32, 46,  9 } },
        { "GUITAR",     {  57, 28,  90, 134 }, {  62,  32, 60,  9 } },
        { "MICROPHONE", { 152, 28,  93, 134 }, { 157,  32, 80,  9 } },
        { "PREAMP",     { 250, 28, 323, 134 }, { 255,  32, 80,  9 } },
        { "MOD",        {  57, 168, 150, 78 }, { 158, 229, 42, 10 } },
        { "DELAY",      { 213, 168, 187, 78 }, { 367, 229, 22, 10 } },
        { "REVERB",     { 406, 168, 167, 78 }, { 538, 229, 27, 10 } },
        { "OUT",        { 580, 28,  47, 218 }, { 580,  32, 47,  9 } },
    }};

    // Display wells behind the guitar and microphone names, between their step arrows.
    inline constexpr Rect choiceDisplays[] { { 76, 143, 53, 11 }, { 175, 80, 46, 11 } };

    // Group captions over pairs of switches.
    struct Caption { const char* text; Rect area; };
    inline constexpr Caption groupCaptions[] { { "PICKUP", { 268, 103, 55, 8 } }, { "MODE", { 155, 180, 42, 8 } } };
}

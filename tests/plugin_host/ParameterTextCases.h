/*
 * Pairs a parameter id and a plain value with the exact text expected for it. Several ids appear
 * twice or three times, so that a special word at the end of a range (Off, Notch, -oo, Hole) sits
 * beside an ordinary number from the same parameter. Choice and switch entries give an index as a
 * float and expect its name.
 */
#pragma once

// What a host shows for a parameter's plain value, and reads back from that same text.
struct ParameterTextCase
{
    const char* id;
    float plainValue;
    const char* text;
};

inline constexpr ParameterTextCase parameterTextCases[] = {
    { "InLevel",       0.0f,     "0.0 dB" },
    { "InLevel",       -120.0f,  "-oo" },
    { "OutLevel",      -119.0f,  "-119.0 dB" },
    { "MicPos",        -0.83f,   "N83 H17" },
    { "MicPos",        0.0f,     "Hole" },
    { "MicPos",        0.4f,     "H60 B40" },
    { "pan",           0.164f,   "16 R" },
    { "pan",           -0.5f,    "L 50" },
    { "pan",           0.0f,     "<0>" },
    { "DILowCut",      10.0f,    "Off" },
    { "DILowCut",      11.0f,    "11.0 Hz" },
    { "DIHighCut",     22000.0f, "Off" },
    { "DIHighCut",     9600.0f,  "9600.0 Hz" },
    { "DINotchQ",      15.0f,    "Notch" },
    { "DINotchQ",      14.9f,    "14.9" },
    { "DIMidFreq",     1550.0f,  "1550" },
    { "DILow",         1.8f,     "1.8" },
    { "ReverbLowCut",  237.0f,   "237.0 Hz" },
    { "DelayNote",     5.0f,     "1/4" },
    { "ModRateNote",   13.0f,    "1/2" },
    { "InputMode",     1.0f,     "Piezo" },
    { "MicType",       1.0f,     "DYN 201" },
    { "GtType",        4.0f,     "AY DSR" },
};

#include "engine/TempoTables.h"

namespace TempoTables
{
namespace
{
    template <size_t N>
    juce::StringArray toStringArray (const std::array<const char*, N>& labels)
    {
        return juce::StringArray (labels.data(), static_cast<int> (N));
    }

    template <size_t N>
    float valueAt (const std::array<float, N>& values, int index) noexcept
    {
        return values[static_cast<size_t> (juce::jlimit (0, static_cast<int> (N) - 1, index))];
    }
}

juce::StringArray noteLengthLabels()    { return toStringArray (noteLengthNames); }
juce::StringArray tempoRatioLabels()    { return toStringArray (tempoRatioNames); }

float noteLengthForIndex (int index) noexcept  { return valueAt (noteLengthWholeNotes, index); }
float tempoRatioForIndex (int index) noexcept  { return valueAt (tempoRatioValues, index); }
}

/*
 * Turns table indices and the host tempo into labels, modulation periods and delay times. Lookups
 * clamp the index into the table, and tempo reads replace an unusable host tempo with the default,
 * storing it back in the shared atomic.
 */
#include "engine/TempoTables.h"

#include "engine/LutoraConstants.h"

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
        // Out-of-range indices take the nearest end: -1 reads the first entry, and N or more reads
        // the last.
        return values[static_cast<size_t> (juce::jlimit (0, static_cast<int> (N) - 1, index))];
    }

    double tempoForNotes (std::atomic<double>& hostBpm) noexcept
    {
        const auto bpm = hostBpm.load (std::memory_order_relaxed);

        // A host that reports no usable tempo gets the usual 120.
        if (! (bpm >= 0.1))
        {
            hostBpm.store (LutoraConstants::defaultHostBpm, std::memory_order_relaxed);
            return LutoraConstants::defaultHostBpm;
        }

        return bpm;
    }
}

juce::StringArray noteLengthLabels()    { return toStringArray (noteLengthNames); }
juce::StringArray tempoRatioLabels()    { return toStringArray (tempoRatioNames); }

float noteLengthForIndex (int index) noexcept  { return valueAt (noteLengthWholeNotes, index); }
float tempoRatioForIndex (int index) noexcept  { return valueAt (tempoRatioValues, index); }

float modulationPeriodForNote (int index, std::atomic<double>& hostBpm) noexcept
{
    const auto bpm = tempoForNotes (hostBpm);
    // The ratio is counted in bars of four beats: a ratio of 1 at 120 bpm gives 1 × 60 × 4 / 120 =
    // 2 seconds.
    const auto period = static_cast<float> (tempoRatioForIndex (index) * 60.0 * 4.0 / bpm);
    return juce::jlimit (1.0f / LutoraConstants::maxModRate, 1.0f / LutoraConstants::minModRate, period);
}

float delayTimeForNote (int index, std::atomic<double>& hostBpm) noexcept
{
    const auto bpm = tempoForNotes (hostBpm);
    // Whole notes times 240 / bpm: a quarter note (0.25) at 120 bpm gives 0.5 s, clamped to
    // between 0 and maxDelaySeconds.
    const auto period = static_cast<float> (noteLengthForIndex (index) * 240.0 / bpm);
    return juce::jmin (LutoraConstants::maxDelaySeconds, juce::jmax (0.0f, period));
}
}

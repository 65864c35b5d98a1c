#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// Note values offered by the tempo-synced delay and modulation. Each label has its value next
// to it so that the DSP never has to read a number back out of a label.
namespace TempoTables
{
    inline constexpr int numNoteLengths = 11;
    inline constexpr int numTempoRatios = 34;

    // DelayNote choices.
    inline constexpr std::array<const char*, numNoteLengths> noteLengthNames {
        "1/16", "1/8 T", "1/8", "1/8 D", "1/4 T", "1/4", "1/4 D", "1/2 T", "1/2", "1/2 D", "1/1"
    };

    // Length of each note in whole notes, parallel to noteLengthNames.
    inline constexpr std::array<float, numNoteLengths> noteLengthWholeNotes {
        1.0f / 16.0f, 1.0f / 12.0f, 1.0f / 8.0f, 3.0f / 16.0f, 1.0f / 6.0f, 1.0f / 4.0f,
        3.0f / 8.0f, 1.0f / 3.0f, 1.0f / 2.0f, 3.0f / 4.0f, 1.0f
    };

    // ModRateNote choices.
    inline constexpr std::array<const char*, numTempoRatios> tempoRatioNames {
        "1/32", "1/24", "1/18", "1/16", "1/12", "1/10", "1/9", "1/8", "1/7", "1/6", "1/5", "1/4",
        "1/3", "1/2", "2/3", "3/4", "1/1", "4/3", "3/2", "5/2", "3/1", "7/2", "4/1", "5/1", "6/1",
        "7/1", "8/1", "9/1", "10/1", "12/1", "16/1", "18/1", "24/1", "32/1"
    };

    // Each label read as a fraction, parallel to tempoRatioNames.
    inline constexpr std::array<float, numTempoRatios> tempoRatioValues {
        1.0f / 32.0f, 1.0f / 24.0f, 1.0f / 18.0f, 1.0f / 16.0f, 1.0f / 12.0f, 1.0f / 10.0f,
        1.0f / 9.0f, 1.0f / 8.0f, 1.0f / 7.0f, 1.0f / 6.0f, 1.0f / 5.0f, 1.0f / 4.0f,
        1.0f / 3.0f, 1.0f / 2.0f, 2.0f / 3.0f, 3.0f / 4.0f, 1.0f, 4.0f / 3.0f, 3.0f / 2.0f,
        5.0f / 2.0f, 3.0f, 7.0f / 2.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 12.0f,
        16.0f, 18.0f, 24.0f, 32.0f
    };

    // The labels as the framework's string list (choice parameters, editor menus).
    juce::StringArray noteLengthLabels();
    juce::StringArray tempoRatioLabels();

    // Value of an entry, with the index clamped into the table.
    float noteLengthForIndex (int index) noexcept;
    float tempoRatioForIndex (int index) noexcept;

    // Tempo-synced times in seconds for an entry of the tables, at the tempo in hostBpm and
    // within the delay's and the modulation's ranges. A host that reports no usable tempo gets
    // the usual 120, which is stored back in hostBpm.
    float modulationPeriodForNote (int index, std::atomic<double>& hostBpm) noexcept;
    float delayTimeForNote (int index, std::atomic<double>& hostBpm) noexcept;
}

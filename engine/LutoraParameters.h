#pragma once

#include "engine/processor/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

// The processor's 41 host parameters as one table: it creates the parameters, and the tests
// and the rest of the product read it. Row order is the host's parameter order.
namespace LutoraParameters
{
    enum class Kind { floating, toggle, choice };

    struct Row
    {
        const char* id;
        const char* name;
        Kind kind;
        float start, end, interval, skew;       // floating only
        float defaultValue;                     // plain value; choice index; 0 or 1 for a switch
        const char* label;
        ParameterText::Style text;              // floating only
        const char* const* choices;             // choice only
        int numChoices;

        juce::NormalisableRange<float> range() const;
        juce::StringArray choiceNames() const;
    };

    inline constexpr int numParameters = 41;
    inline constexpr int numProductParameters = 40;   // every row but the last, "power"

    const std::array<Row, numParameters>& table();

    // The power switch, which the processor base adds after the product's parameters.
    const Row& powerRow();

    const Row* find (const juce::String& parameterID);

    // A parameter object for a row. Typed text reads back to the value it shows; text that
    // cannot be read leaves the parameter's value as it is.
    std::unique_ptr<juce::RangedAudioParameter> createParameter (const Row& row);
}

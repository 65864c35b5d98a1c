#pragma once

#include "engine/LutoraParameters.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// The ParameterId=value settings of the command line, checked against the product's parameter
// table before anything loads, so that a typo is refused rather than rendered: a name resolves
// to one parameter, and a value is read strictly (a number may carry blanks and its unit,
// nothing else), where the editor and a host's text entry read leniently.
namespace ParameterArguments
{
    // The two parameters that the VST3 format adds to the product's own.
    inline constexpr const char* bypassId = "Bypass";
    inline constexpr const char* programId = "Program";

    struct Setting
    {
        juce::String id;                                  // the table's ID, bypassId or programId
        const LutoraParameters::Row* row = nullptr;       // null for the format's parameters
        juce::String text;                                // what the parameter's own text rule is given
    };

    // Finds the parameter a name given on the command line means: its ID, the name a host shows
    // (case, blanks, '-' and '_' ignored), or its ID in another case where no other ID differs
    // from it only in case. Returns an error message naming the nearest IDs, or empty.
    juce::String resolve (const juce::String& name, Setting& setting);

    // Reads the value text for a resolved setting and sets setting.text to what the plug-in is
    // to be given: the text itself, or a number in the parameter's own unit where the value came
    // in kHz or seconds. Returns an error message naming the parameter, the value and what it
    // takes, or empty. A program is checked against the loaded plug-in's list (see programText).
    juce::String read (const juce::String& value, Setting& setting);

    // Resolves every name=value setting given, in order, and reads each parameter's value. A
    // parameter set more than once, under any of its names, takes the last value given, in the
    // place of its first setting. Returns the first problem, or empty.
    juce::String readAll (const std::vector<std::pair<juce::String, juce::String>>& given,
                          std::vector<Setting>& settings);

    // The program a Program value names among the plug-in's programs (by its name, case and
    // blanks ignored, or by its number in the list), as the plug-in names it. Returns an error
    // message, or empty.
    juce::String programText (const juce::String& value, const juce::StringArray& programNames,
                              juce::String& programName);

    // The unit a floating parameter's value shows in the editor ("dB", "Hz", "%", "mS"), or
    // empty where it shows a bare number.
    juce::String unitShown (const LutoraParameters::Row& row);

    // A plain value as it is typed: up to three decimals, no trailing zeros ("-0.83", "400").
    juce::String figure (float value);
}

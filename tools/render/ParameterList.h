#pragma once

#include <juce_core/juce_core.h>

// The product's parameters as --list-parameters prints them for a user or a script: a header
// line, then one tab-separated line per parameter with its ID, the name a host shows, its values
// (a range "start..end" or the names of a switch or choice, separated by '|'), the unit a number
// may carry, and its default as it would be typed.
namespace ParameterList
{
    juce::String text();
}

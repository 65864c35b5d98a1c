#pragma once

#include <juce_core/juce_core.h>

namespace CA::CaseFolding
{
    // The lower-case form of a letter (Latin, Greek and Cyrillic among others), with a word-final
    // sigma read as σ, whatever the process locale is: a host may run in the C locale, where the
    // C library folds ASCII only.
    juce::juce_wchar fold (juce::juce_wchar c) noexcept;

    // True when `text` contains `part`, ignoring letter case as above.
    bool containsIgnoringCase (const juce::String& text, const juce::String& part);
}

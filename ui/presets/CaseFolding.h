#pragma once

#include <juce_core/juce_core.h>

namespace CA::CaseFolding
{
    // The form in which the preset browser compares a name with what the user typed, whatever the
    // process locale is (a host may run in the C locale, where the C library folds ASCII only):
    // - ICU's NFKC_Casefold, so that a letter written precomposed or as a base letter with
    //   combining marks reads the same, and letters fold in full ("ß" as "ss", "Σ" and "ς" as "σ");
    // - without the accents of Greek letters, since Greek writes capitals without them; Latin
    //   and other letters keep theirs ("e" never finds "é");
    // - with the Turkish dotless ı and dotted İ read as i.
    juce::String fold (const juce::String& text);
}

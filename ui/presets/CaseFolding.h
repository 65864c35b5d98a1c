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
    // - with the Turkish dotless ı and dotted İ read as i;
    // - taken apart (NFD), so that a vowel sign written in two parts reads as typed part by part.
    juce::String fold (const juce::String& text);

    // Whether `part` occurs in `name` (both folded) as whole characters: a match may neither
    // start on a combining mark or inside a Hangul syllable nor end in front of a generic accent
    // (script Inherited), so that "e" finds neither "é" nor the "e" of "e" with a macron below.
    // A script's own vowel signs and tone marks may follow a match, so that "ก" finds "กี",
    // "स" finds "सि" and "কে" finds "কো", as a Thai or Indic word is typed.
    bool containsWholeCharacters (const juce::String& name, const juce::String& part);
}

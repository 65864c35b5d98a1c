#include "ui/presets/CaseFolding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <string>

namespace CA::CaseFolding
{
namespace
{
    constexpr UChar32 dotlessI = 0x131, combiningDotAbove = 0x307;

    bool isGreek (UChar32 c)
    {
        auto status = U_ZERO_ERROR;
        return uscript_getScript (c, &status) == USCRIPT_GREEK && U_SUCCESS (status);
    }

    bool isCombiningMark (juce::juce_wchar c)
    {
        return (U_GET_GC_MASK (static_cast<UChar32> (c)) & U_GC_M_MASK) != 0;
    }

    // A generic accent (script Inherited, as U+0331 or U+0301) belongs to the letter before it.
    // A script's own vowel signs and tone marks do not: Thai and Indic words are typed one of
    // them at a time, and each prefix must still find its name.
    bool bindsToLetterBefore (juce::juce_wchar c)
    {
        auto status = U_ZERO_ERROR;
        return isCombiningMark (c)
            && uscript_getScript (static_cast<UChar32> (c), &status) == USCRIPT_INHERITED && U_SUCCESS (status);
    }

    // Taken apart, a Hangul syllable is its jamo: a vowel or final jamo is the middle of one.
    bool continuesSyllable (juce::juce_wchar c)
    {
        const auto type = u_getIntPropertyValue (static_cast<UChar32> (c), UCHAR_HANGUL_SYLLABLE_TYPE);
        return type == U_HST_VOWEL_JAMO || type == U_HST_TRAILING_JAMO;
    }

    // Takes NFKC_Casefold's output apart (NFD) and leaves it so, leaving out the marks on Greek
    // letters and the dot that remains of a folded İ, and reading ı as i. Apart, a vowel sign
    // written in two parts ("ো" as "ে" and "া") reads as it is typed.
    icu::UnicodeString withoutGreekAccents (const icu::UnicodeString& folded, UErrorCode& status)
    {
        const auto* nfd = icu::Normalizer2::getNFDInstance (status);

        if (U_FAILURE (status))
            return folded;

        const auto decomposed = nfd->normalize (folded, status);
        icu::UnicodeString kept;
        auto baseIsGreek = false;
        UChar32 previous = 0;

        for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32 (i, 1))
        {
            auto c = decomposed.char32At (i);

            if (u_charType (c) == U_NON_SPACING_MARK)
            {
                if (baseIsGreek || (c == combiningDotAbove && previous == 'i'))
                    continue;
            }
            else
            {
                baseIsGreek = isGreek (c);

                if (c == dotlessI)
                    c = 'i';
            }

            kept.append (c);
            previous = c;
        }

        return kept;
    }
}

juce::String fold (const juce::String& text)
{
    auto status = U_ZERO_ERROR;
    const auto* casefold = icu::Normalizer2::getNFKCCasefoldInstance (status);

    if (U_FAILURE (status))
        return text.toLowerCase();

    const auto* utf8 = text.toRawUTF8();
    const auto folded = withoutGreekAccents (casefold->normalize (icu::UnicodeString::fromUTF8 (utf8), status), status);

    if (U_FAILURE (status))
        return text.toLowerCase();

    std::string bytes;
    folded.toUTF8String (bytes);
    return juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size()));
}

bool containsWholeCharacters (const juce::String& name, const juce::String& part)
{
    const auto length = part.length();

    for (auto at = name.getCharPointer(); ! at.isEmpty(); ++at)
        if (! isCombiningMark (*at) && ! continuesSyllable (*at)
             && at.compareUpTo (part.getCharPointer(), length) == 0
             && ! bindsToLetterBefore (*(at + length)))
            return true;

    return false;
}
}

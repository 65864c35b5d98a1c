#include "ui/presets/CaseFolding.h"

#include <locale.h>
#include <wctype.h>

namespace CA::CaseFolding
{
namespace
{
    // The hand-kept ranges, for a system without a UTF-8 C locale: Latin-1, Latin Extended-A,
    // the unaccented Greek capitals and the basic Cyrillic capitals.
    juce::juce_wchar foldByRanges (juce::juce_wchar c) noexcept
    {
        // Latin-1: À..Þ except the multiplication sign.
        if (c >= 0xc0 && c <= 0xde && c != 0xd7)
            return c + 32;

        // Latin Extended-A: upper and lower case alternate, upper first, with two runs shifted by one.
        if (c >= 0x100 && c <= 0x17f)
        {
            if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e))
                return (c & 1) != 0 ? c + 1 : c;

            if (c == 0x130)  return 'i';
            if (c == 0x178)  return 0xff;

            if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17f)
                return c;

            return (c & 1) == 0 ? c + 1 : c;
        }

        // Greek capitals, except the unused final-sigma slot.
        if (c >= 0x391 && c <= 0x3a9 && c != 0x3a2)
            return c + 32;

        // Cyrillic capitals.
        if (c >= 0x410 && c <= 0x42f)  return c + 32;
        if (c >= 0x400 && c <= 0x40f)  return c + 80;

        return c;
    }

    // The C library's Unicode case table, taken from a UTF-8 C locale object of our own so that
    // neither the process locale nor a host's setlocale on another thread changes it. Made once.
    class UnicodeLocale
    {
    public:
        UnicodeLocale()
        {
            for (auto* name : { "C.UTF-8", "C.utf8" })
                if ((handle = ::newlocale (LC_CTYPE_MASK, name, locale_t {})) != locale_t {})
                    break;
        }

        ~UnicodeLocale()
        {
            if (handle != locale_t {})
                ::freelocale (handle);
        }

        locale_t get() const noexcept   { return handle; }

        static const UnicodeLocale& instance()
        {
            static const UnicodeLocale locale;
            return locale;
        }

    private:
        locale_t handle {};
    };

    constexpr juce::juce_wchar smallSigma = 0x3c3, finalSigma = 0x3c2;
}

juce::juce_wchar fold (juce::juce_wchar c) noexcept
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;

    // A word-final sigma is the same letter as the small sigma that a capital Σ lowers to.
    if (c == finalSigma)
        return smallSigma;

    if (const auto locale = UnicodeLocale::instance().get(); locale != locale_t {})
        return static_cast<juce::juce_wchar> (::towlower_l (static_cast<wint_t> (c), locale));

    return foldByRanges (c);
}

namespace
{
    juce::Array<juce::juce_wchar> folded (const juce::String& text)
    {
        juce::Array<juce::juce_wchar> characters;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            characters.add (fold (p.getAndAdvance()));

        return characters;
    }
}

bool containsIgnoringCase (const juce::String& text, const juce::String& part)
{
    const auto haystack = folded (text);
    const auto needle = folded (part);

    if (needle.isEmpty())
        return true;

    for (int start = 0; start + needle.size() <= haystack.size(); ++start)
    {
        auto matches = true;

        for (int i = 0; i < needle.size() && matches; ++i)
            matches = haystack.getUnchecked (start + i) == needle.getUnchecked (i);

        if (matches)
            return true;
    }

    return false;
}
}

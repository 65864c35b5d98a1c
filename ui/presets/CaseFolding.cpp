#include "ui/presets/CaseFolding.h"

namespace CA::CaseFolding
{
juce::juce_wchar fold (juce::juce_wchar c) noexcept
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;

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

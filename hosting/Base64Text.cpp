/*
 * Checks the decimal size prefix of "size.characters" text before anything is decoded, both
 * against maxBytes and against what the characters can carry. Only text that passes reaches JUCE's
 * decoder, and a failed decode leaves the block empty.
 */
#include "hosting/Base64Text.h"

namespace CA::Base64Text
{
namespace
{
    constexpr int maxSizeDigits = 18;   // keeps the number inside an int64
}

juce::int64 checkedSize (const juce::String& text, juce::int64 maxBytes)
{
    const auto dot = text.indexOfChar ('.');

    if (dot <= 0 || dot > maxSizeDigits)
        return -1;

    const auto prefix = text.substring (0, dot);

    if (! prefix.containsOnly ("0123456789"))
        return -1;

    const auto size = prefix.getLargeIntValue();
    const auto characters = (juce::int64) (text.length() - dot - 1);

    // For example, "3.AAAA" gives size 3 and 4 characters; 12 is not more than 12, so it passes.
    // "4.AAAA" needs 16 against 12 and is refused.
    if (size > maxBytes || size * 4 > characters * 3)
        return -1;

    return size;
}

bool decode (const juce::String& text, juce::MemoryBlock& result, juce::int64 maxBytes)
{
    result.reset();

    if (checkedSize (text, maxBytes) < 0)
        return false;

    if (! result.fromBase64Encoding (text))
    {
        result.reset();
        return false;
    }

    return true;
}
}

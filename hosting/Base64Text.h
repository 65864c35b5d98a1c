#pragma once

#include <juce_core/juce_core.h>

namespace CA
{
// JUCE's size-prefixed base64 text ("size.characters") as read from stored state, where the
// size can lie: the framework's decoder allocates whatever the prefix claims before it looks
// at the characters.
namespace Base64Text
{
    // The byte count the prefix claims, or -1 when the text has no plain decimal prefix, or
    // the prefix claims more than the characters after the dot can carry (three bytes per
    // four characters) or more than maxBytes.
    juce::int64 checkedSize (const juce::String& text, juce::int64 maxBytes);

    // Decodes a text that passes checkedSize; false, with the block left empty, otherwise.
    bool decode (const juce::String& text, juce::MemoryBlock& result, juce::int64 maxBytes);
}
}

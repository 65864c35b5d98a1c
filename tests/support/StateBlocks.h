#pragma once

#include <juce_core/juce_core.h>

// A state block laid out by hand as the plug-in writes it: four magic bytes, the text length
// as a little-endian 32-bit integer, the UTF-8 text and a terminating zero. Magic and length
// are taken as given, so a test can write blocks that lie about either.
inline juce::MemoryBlock stateBlock (const char magic[4], juce::int32 length, const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.write (magic, 4);
    out.writeInt (length);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

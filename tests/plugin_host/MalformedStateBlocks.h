/*
 * Builds named state blocks for a test to hand the plug-in in place of saved state, each one
 * damaged in a single way. The damage is one of: too short, cut to eight bytes, wrong leading
 * text, a zero or negative length, XML that does not parse, the wrong root tag, or seeded noise.
 * withLength passes stateBlock the text's UTF-8 byte count as its length, so in those cases only
 * the text is at fault.
 */
#pragma once

#include "support/StateBlocks.h"

#include <juce_core/juce_core.h>

#include <vector>

// State blocks a host or a damaged project file might hand the plug-in. None may change the
// plug-in's state or crash it.
struct MalformedStateBlock
{
    const char* name;
    juce::MemoryBlock bytes;
};

inline juce::MemoryBlock withLength (const juce::String& text)
{
    return stateBlock ("VC2!", (juce::int32) text.getNumBytesAsUTF8(), text);
}

inline std::vector<MalformedStateBlock> malformedStateBlocks()
{
    const juce::String goodXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Lutora version=\"1.0.7\"><PARAM id=\"Blend\" value=\"3\"/></Lutora>";
    const auto length = (juce::int32) goodXml.getNumBytesAsUTF8();

    // A fixed seed gives the same 733 noise bytes on every run, so a failure repeats.
    juce::Random random (0x1d7a);
    juce::MemoryBlock noise (733);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    return {
        { "empty", {} },
        { "too short", juce::MemoryBlock ("VC2!", 4) },
        { "eight bytes", juce::MemoryBlock (stateBlock ("VC2!", 4, "<a/>").getData(), 8) },
        { "wrong magic", stateBlock ("VC3!", length, goodXml) },
        { "zero length", stateBlock ("VC2!", 0, goodXml) },
        { "negative length", stateBlock ("VC2!", -5, goodXml) },
        { "bad xml", withLength ("<Lutora version=\"1.0") },
        { "wrong root tag", withLength ("<Other version=\"1.0.7\"><PARAM id=\"Blend\" value=\"3\"/></Other>") },
        { "random bytes", noise },
    };
}

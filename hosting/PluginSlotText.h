#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace CA
{
// The text a host processor keeps per slot in its state: a PLUGIN document carrying the
// plug-in's description (as XML text) and its state (in JUCE's own base64 form).
namespace PluginSlotText
{
    constexpr const char* slotPropertyPrefix = "guessPlugin";

    juce::String propertyIdForSlot (int slot);

    // The slot number after the prefix, or -1 when the id does not start with the prefix or
    // the rest is not a plain decimal number: a malformed id never stands for slot 0.
    int parseSlotIndex (const juce::String& propertyId, const juce::String& prefix = slotPropertyPrefix);

    juce::String createDescriptionText (const juce::PluginDescription& description);
    juce::String createSlotText (const juce::String& descriptionText, const juce::String& stateBase64);

    struct Parsed
    {
        bool valid = false;                       // a PLUGIN document with a readable description
        juce::PluginDescription description;
        juce::String stateBase64;
    };

    Parsed parse (const juce::String& slotText);

    // A plug-in takes its state as an int-sized block.
    constexpr juce::int64 maxStateBytes = std::numeric_limits<int>::max();

    // False for a state whose size prefix lies (more bytes than its text can carry): such a
    // state is refused, never decoded. An empty state is readable.
    bool isReadableState (const juce::String& stateBase64);
    // An empty block for an empty or unreadable state.
    juce::MemoryBlock decodeState (const juce::String& stateBase64);
}
}

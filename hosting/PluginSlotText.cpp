/*
 * Writes and reads the per-slot text. createSlotText stores the description's XML text and the
 * base64 state as attributes of one PLUGIN element, and parse reads the outer document and then
 * the nested description, each through BoundedXmlReader. Slot property ids are the prefix followed
 * by a decimal number.
 */
#include "hosting/PluginSlotText.h"

#include "engine/processor/BoundedXmlReader.h"
#include "hosting/Base64Text.h"

namespace CA::PluginSlotText
{
namespace
{
    constexpr const char* rootTag = "PLUGIN";
    constexpr const char* descAttribute = "desc";
    constexpr const char* stateAttribute = "state";
    // Nine digits reach at most 999999999, below the int maximum of 2147483647, so getIntValue
    // cannot overflow.
    constexpr int maxSlotDigits = 9;   // keeps the number inside an int
}

juce::String propertyIdForSlot (int slot)
{
    return slotPropertyPrefix + juce::String (slot);
}

int parseSlotIndex (const juce::String& propertyId, const juce::String& prefix)
{
    if (prefix.isEmpty() || ! propertyId.startsWith (prefix))
        return -1;

    const auto rest = propertyId.substring (prefix.length());

    // With the default prefix, "guessPlugin12" gives 12, while "guessPlugin", "guessPlugin-1" and
    // "guessPlugin1a" give -1.
    if (rest.isEmpty() || rest.length() > maxSlotDigits || ! rest.containsOnly ("0123456789"))
        return -1;

    return rest.getIntValue();
}

juce::String createDescriptionText (const juce::PluginDescription& description)
{
    if (auto xml = description.createXml())
        return xml->toString();

    return {};
}

juce::String createSlotText (const juce::String& descriptionText, const juce::String& stateBase64)
{
    juce::XmlElement root (rootTag);
    root.setAttribute (descAttribute, descriptionText);
    root.setAttribute (stateAttribute, stateBase64);
    return root.toString();
}

Parsed parse (const juce::String& slotText)
{
    Parsed parsed;
    const auto root = BoundedXmlReader::read (slotText);

    if (root == nullptr || ! root->hasTagName (rootTag))
        return parsed;

    // The description is XML text held inside an attribute, so it is parsed a second time on its
    // own.
    const auto descriptionXml = BoundedXmlReader::read (root->getStringAttribute (descAttribute));

    // On failure, valid stays false and stateBase64 stays empty.
    if (descriptionXml == nullptr || ! parsed.description.loadFromXml (*descriptionXml))
        return parsed;

    parsed.stateBase64 = root->getStringAttribute (stateAttribute);
    parsed.valid = true;
    return parsed;
}

bool isReadableState (const juce::String& stateBase64)
{
    return stateBase64.isEmpty() || Base64Text::checkedSize (stateBase64, maxStateBytes) >= 0;
}

juce::MemoryBlock decodeState (const juce::String& stateBase64)
{
    juce::MemoryBlock block;

    if (stateBase64.isNotEmpty())
        Base64Text::decode (stateBase64, block, maxStateBytes);

    return block;
}
}

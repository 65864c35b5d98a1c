/*
 * Saves and loads preset state documents as XML files. write refuses an empty path or a directory,
 * and read returns null for anything other than an existing file whose root tag matches the
 * expected state type.
 */
#include "engine/PresetFile.h"

namespace CA::PresetFile
{
bool write (const juce::XmlElement& state, const juce::File& file)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    return state.writeTo (file, juce::XmlElement::TextFormat());
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file, const juce::String& stateType)
{
    if (! file.existsAsFile())
        return {};

    auto document = juce::parseXML (file);

    if (document == nullptr || ! document->getTagName().equalsIgnoreCase (stateType))
        return {};

    return document;
}

juce::File withPresetExtension (const juce::File& file)
{
    return file.withFileExtension (extension);
}
}

#include "engine/processor/PluginProcessor.h"

#include "engine/processor/BoundedXmlReader.h"

#include <cmath>

namespace CA
{
namespace
{
    const juce::Identifier versionProperty ("version");
    const juce::Identifier parameterNodeType ("PARAM");
    const juce::Identifier parameterIdProperty ("id");
    const juce::Identifier parameterValueProperty ("value");

    // The document in a block laid out as copyXmlToBinary writes it (a magic number, the text's
    // length, the UTF-8 text), framed as JUCE's getXmlFromBinary takes it, whose recursive
    // reader must never see a host's text.
    std::unique_ptr<juce::XmlElement> documentInStateBlock (const void* data, int sizeInBytes)
    {
        constexpr juce::uint32 magic = 0x21324356;

        if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (length <= 0)
            return {};

        return BoundedXmlReader::read (juce::String::fromUTF8 (static_cast<const char*> (data) + 8, juce::jmin (sizeInBytes - 8, length)));
    }
}

bool PluginProcessor::isStateDocument (const juce::XmlElement& xml) const
{
    return xml.getTagName().equalsIgnoreCase (getStateTypeName());
}

void PluginProcessor::initDefaultState()
{
    juce::ValueTree tree (getStateTypeName());
    extensionState.setTree (tree);
    tree.setProperty (versionProperty, stateVersion, nullptr);
    valueTreeState.state = tree;
}

void PluginProcessor::useDefaultsForNonFiniteValues (juce::ValueTree state)
{
    // The parameter tree clamps a stored value into its range, but NaN passes any clamp and would
    // reach the host, the sound and every later save. A value that is no finite number is one
    // the state cannot use: its parameter takes its default, as when the value is missing.
    for (auto child : state)
    {
        if (! child.hasType (parameterNodeType) || ! child.hasProperty (parameterValueProperty))
            continue;

        if (std::isfinite (static_cast<double> (child[parameterValueProperty])))
            continue;

        if (auto* parameter = valueTreeState.getParameter (child[parameterIdProperty].toString()))
            child.setProperty (parameterValueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}

void PluginProcessor::replaceState (const juce::ValueTree& newState)
{
    useDefaultsForNonFiniteValues (newState);

    // Plain assignments, unlike the parameter tree's own replace: the undo history stays.
    extensionState.setTree (newState);
    valueTreeState.state = newState;
}

void PluginProcessor::loadStateFromXml (const juce::XmlElement* xml)
{
    if (xml == nullptr)
        return;

    if (xml->getTagName().equalsIgnoreCase (valueTreeState.state.getType().toString()))
        replaceState (juce::ValueTree::fromXml (*xml));
}

void PluginProcessor::setParametersToDefaults()
{
    for (auto* parameter : getParameters())
    {
        const auto value = parameter->getDefaultValue();
        parameter->setValue (value);
        parameter->sendValueChangedMessageToListeners (value);
    }
}

void PluginProcessor::resetToDefaults()
{
    setParametersToDefaults();
    extensionState.resetToDefaults();
    undoManager.clearUndoHistory();
}

std::unique_ptr<juce::XmlElement> PluginProcessor::createStateXml()
{
    // copyState flushes every parameter into the tree first, so a change made a moment ago
    // is never missing from a saved state, a preset or the A/B snapshot.
    auto xml = valueTreeState.copyState().createXml();

    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement> (getStateTypeName());

    xml->setAttribute (versionProperty, stateVersion);
    return xml;
}

void PluginProcessor::setVersionProperty (const juce::String& version)
{
    valueTreeState.state.setProperty (versionProperty, version, nullptr);
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (*createStateXml(), destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return;

    if (auto xml = documentInStateBlock (data, sizeInBytes); xml != nullptr && isStateDocument (*xml))
        replaceState (juce::ValueTree::fromXml (*xml));
}

void PluginProcessor::swapWithSnapshot()
{
    auto current = createStateXml();
    resetToDefaults();

    if (compareSnapshot != nullptr)
        loadStateFromXml (compareSnapshot.get());

    compareSnapshot = std::move (current);
}

void PluginProcessor::storeSnapshot()
{
    compareSnapshot = createStateXml();
}
}

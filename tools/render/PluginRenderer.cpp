#include "PluginRenderer.h"

#include "engine/LutoraParameters.h"

namespace
{
    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    juce::String normalisedKey (const juce::String& s)
    {
        return s.removeCharacters (" _-").toLowerCase();
    }
}

std::unique_ptr<juce::AudioPluginInstance> PluginRenderer::load (const juce::File& bundle,
                                                                 double sampleRate, int blockSize,
                                                                 juce::String& error)
{
    if (! bundle.exists())
    {
        error = "Plug-in not found: " + bundle.getFullPathName();
        return {};
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "Not a loadable VST3 plug-in: " + bundle.getFullPathName();
        return {};
    }

    juce::String message;
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, message);

    if (instance == nullptr)
        error = "Could not open the plug-in: " + message;

    return instance;
}

juce::String PluginRenderer::setParameterFromText (juce::AudioPluginInstance& plugin,
                                                   const juce::String& id, const juce::String& text)
{
    // The plug-in's parameter IDs are its own; hosts see the names. Accept either.
    const auto* row = LutoraParameters::find (id);
    const auto key = normalisedKey (row != nullptr ? juce::String (row->name) : id);

    for (auto* parameter : plugin.getParameters())
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        const auto parameterId = hosted != nullptr ? hosted->getParameterID() : juce::String();

        if (parameterId == id || normalisedKey (parameter->getName (128)) == key)
        {
            const auto value = parameter->getValueForText (text);

            if (! std::isfinite (value))
                return "Value \"" + text + "\" is not valid for " + id;

            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
            parameter->endChangeGesture();
            return {};
        }
    }

    return "Unknown parameter: " + id;
}

juce::StringArray PluginRenderer::programNames (juce::AudioPluginInstance& plugin)
{
    juce::StringArray names;
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        names.add (plugin.getProgramName (i));
    return names;
}

juce::String PluginRenderer::loadPreset (juce::AudioPluginInstance& plugin, const juce::File& preset)
{
    if (! preset.existsAsFile())
        return "Preset not found: " + preset.getFullPathName();

    auto xml = juce::parseXML (preset);

    if (xml == nullptr)
        return "Preset is not a readable XML document: " + preset.getFullPathName();

    if (! xml->hasTagName ("Lutora") && ! xml->getTagName().equalsIgnoreCase ("Lutora"))
        return "Not a CA Lutora preset (root element <" + xml->getTagName() + ">): " + preset.getFullPathName();

    // The plug-in takes the preset as its state, in the form the processor stores it. JUCE's
    // VST3 host hands on only state in its own form, the component's part inside an XML
    // document, and passes anything else over without a word.
    juce::MemoryBlock componentState;
    juce::AudioProcessor::copyXmlToBinary (*xml, componentState);

    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (hostState, state);
    plugin.setStateInformation (state.getData(), (int) state.getSize());
    return {};
}

PluginRenderer::Result PluginRenderer::render (juce::AudioPluginInstance& plugin,
                                               const juce::AudioBuffer<float>& input,
                                               double sampleRate, int blockSize, double tailSeconds,
                                               const std::function<void (double)>& progress)
{
    const auto inputChannels = juce::jlimit (1, 2, input.getNumChannels());

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (inputChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    plugin.setBusesLayout (layout);
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    // Let the plug-in build and fade in its impulse response before the first note, as a
    // host would after loading a session: message loop for the build, silence for the fade.
    for (int i = 0; i < (int) (sampleRate / blockSize) + 1; ++i)
    {
        pumpMessages (2);
        block.clear();
        plugin.processBlock (block, midi);
    }

    const auto totalSamples = input.getNumSamples() + (int) (tailSeconds * sampleRate);
    Result result;
    result.output.setSize (2, totalSamples);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    double processingMs = 0.0;

    for (int position = 0; position < totalSamples; position += blockSize)
    {
        const auto n = juce::jmin (blockSize, totalSamples - position);
        block.setSize (2, n, false, false, true);
        block.clear();

        for (int ch = 0; ch < inputChannels; ++ch)
            if (position < input.getNumSamples())
                block.copyFrom (ch, 0, input, ch, position, juce::jmin (n, input.getNumSamples() - position));

        const auto before = juce::Time::getMillisecondCounterHiRes();
        plugin.processBlock (block, midi);
        processingMs += juce::Time::getMillisecondCounterHiRes() - before;

        for (int ch = 0; ch < 2; ++ch)
            result.output.copyFrom (ch, position, block, ch, 0, n);

        if (progress)
            progress ((double) (position + n) / totalSamples);
    }

    juce::ignoreUnused (start);
    plugin.releaseResources();
    result.seconds = processingMs / 1000.0;
    return result;
}

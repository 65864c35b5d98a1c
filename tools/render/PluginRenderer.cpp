/*
 * Loads a VST3 bundle, sets its parameters, program and preset, and renders an input buffer
 * through it offline. load opens the plug-in. readPreset checks a preset file and rewrites its
 * values as exact numbers, and loadPreset hands that document to the plug-in wrapped in the host's
 * state form. selectProgram changes program on a second instance and copies the state it ends in
 * back. render calls prepare itself, so settings are made on an unprepared plug-in before it; it
 * then runs a silent warm-up and processes the input plus a tail block by block into a stereo
 * result.
 */
#include "PluginRenderer.h"

#include "engine/LutoraParameters.h"
#include "engine/processor/BoundedXmlReader.h"
#include "engine/processor/ParameterText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
    // Spaces, underscores and hyphens are dropped and case folded, so "A-b c" and "ab_C" both
    // become "abc".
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
    // Only the first type the bundle describes is opened; a bundle holding several still yields
    // types[0].
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, message);

    // On failure the instance is null and error is set; on success error is left as the caller
    // passed it.
    if (instance == nullptr)
        error = "Could not open the plug-in: " + message;

    return instance;
}

juce::String PluginRenderer::setParameterFromText (juce::AudioPluginInstance& plugin,
                                                   const juce::String& id, const juce::String& text)
{
    // The plug-in's parameter IDs are its own; hosts see the names. Accept either.
    const auto* row = LutoraParameters::find (id);
    // For an ID in the product's table the name match uses that row's name; for any other text the
    // text itself is normalised, so a name a host shows can be passed as id.
    const auto key = normalisedKey (row != nullptr ? juce::String (row->name) : id);

    for (auto* parameter : plugin.getParameters())
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        // A parameter that is not a hosted one has no ID here and can match only by its name.
        const auto parameterId = hosted != nullptr ? hosted->getParameterID() : juce::String();

        if (parameterId == id || normalisedKey (parameter->getName (128)) == key)
        {
            const auto value = parameter->getValueForText (text);

            // Text the parameter cannot read as a number gives NaN or infinity and is refused; a
            // finite value outside 0..1 is clamped instead.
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
    // Index i holds program i's name, the order in which programText maps a number given as a
    // Program value to a name.
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        names.add (plugin.getProgramName (i));
    return names;
}

namespace
{
    // The number as text that JUCE reads back as exactly that number.
    juce::String exactText (double value)
    {
        char text[64];
        // Without a format, to_chars writes the shortest text that reads back as the same double,
        // at most a few dozen characters, so 64 is enough: 0.1 becomes "0.1", not its full binary
        // expansion.
        const auto [end, error] = std::to_chars (text, text + sizeof (text), value);
        jassert (error == std::errc());
        return juce::String (text, (size_t) (end - text));
    }
}

juce::String PluginRenderer::readPreset (const juce::File& preset, std::unique_ptr<juce::XmlElement>& document)
{
    const auto path = preset.getFullPathName();
    using Problem = CA::BoundedXmlReader::Problem;
    auto read = CA::BoundedXmlReader::parseFile (preset, maxPresetBytes);

    switch (read.problem)
    {
        case Problem::none:            break;
        case Problem::notFound:        return "Preset not found: " + path;
        case Problem::notRegularFile:  return "Preset is not a regular file: " + path;
        case Problem::tooLarge:        return "Preset is larger than " + juce::String (maxPresetBytes) + " bytes: " + path;
        case Problem::tooDeep:         return "Preset nests deeper than " + juce::String (CA::BoundedXmlReader::maxDepth) + " elements: " + path;
        case Problem::hasDoctype:
        case Problem::notXml:          return "Preset is not a readable XML document: " + path;
    }

    document = std::move (read.document);

    if (! document->getTagName().equalsIgnoreCase ("Lutora"))
        return "Not a CA Lutora preset (root element <" + document->getTagName() + ">): " + path;

    // The plug-in reads the value of every setting of the document, as JUCE reads a number;
    // each is read here as an argument is, and handed on as exactly that number.
    for (auto* setting : document->getChildIterator())
    {
        if (! setting->hasAttribute ("id") || ! setting->hasAttribute ("value"))
            continue;

        const auto given = setting->getStringAttribute ("value");
        const auto trimmed = given.trim();
        const auto number = ParameterText::readLeadingNumber (trimmed);

        // The number must cover the whole trimmed text and fit a float: "0.5 dB" is refused
        // because the number takes 3 of its 6 characters, and "1e39" because it exceeds the float
        // maximum of about 3.4e38.
        if (! number.has_value() || number->length != trimmed.length() || ! std::isfinite (number->value)
            || std::abs (number->value) > std::numeric_limits<float>::max())
            return "Preset value for " + setting->getStringAttribute ("id") + " is not a number: \"" + given + "\" in " + path;

        // The checked value replaces the text, so " 0.5 " is handed on as "0.5".
        setting->setAttribute ("value", exactText (number->value));
    }

    return {};
}

void PluginRenderer::loadPreset (juce::AudioPluginInstance& plugin, const juce::XmlElement& document)
{
    // The plug-in takes the preset as its state, in the form the processor stores it. JUCE's
    // VST3 host hands on only state in its own form, the component's part inside an XML
    // document, and passes anything else over without a word.
    juce::MemoryBlock componentState;
    // The preset is packed twice: the document in the processor's binary XML form, Base64-encoded
    // as the text of an IComponent element under VST3PluginState, and that element again in binary
    // XML.
    juce::AudioProcessor::copyXmlToBinary (document, componentState);

    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (hostState, state);
    plugin.setStateInformation (state.getData(), (int) state.getSize());
}

void PluginRenderer::prepare (juce::AudioPluginInstance& plugin, int inputChannels, double sampleRate, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    // Any channel count other than 1 asks for stereo input; render has already limited the count
    // to 1 or 2.
    layout.inputBuses.add (inputChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    plugin.setBusesLayout (layout);
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);

    // An offline render: the plug-in has every response its settings ask for in place before a
    // block, however long its own threads would take to build it.
    plugin.setNonRealtime (true);
    plugin.prepareToPlay (sampleRate, blockSize);
}

juce::String PluginRenderer::selectProgram (juce::AudioPluginInstance& plugin, const juce::File& bundle,
                                            const juce::String& programName, double sampleRate, int blockSize)
{
    juce::String error;
    // The Program change is made on a second instance from the same bundle; plugin itself receives
    // only the state that instance ends in.
    auto selecting = load (bundle, sampleRate, blockSize, error);

    if (selecting == nullptr)
        return error;

    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    // The second instance starts from plugin's current state, so the program change applies on top
    // of the settings already made.
    selecting->setStateInformation (state.getData(), (int) state.getSize());

    // The second instance is prepared with stereo input whatever plugin is later rendered with.
    prepare (*selecting, 2, sampleRate, blockSize);

    if (auto problem = setParameterFromText (*selecting, "Program", programName); problem.isNotEmpty())
        return problem;

    selecting->getStateInformation (state);
    selecting->releaseResources();
    // The second instance is released here and destroyed when selecting leaves scope at return.
    plugin.setStateInformation (state.getData(), (int) state.getSize());
    return {};
}

PluginRenderer::Result PluginRenderer::render (juce::AudioPluginInstance& plugin,
                                               const juce::AudioBuffer<float>& input,
                                               double sampleRate, int blockSize, double tailSeconds,
                                               const std::function<void (double)>& progress)
{
    // An input of more than two channels is rendered from its first two: a 6-channel buffer uses
    // channels 0 and 1.
    const auto inputChannels = juce::jlimit (1, 2, input.getNumChannels());
    prepare (plugin, inputChannels, sampleRate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    // A second of silence before the input, as a host's pre-roll, in which every stage settles.
    const auto warmUpBlocks = (int) (sampleRate / blockSize) + 1;

    for (int i = 0; i < warmUpBlocks; ++i)
    {
        block.clear();
        plugin.processBlock (block, midi);
    }

    // The tail is truncated to whole samples: 2.5 s at 44100 Hz adds 110250 samples of silence
    // after the input.
    const auto totalSamples = input.getNumSamples() + (int) (tailSeconds * sampleRate);
    Result result;
    result.output.setSize (2, totalSamples);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    double processingMs = 0.0;

    for (int position = 0; position < totalSamples; position += blockSize)
    {
        const auto n = juce::jmin (blockSize, totalSamples - position);
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 then 488,
        // resized without reallocating.
        block.setSize (2, n, false, false, true);
        block.clear();

        // Past the input's end nothing is copied and the cleared block goes in, which renders the
        // tail.
        for (int ch = 0; ch < inputChannels; ++ch)
            if (position < input.getNumSamples())
                block.copyFrom (ch, 0, input, ch, position, juce::jmin (n, input.getNumSamples() - position));

        const auto before = juce::Time::getMillisecondCounterHiRes();
        plugin.processBlock (block, midi);
        // Only processBlock is timed, so warm-up, copying and progress calls are left out of
        // result.seconds.
        processingMs += juce::Time::getMillisecondCounterHiRes() - before;

        for (int ch = 0; ch < 2; ++ch)
            result.output.copyFrom (ch, position, block, ch, 0, n);

        // The fraction reaches exactly 1.0 on the last block.
        if (progress)
            progress ((double) (position + n) / totalSamples);
    }

    juce::ignoreUnused (start);
    // result.seconds is the time spent processing, not the length of the output.
    plugin.releaseResources();
    result.seconds = processingMs / 1000.0;
    return result;
}

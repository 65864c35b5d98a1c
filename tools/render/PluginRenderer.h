#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// Loads a VST3 bundle through JUCE's hosting classes and renders buffers through it offline,
// pumping the message loop so that work the plug-in posts there (impulse-response builds)
// happens as it would in a host.
class PluginRenderer
{
public:
    // On failure returns null and sets error to a message for the user.
    static std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle,
                                                            double sampleRate, int blockSize,
                                                            juce::String& error);

    // Finds a parameter by its ID (matching the plug-in's parameter IDs or names) and sets it
    // from text the way a host's text entry does. Returns an error message or empty.
    static juce::String setParameterFromText (juce::AudioPluginInstance&, const juce::String& id,
                                              const juce::String& text);

    // The programs the plug-in lists, in its order.
    static juce::StringArray programNames (juce::AudioPluginInstance&);

    // The largest preset read: a preset is about 2 KB. Its nesting is the plug-in's reader's
    // bound (BoundedXmlReader).
    static constexpr int maxPresetBytes = 1 << 20;

    // Reads a preset file (a state document) and checks it before anything is made: a regular
    // file within the bounds above, a readable document read as the plug-in reads one, every value a number as an argument
    // takes it, rewritten as the plug-in reads that number exactly. Returns an error message
    // or empty.
    static juce::String readPreset (const juce::File& preset, std::unique_ptr<juce::XmlElement>& document);

    // Loads a read preset into the plug-in as its state, as the editor loads one: a parameter
    // the preset leaves out takes its default.
    static void loadPreset (juce::AudioPluginInstance&, const juce::XmlElement& document);

    struct Result
    {
        juce::AudioBuffer<float> output;
        double seconds = 0.0;   // wall-clock time spent in processing
    };

    // Prepares for the input's layout (mono or stereo in, stereo out), lets the plug-in settle
    // on silence, then renders input plus tail. progress gets 0..1.
    static Result render (juce::AudioPluginInstance&, const juce::AudioBuffer<float>& input,
                          double sampleRate, int blockSize, double tailSeconds,
                          const std::function<void (double)>& progress);
};

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// Loads a VST3 bundle through JUCE's hosting classes and renders buffers through it offline,
// telling the plug-in so, as a host's offline bounce does.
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

    // Prepares for the input's layout (mono or stereo in, stereo out) and an offline render.
    static void prepare (juce::AudioPluginInstance&, int inputChannels, double sampleRate, int blockSize);

    // Gives the plug-in, not yet prepared, the state it takes when it selects a program from
    // the state it has, so that settings made afterwards apply over the program. A plug-in
    // selects a program at once only while it renders offline, which it learns when prepared,
    // and tells the host the program's values only with a later block: the program is
    // selected in a second instance of the bundle, whose state is then loaded. Returns an
    // error message or empty.
    static juce::String selectProgram (juce::AudioPluginInstance&, const juce::File& bundle, const juce::String& programName,
                                       double sampleRate, int blockSize);

    struct Result
    {
        juce::AudioBuffer<float> output;
        double seconds = 0.0;   // wall-clock time spent in processing
    };

    // Prepares as above, lets the plug-in settle on a second of silence, then renders input
    // plus tail. progress gets 0..1.
    static Result render (juce::AudioPluginInstance&, const juce::AudioBuffer<float>& input,
                          double sampleRate, int blockSize, double tailSeconds,
                          const std::function<void (double)>& progress);
};

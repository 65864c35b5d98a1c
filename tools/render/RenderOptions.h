#pragma once

#include <juce_core/juce_core.h>

// What the command line asked for. Parsing reports the first problem as text, for the user.
struct RenderOptions
{
    enum class Mode { render, writeDemo, listParameters, help };

    Mode mode = Mode::render;
    juce::File plugin;
    juce::File preset;
    juce::File input;
    juce::File output;
    juce::StringPairArray parameters;   // parameter ID -> value text, in the order given
    juce::StringArray parameterOrder;
    int blockSize = 512;
    double tailSeconds = 2.0;
    double demoSeconds = 12.0;
    double demoSampleRate = 48000.0;

    static juce::String usage();

    // Returns an empty string on success, else the message to print.
    juce::String parse (const juce::StringArray& args);
};

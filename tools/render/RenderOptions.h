#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// What the command line asked for. Parsing reports the first problem as text, for the user.
struct RenderOptions
{
    enum class Mode { render, writeDemo, listParameters, help };

    Mode mode = Mode::render;
    juce::File plugin;
    juce::File preset;
    juce::File input;
    juce::File output;
    // Every ParameterId=value setting as given, name and value text, in the order given.
    std::vector<std::pair<juce::String, juce::String>> parameters;
    int blockSize = 512;
    juce::String blockText { "512" };   // as given
    double tailSeconds = 2.0;
    double demoSeconds = 12.0;
    double demoSampleRate = 48000.0;

    // The longest tail: long enough for any echo or reverb to die away, and a bound on the
    // memory a render takes beyond its input's.
    static constexpr double maxTailSeconds = 60.0;
    // The longest demo phrase and its highest rate: an hour, as the longest input, at the
    // highest rate a WAV file is written at.
    static constexpr double maxDemoSeconds = 3600.0;
    static constexpr double maxDemoSampleRate = 384000.0;

    // The largest host block.
    static constexpr int maxBlockSize = 65536;

    // A block size as given: a whole number from 1 to maxBlockSize, or nothing.
    static std::optional<int> readBlockSize (const juce::String& text);

    static juce::String usage();

    // The one-line refusal of a value beyond its limit, or empty.
    juce::String limitProblem() const;

    // Returns an empty string on success, else the message to print.
    juce::String parse (const juce::StringArray& args);
};

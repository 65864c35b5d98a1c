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
    double tailSeconds = 2.0;
    double demoSeconds = 12.0;
    double demoSampleRate = 48000.0;

    // The number options as given, each read in full by readNumbers.
    std::optional<juce::String> blockText, tailText, secondsText, rateText;

    // The longest tail: long enough for any echo or reverb to die away, and a bound on the
    // memory a render takes beyond its input's.
    static constexpr double maxTailSeconds = 60.0;
    // The longest demo phrase and its rates: an hour, as the longest input, from 8 kHz, the
    // lowest rate hosts offer, to the highest rate a WAV file is written at.
    static constexpr double maxDemoSeconds = 3600.0;
    static constexpr double minDemoSampleRate = 8000.0;
    static constexpr double maxDemoSampleRate = 384000.0;

    // The largest host block.
    static constexpr int maxBlockSize = 65536;

    static juce::String usage();

    // Reads every number option given, as the parameter values are read: the whole text is a
    // number, within the option's range. Returns the one-line refusal of the first that is not,
    // showing its text as given, or empty.
    juce::String readNumbers();

    // Returns an empty string on success, else the message to print.
    juce::String parse (const juce::StringArray& args);
};

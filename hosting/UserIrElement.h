#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace CA
{
// A user impulse response as the processor state keeps it: an IR document with the file's
// path, its first channel as 32-bit floats in JUCE's base64 form, its rate and channel count.
struct UserIrElement
{
    juce::String path;
    juce::String data;
    double sampleRate = 0.0;
    int channels = 0;

    static juce::String createText (const juce::String& path, const juce::AudioBuffer<float>& samples, double sampleRate);
    // Succeeds only for a document whose root tag is exactly IR.
    static bool parse (const juce::String& text, UserIrElement& result);

    // Longest response kept: 10 s at 192 kHz. A longer one is refused, from a file or a state.
    static constexpr int maxSamples = 10 * 192000;

    static juce::String encodeSamples (const float* samples, int numSamples);
    // The samples, or none when the data's size prefix lies, it holds more than maxSamples or
    // any sample is not finite.
    static juce::Array<float> decodeSamples (const juce::String& data);
    static bool decodeSamples (const juce::String& data, juce::Array<float>& samples);
    static bool allFinite (const float* samples, int numSamples);
};
}

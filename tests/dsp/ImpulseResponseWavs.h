#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

// In-memory stand-ins for the embedded impulse responses: 24-bit mono WAVs written with
// JUCE's own WAV writer. Samples are given in 24-bit steps, so what a reader decodes is
// known exactly (step / 2^23).
namespace ImpulseResponseWavs
{
    constexpr int fullLength = 4096;
    constexpr int shortLength = 4095;
    constexpr double measuredRate = 44100.0;

    inline float stepValue (int step)    { return static_cast<float> (step) / 8388608.0f; }

    inline juce::MemoryBlock makeWav (const std::vector<int>& steps, double sampleRate = measuredRate)
    {
        juce::MemoryBlock block;
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::MemoryOutputStream (block, false), sampleRate, 1, 24, {}, 0));

        // The writer takes 32-bit integers and keeps their top 24 bits.
        std::vector<int> samples (steps.size());
        for (size_t i = 0; i < steps.size(); ++i)
            samples[i] = steps[i] * 256;

        const int* channels[] { samples.data(), nullptr };
        writer->write (channels, static_cast<int> (samples.size()));
        writer.reset();   // finishes the header
        return block;
    }

    // A decaying tone that differs per seed: a plausible, smooth response whose cells are
    // all distinct, low enough in frequency that resampling keeps its shape.
    inline std::vector<int> responseSteps (int seed, int length = fullLength)
    {
        std::vector<int> steps (static_cast<size_t> (length));
        const auto frequency = 90.0 + 23.0 * (seed % 17);
        const auto amplitude = 2000000.0 + 50000.0 * (seed % 13);
        const auto decaySamples = 500.0 + 37.0 * (seed % 11);

        for (int n = 0; n < length; ++n)
            steps[(size_t) n] = static_cast<int> (std::lround (amplitude
                                                               * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * n / measuredRate)
                                                               * std::exp (-n / decaySamples)));
        return steps;
    }

    inline std::vector<float> toFloats (const std::vector<int>& steps, int length = fullLength)
    {
        std::vector<float> values (static_cast<size_t> (length), 0.0f);
        for (size_t i = 0; i < steps.size() && i < values.size(); ++i)
            values[i] = stepValue (steps[i]);
        return values;
    }

    // Channel 0 of a buffer, e.g. an interpolated response, as plain values.
    inline std::vector<float> samplesOf (const juce::AudioBuffer<float>& buffer)
    {
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
    }

    // What an empty cell or grid stands for: a full-length response that passes audio unchanged.
    inline std::vector<float> unitImpulse()
    {
        std::vector<float> v (fullLength, 0.0f);
        v[0] = 1.0f;
        return v;
    }

    // A name -> WAV table with BinaryData::getNamedResource's calling convention.
    struct ResourceStore
    {
        std::map<std::string, juce::MemoryBlock> resources;

        const char* lookup (const char* name, int& size) const
        {
            size = 0;
            if (name == nullptr)
                return nullptr;

            const auto found = resources.find (name);
            if (found == resources.end())
                return nullptr;

            size = static_cast<int> (found->second.getSize());
            return static_cast<const char*> (found->second.getData());
        }
    };
}

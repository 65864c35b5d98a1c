#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace CA
{
// A run of interleaved frames {L, R, L, R, ...}: numFrames frames hold numFrames * channels
// samples. Every own DSP block of the chain works on such views.
template <typename Sample, int Channels = 2>
struct InterleavedView
{
    static constexpr int channels = Channels;

    Sample* data = nullptr;
    int numFrames = 0;

    Sample* frame (int index) const noexcept            { return data + index * Channels; }
    int numSamples() const noexcept                     { return numFrames * Channels; }
    InterleavedView first (int frames) const noexcept   { return { data, juce::jmin (frames, numFrames) }; }
};

// Owns interleaved storage sized once in prepare; the audio thread only takes views of it.
template <typename Sample, int Channels = 2>
class InterleavedBuffer
{
public:
    void allocate (int frames)
    {
        storage.assign (static_cast<size_t> (juce::jmax (0, frames) * Channels), Sample());
    }

    void clear() noexcept                                { std::fill (storage.begin(), storage.end(), Sample()); }
    int capacityFrames() const noexcept                  { return static_cast<int> (storage.size()) / Channels; }
    Sample* data() noexcept                              { return storage.data(); }
    const Sample* data() const noexcept                  { return storage.data(); }

    InterleavedView<Sample, Channels> view (int frames) noexcept
    {
        return { storage.data(), juce::jlimit (0, capacityFrames(), frames) };
    }

    InterleavedView<Sample, Channels> view() noexcept    { return view (capacityFrames()); }

private:
    std::vector<Sample> storage;
};

// Ramp length of a smoother: floor(sample rate x seconds) steps.
inline int rampSteps (double sampleRate, double seconds) noexcept
{
    return static_cast<int> (std::floor (sampleRate * seconds));
}

// Level conversion used throughout the chain: 0 at -100 dB or below.
template <typename Sample>
Sample decibelsToGain (Sample decibels) noexcept
{
    return decibels > Sample (-100) ? std::pow (Sample (10), decibels / Sample (20)) : Sample();
}
}

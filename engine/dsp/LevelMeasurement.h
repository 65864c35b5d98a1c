#pragma once

#include "engine/dsp/InterleavedBuffer.h"

#include <array>
#include <atomic>
#include <cmath>

namespace CA
{
// Follows the positive peak of each channel with an exponential fall-back and publishes the
// levels for the editor's meters. The sign is kept on purpose: the level only falls while the
// signal is negative, which is how the meters have always read.
template <typename Sample, int Channels = 2>
class LevelMeasurement
{
public:
    explicit LevelMeasurement (double timeConstant = 1.0) noexcept : timeConstantSeconds (timeConstant) {}

    void setTimeConstant (double seconds) noexcept   { timeConstantSeconds = seconds; }
    double getTimeConstant() const noexcept          { return timeConstantSeconds; }

    // Per-sample fall-back factor, exp(-1 / (time constant x rate)).
    Sample getDecay() const noexcept                 { return decay; }

    // Any thread: the level last published by the audio thread.
    Sample getLevel (int channel) const noexcept
    {
        return juce::isPositiveAndBelow (channel, Channels) ? levels[(size_t) channel].load (std::memory_order_relaxed) : Sample();
    }

    // Audio thread: publishes a level that the owner computed inline with getDecay().
    void publishLevel (int channel, Sample level) noexcept
    {
        if (juce::isPositiveAndBelow (channel, Channels))
            levels[(size_t) channel].store (flushTiny (level), std::memory_order_relaxed);
    }

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        decay = static_cast<Sample> (std::exp (-1.0 / (timeConstantSeconds * spec.sampleRate)));
        reset();
    }

    void reset() noexcept
    {
        for (auto& l : levels)
            l.store (Sample(), std::memory_order_relaxed);
    }

    // level := max(x, level x decay), sample by sample; published once per block, since the
    // readers poll far slower than blocks arrive.
    void process (InterleavedView<Sample, Channels> block) noexcept
    {
        std::array<Sample, (size_t) Channels> level;

        for (int c = 0; c < Channels; ++c)
            level[(size_t) c] = levels[(size_t) c].load (std::memory_order_relaxed);

        for (int f = 0; f < block.numFrames; ++f)
        {
            const auto* frame = block.frame (f);

            for (int c = 0; c < Channels; ++c)
                level[(size_t) c] = follow (frame[c], level[(size_t) c]);
        }

        for (int c = 0; c < Channels; ++c)
            publishLevel (c, level[(size_t) c]);
    }

    template <typename BlockSample>
    void processPlanar (const juce::dsp::AudioBlock<BlockSample>& block) noexcept
    {
        const int numChannels = juce::jmin (Channels, static_cast<int> (block.getNumChannels()));
        const auto numSamples = block.getNumSamples();

        for (int c = 0; c < numChannels; ++c)
        {
            const auto* x = block.getChannelPointer ((size_t) c);
            auto level = levels[(size_t) c].load (std::memory_order_relaxed);

            for (size_t i = 0; i < numSamples; ++i)
                level = follow (static_cast<Sample> (x[i]), level);

            publishLevel (c, level);
        }
    }

private:
    Sample follow (Sample x, Sample level) const noexcept
    {
        const auto held = level * decay;
        return x > held ? x : held;
    }

    // Keeps a long fall-back from ending in subnormal values (far below any meter's floor).
    static Sample flushTiny (Sample v) noexcept      { return std::abs (v) < Sample (1.0e-20) ? Sample() : v; }

    double timeConstantSeconds;
    Sample decay = Sample();
    std::array<std::atomic<Sample>, (size_t) Channels> levels {};
};
}

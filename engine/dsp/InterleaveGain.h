#pragma once

#include "engine/dsp/ControlHandoff.h"
#include "engine/dsp/InterleavedBuffer.h"

#include <cmath>

namespace CA
{
// A smoothed linear gain over interleaved frames (InLevel, OutLevel). The gain is set in
// decibels from any thread; the audio thread picks the target up at the start of a block and
// glides to it with one ramp step per frame.
template <typename Sample, int Channels = 2>
class InterleaveGain
{
public:
    // 0 at -100 dB or below (and for NaN): the level knob's bottom end is true silence.
    void setGainDecibels (Sample decibels) noexcept
    {
        const auto g = decibels > Sample (-100) ? std::pow (Sample (10), decibels * Sample (0.05)) : Sample();
        target.set (g);
        gain.set (g);
    }

    Sample getGain() const noexcept                  { return gain.get(); }
    Sample getCurrentGain() const noexcept           { return gainRamp.getCurrentValue(); }   // audio thread

    void setRampSeconds (double seconds) noexcept    { rampSeconds = seconds; }
    double getRampSeconds() const noexcept           { return rampSeconds; }

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        scratch.allocate (static_cast<int> (spec.maximumBlockSize));
        reset();
    }

    void reset() noexcept
    {
        gainRamp.setTargetValue (target.get());

        if (sampleRate > 0)
            gainRamp.reset (rampSteps (sampleRate, rampSeconds));
    }

    // One ramp value per frame, applied to every sample of the frame.
    void process (InterleavedView<Sample, Channels> block) noexcept
    {
        gainRamp.setTargetValue (target.get());

        if (! gainRamp.isSmoothing())
        {
            applyConstant (block.data, block.numSamples());
            return;
        }

        const int chunk = scratch.capacityFrames();

        for (int start = 0; start < block.numFrames;)
        {
            auto* data = block.frame (start);

            if (chunk == 0)
            {
                applyPerFrame (data, block.numFrames - start);
                return;
            }

            if (! gainRamp.isSmoothing())
            {
                applyConstant (data, (block.numFrames - start) * Channels);
                return;
            }

            const int n = juce::jmin (chunk, block.numFrames - start);
            auto* gains = scratch.data();

            for (int f = 0; f < n; ++f)
            {
                const auto g = gainRamp.getNextValue();

                for (int c = 0; c < Channels; ++c)
                    gains[f * Channels + c] = g;
            }

            juce::FloatVectorOperations::multiply (data, gains, n * Channels);
            start += n;
        }
    }

    // For a planar host block (the input gain): one ramp value per sample index, shared by
    // every channel of the block.
    void processPlanar (juce::dsp::AudioBlock<Sample>& block) noexcept
    {
        gainRamp.setTargetValue (target.get());

        const auto numChannels = block.getNumChannels();
        const int numSamples = static_cast<int> (block.getNumSamples());

        if (! gainRamp.isSmoothing())
        {
            for (size_t ch = 0; ch < numChannels; ++ch)
                applyConstant (block.getChannelPointer (ch), numSamples);
            return;
        }

        // The scratch holds Channels values per frame, so it has room for that many samples.
        const int chunk = scratch.capacityFrames() * Channels;

        for (int start = 0; start < numSamples;)
        {
            const int n = chunk > 0 ? juce::jmin (chunk, numSamples - start) : numSamples - start;

            if (chunk > 0)
            {
                auto* gains = scratch.data();

                for (int i = 0; i < n; ++i)
                    gains[i] = gainRamp.getNextValue();

                for (size_t ch = 0; ch < numChannels; ++ch)
                    juce::FloatVectorOperations::multiply (block.getChannelPointer (ch) + start, gains, n);
            }
            else
            {
                for (int i = 0; i < n; ++i)
                {
                    const auto g = gainRamp.getNextValue();

                    for (size_t ch = 0; ch < numChannels; ++ch)
                        block.getChannelPointer (ch)[start + i] *= g;
                }
            }

            start += n;
        }
    }

private:
    void applyConstant (Sample* data, int numSamples) noexcept
    {
        const auto g = gainRamp.getTargetValue();

        if (g != Sample (1))
            juce::FloatVectorOperations::multiply (data, g, numSamples);
    }

    void applyPerFrame (Sample* data, int numFrames) noexcept
    {
        for (int f = 0; f < numFrames; ++f)
        {
            const auto g = gainRamp.getNextValue();

            for (int c = 0; c < Channels; ++c)
                data[f * Channels + c] *= g;
        }
    }

    AtomicTarget<Sample> gain;
    double sampleRate = 0;
    double rampSeconds = 0.05;
    juce::SmoothedValue<Sample> gainRamp { Sample() };
    InterleavedBuffer<Sample, Channels> scratch;
    AtomicTarget<Sample> target;
};
}

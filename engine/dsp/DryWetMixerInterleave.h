#pragma once

#include "engine/dsp/ControlHandoff.h"
#include "engine/dsp/InterleavedBuffer.h"

#include <array>
#include <cmath>

namespace CA
{
// Mixes a dry and a wet run of interleaved frames with smoothed dry and wet gains that follow
// from one mix value by a mixing rule (numbered as juce::dsp::DryWetMixingRule).
// Setters may run on any thread while mixWet runs on the audio thread: the gains of a channel
// travel together through a snapshot hand-off and become ramp targets at the next block.
template <typename Sample, int Channels = 2>
class DryWetMixerInterleave
{
public:
    struct Gains
    {
        Sample dry;
        Sample wet;
    };

    enum Rule
    {
        linear = 0,
        balanced,
        sin3dB,
        sin4p5dB,
        sin6dB,
        squareRoot3dB,
        squareRoot4p5dB
    };

    // A mix outside 0..1 (or NaN) would give NaN gains under the root and power rules and
    // silence the path for good, so it is held to the valid range first.
    static Gains gainsForRule (int mixingRule, Sample v) noexcept
    {
        v = v > Sample (0) ? juce::jmin (Sample (1), v) : Sample (0);
        const auto halfPi = juce::MathConstants<Sample>::halfPi;
        const auto d = Sample (1) - v;

        switch (mixingRule)
        {
            case linear:          return { d, v };
            case balanced:        return { Sample (2) * juce::jmin (Sample (0.5), d), Sample (2) * juce::jmin (Sample (0.5), v) };
            case sin3dB:          return { std::sin (d * halfPi), std::sin (v * halfPi) };
            case sin4p5dB:        return { std::pow (std::sin (d * halfPi), Sample (1.5)), std::pow (std::sin (v * halfPi), Sample (1.5)) };
            case sin6dB:          return { std::pow (std::sin (d * halfPi), Sample (2)), std::pow (std::sin (v * halfPi), Sample (2)) };
            case squareRoot3dB:   return { std::sqrt (d), std::sqrt (v) };
            case squareRoot4p5dB: return { std::pow (std::sqrt (d), Sample (1.5)), std::pow (std::sqrt (v), Sample (1.5)) };
            default:              return { juce::jmin (Sample (0.5), d), juce::jmin (Sample (0.5), v) };
        }
    }

    //==============================================================================
    void setMixingRule (int newRule) noexcept
    {
        rule.set (newRule);

        for (int c = 0; c < Channels; ++c)
            updateChannelGains (c);
    }

    int getMixingRule() const noexcept               { return rule.get(); }

    void setMix (Sample v) noexcept
    {
        mix[0].set (v);
        updateChannelGains (0);
    }

    Sample getMix (int channel = 0) const noexcept   { return mix[(size_t) channel].get(); }

    void updateChannelGains (int channel) noexcept
    {
        if (channel < 0 || channel >= Channels)
            return;

        const auto g = gainsForRule (rule.get(), mix[(size_t) channel].get());
        gainTargets[(size_t) channel].publish ({ g.dry, g.wet });
    }

    void setRampSeconds (double seconds) noexcept    { rampSeconds = seconds; }
    double getRampSeconds() const noexcept           { return rampSeconds; }

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        reset();
    }

    void reset() noexcept
    {
        takeTargets();

        if (sampleRate > 0)
        {
            const auto steps = rampSteps (sampleRate, rampSeconds);

            for (int c = 0; c < Channels; ++c)
            {
                dryRamp[(size_t) c].reset (steps);
                wetRamp[(size_t) c].reset (steps);
            }
        }
    }

    // out := wet x wetGain + dry x dryGain, written over the dry frames. Channel 0's ramps
    // drive every channel of a frame, so a stereo image is never skewed by the mix.
    void mixWet (InterleavedView<Sample, Channels> dryInOut, InterleavedView<Sample, Channels> wet) noexcept
    {
        takeTargets();

        const int n = juce::jmin (dryInOut.numFrames, wet.numFrames);
        auto* out = dryInOut.data;
        const auto* in = wet.data;
        auto& dr = dryRamp[0];
        auto& wr = wetRamp[0];

        if (! dr.isSmoothing() && ! wr.isSmoothing())
        {
            const auto d = dr.getTargetValue();
            const auto w = wr.getTargetValue();

            for (int i = 0; i < n * Channels; ++i)
                out[i] = w * in[i] + d * out[i];

            return;
        }

        for (int f = 0; f < n; ++f)
        {
            const auto d = dr.getNextValue();
            const auto w = wr.getNextValue();

            for (int c = 0; c < Channels; ++c)
            {
                const auto i = f * Channels + c;
                out[i] = w * in[i] + d * out[i];
            }
        }
    }

private:
    void takeTargets() noexcept
    {
        for (int c = 0; c < Channels; ++c)
        {
            typename SnapshotHandoff<Sample, 2>::Values g {};
            int count = 0;

            if (gainTargets[(size_t) c].takeIfNew (g, count))
            {
                dryRamp[(size_t) c].setTargetValue (g[0]);
                wetRamp[(size_t) c].setTargetValue (g[1]);
            }
        }
    }

    AtomicTarget<int> rule { linear };
    std::array<AtomicTarget<Sample>, (size_t) Channels> mix;
    double sampleRate = 0;
    double rampSeconds = 0.05;
    std::array<juce::SmoothedValue<Sample>, (size_t) Channels> dryRamp {}, wetRamp {};
    std::array<SnapshotHandoff<Sample, 2>, (size_t) Channels> gainTargets;
};
}

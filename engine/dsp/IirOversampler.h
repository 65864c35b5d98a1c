#pragma once

#include "engine/dsp/InterleavedBuffer.h"
#include "engine/dsp/InterleavedIirFilter.h"

#include <vector>

// Zero-stuffing oversampler with cascaded IIR low-passes at 20 kHz, for the Grit shaper. The
// factor falls as the rate rises so that the shaper always runs near 176.4 or 192 kHz.
// Below 44.1 kHz the corner moves down with the rate, keeping the place it has at 44.1 kHz.
template <typename Sample = float, int Channels = 2>
class IirOversampler
{
public:
    using View = CA::InterleavedView<Sample, Channels>;

    // 4 up to 50 kHz, 2 above that and up to 100 kHz, 1 above 100 kHz. At exactly 100 kHz the
    // shaper then runs at 200 kHz, like 96 kHz x 2, instead of dropping to the base rate.
    static int factorForSampleRate (double sampleRate) noexcept
    {
        if (sampleRate <= 50000.0)
            return 4;

        if (sampleRate <= 100000.0)
            return 2;

        return 1;
    }

    explicit IirOversampler (int oversamplingFactor) noexcept
        : factor (juce::jmax (1, oversamplingFactor)) {}

    // 20 kHz lies just inside the band at 44.1 kHz. Left there at lower rates it would pass the
    // images, and below 10 kHz it would lie beyond the oversampled Nyquist, where the design
    // turns unstable.
    static double lowPassCorner (double sampleRate) noexcept
    {
        return 20000.0 * juce::jmin (1.0, sampleRate / 44100.0);
    }

    int getFactor() const noexcept          { return factor; }
    int getNumStages() const noexcept       { return static_cast<int> (upStages.size()); }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        upStages.clear();
        downStages.clear();

        const auto lowPass = juce::dsp::IIR::Coefficients<float>::makeLowPass (factor * spec.sampleRate,
                                                                               static_cast<float> (lowPassCorner (spec.sampleRate)));

        for (int i = 0; i < factor / 2; ++i)
        {
            upStages.emplace_back();
            upStages.back().setCoefficients (*lowPass);
            downStages.emplace_back();
            downStages.back().setCoefficients (*lowPass);
        }

        buffer.allocate (static_cast<int> (spec.maximumBlockSize) * factor);
        reset();
    }

    void reset() noexcept
    {
        for (auto& s : upStages)
            s.reset();

        for (auto& s : downStages)
            s.reset();

        buffer.clear();
    }

    // Returns factor x n frames over the internal buffer: the input zero-stuffed, scaled by the
    // factor to keep its level, and low-passed. Longer inputs than prepared are cut to fit.
    View processSamplesUp (View input) noexcept
    {
        const int n = juce::jmin (input.numFrames, maxInputFrames());
        auto up = buffer.view (n * factor);
        std::fill (up.data, up.data + up.numSamples(), Sample());

        const Sample gain = static_cast<Sample> (factor);

        for (int i = 0; i < n; ++i)
            for (int c = 0; c < Channels; ++c)
                up.frame (i * factor)[c] = gain * input.frame (i)[c];

        for (auto& s : upStages)
            s.processBiquadInterleaved (up);

        return up;
    }

    // Low-passes the oversampled frames and keeps every factor-th one, written into output.
    void processSamplesDown (View output) noexcept
    {
        const int n = juce::jmin (output.numFrames, maxInputFrames());
        auto up = buffer.view (n * factor);

        for (auto& s : downStages)
            s.processBiquadInterleaved (up);

        for (int i = 0; i < n; ++i)
            for (int c = 0; c < Channels; ++c)
                output.frame (i)[c] = up.frame (i * factor)[c];
    }

    template <typename Visitor>
    void visitState (Visitor&& visit) const
    {
        for (auto& s : upStages)
            for (auto v : s.getState())
                visit (v);

        for (auto& s : downStages)
            for (auto v : s.getState())
                visit (v);
    }

private:
    int maxInputFrames() const noexcept     { return buffer.capacityFrames() / factor; }

    int factor;
    std::vector<InterleavedIirFilter<Sample, Channels>> upStages;
    std::vector<InterleavedIirFilter<Sample, Channels>> downStages;
    CA::InterleavedBuffer<Sample, Channels> buffer;
};

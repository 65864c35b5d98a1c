#pragma once

#include "engine/dsp/InterleavedBuffer.h"
#include "engine/dsp/TinyValueFlush.h"

#include <array>

// Fixed direct-form filter (transposed direct form II) on interleaved frames: the voicing
// filters and the oversampler's anti-imaging and anti-aliasing stages. The coefficients are set
// while the audio thread is stopped (prepare), so they are held as plain values.
template <typename Sample = float, int Channels = 2>
class InterleavedIirFilter
{
public:
    using View = CA::InterleavedView<Sample, Channels>;

    // Copies a design's values: [b0, b1, a1] (first order) or [b0, b1, b2, a1, a2] (biquad).
    // Any other count leaves the filter passing its input unchanged.
    template <typename NumericType>
    void setCoefficients (const juce::dsp::IIR::Coefficients<NumericType>& design) noexcept
    {
        const auto& c = design.coefficients;
        values = {};

        if (c.size() == 3)
        {
            order = 1;
            values = { Sample (c[0]), Sample (c[1]), Sample(), Sample (c[2]), Sample() };
        }
        else if (c.size() == 5)
        {
            order = 2;
            values = { Sample (c[0]), Sample (c[1]), Sample (c[2]), Sample (c[3]), Sample (c[4]) };
        }
        else
        {
            order = 0;
        }
    }

    int getOrder() const noexcept                                   { return order; }

    // b0, b1, b2, a1, a2 (b2 and a2 are 0 for a first-order set).
    const std::array<Sample, 5>& getValues() const noexcept         { return values; }

    void prepare (const juce::dsp::ProcessSpec&) noexcept           { reset(); }
    void reset() noexcept                                           { state.fill (Sample()); }

    // s1 of every channel, then s2 of every channel.
    const std::array<Sample, (size_t) (2 * Channels)>& getState() const noexcept { return state; }

    // Runs the held set as what it is.
    void process (View block) noexcept
    {
        if (order == 1)
            processFirstOrderInterleaved (block);
        else if (order == 2)
            processBiquadInterleaved (block);
    }

    void processFirstOrderInterleaved (View block) noexcept
    {
        const Sample b0 = values[0], b1 = values[1], a1 = values[3];
        Sample* p = block.data;

        for (int i = 0; i < block.numFrames; ++i, p += Channels)
        {
            for (int c = 0; c < Channels; ++c)
            {
                const Sample x = p[c];
                const Sample y = b0 * x + state[(size_t) c];
                state[(size_t) c] = CA::flushTiny (b1 * x - a1 * y);
                p[c] = y;
            }
        }
    }

    void processBiquadInterleaved (View block) noexcept
    {
        const Sample b0 = values[0], b1 = values[1], b2 = values[2], a1 = values[3], a2 = values[4];
        Sample* p = block.data;

        for (int i = 0; i < block.numFrames; ++i, p += Channels)
        {
            for (int c = 0; c < Channels; ++c)
            {
                auto& s1 = state[(size_t) c];
                auto& s2 = state[(size_t) (Channels + c)];
                const Sample x = p[c];
                const Sample y = b0 * x + s1;
                s1 = CA::flushTiny (b1 * x - a1 * y + s2);
                s2 = CA::flushTiny (b2 * x - a2 * y);
                p[c] = y;
            }
        }
    }

private:
    std::array<Sample, 5> values { Sample (1), Sample(), Sample(), Sample(), Sample() };
    int order = 0;
    std::array<Sample, (size_t) (2 * Channels)> state {};
};

#pragma once

#include "engine/dsp/InterleavedBuffer.h"
#include "engine/dsp/StereoPair.h"
#include "engine/dsp/TinyValueFlush.h"

#include <array>
#include <type_traits>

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

    // The state is held in locals while a block runs: written through the block's pointer,
    // samples could alias it, which would make the compiler reload it every frame.
    void processFirstOrderInterleaved (View block) noexcept
    {
        const Sample b0 = values[0], b1 = values[1], a1 = values[3];
        Sample* p = block.data;

        if constexpr (isStereoFloat)
        {
            const auto B0 = Pair::of (b0), B1 = Pair::of (b1), A1 = Pair::of (a1);
            auto s1 = Pair::loadValues (state.data());

            for (int i = 0; i < block.numFrames; ++i, p += Channels)
            {
                const auto x = Pair::load (p);
                const auto y = B0 * x + s1;
                s1 = (B1 * x - A1 * y).flushedTiny();
                y.store (p);
            }

            s1.storeValues (state.data());
            return;
        }

        auto s = state;

        for (int i = 0; i < block.numFrames; ++i, p += Channels)
        {
            for (int c = 0; c < Channels; ++c)
            {
                const Sample x = p[c];
                const Sample y = b0 * x + s[(size_t) c];
                s[(size_t) c] = CA::flushTiny (b1 * x - a1 * y);
                p[c] = y;
            }
        }

        state = s;
    }

    void processBiquadInterleaved (View block) noexcept
    {
        const Sample b0 = values[0], b1 = values[1], b2 = values[2], a1 = values[3], a2 = values[4];
        Sample* p = block.data;

        if constexpr (isStereoFloat)
        {
            PairBiquad f (*this);

            for (int i = 0; i < block.numFrames; ++i, p += Channels)
                f.tick (Pair::load (p)).store (p);

            f.save (*this);
            return;
        }

        auto s = state;

        for (int i = 0; i < block.numFrames; ++i, p += Channels)
        {
            for (int c = 0; c < Channels; ++c)
            {
                auto& s1 = s[(size_t) c];
                auto& s2 = s[(size_t) (Channels + c)];
                const Sample x = p[c];
                const Sample y = b0 * x + s1;
                s1 = CA::flushTiny (b1 * x - a1 * y + s2);
                s2 = CA::flushTiny (b2 * x - a2 * y);
                p[c] = y;
            }
        }

        state = s;
    }

    //==============================================================================
    // Two biquads in series, run in one pass instead of one full pass after the other: the
    // second one's recursion overlaps the first one's in the processor. The arithmetic is the
    // same, in the same order, so the output is the same.
    //
    // Up: `numFrames` input frames are zero-stuffed by `factor` (each scaled by `gain`) and
    // written as factor x numFrames frames to `out`; the stuffed zeros skip the products that
    // would be zero.
    static void processStuffedPair (InterleavedIirFilter& first, InterleavedIirFilter& second,
                                    const Sample* input, int numFrames, int factor, Sample gain, Sample* out) noexcept
    {
        if constexpr (isStereoFloat)
        {
            PairBiquad f1 (first), f2 (second);
            const auto G = Pair::of (gain);

            for (int i = 0; i < numFrames; ++i, input += Channels)
            {
                f2.tick (f1.tick (G * Pair::load (input))).store (out);
                out += Channels;

                for (int k = 1; k < factor; ++k, out += Channels)
                    f2.tick (f1.tickOnZero()).store (out);
            }

            f1.save (first);
            f2.save (second);
            return;
        }

        const auto& c1 = first.values;
        const auto& c2 = second.values;
        auto s = first.state;
        auto t = second.state;

        for (int i = 0; i < numFrames; ++i, input += Channels)
        {
            for (int k = 0; k < factor; ++k, out += Channels)
            {
                for (int c = 0; c < Channels; ++c)
                {
                    auto& s1 = s[(size_t) c];
                    auto& s2 = s[(size_t) (Channels + c)];
                    Sample y;

                    if (k == 0)
                    {
                        const Sample x = gain * input[c];
                        y = c1[0] * x + s1;
                        s1 = CA::flushTiny (c1[1] * x - c1[3] * y + s2);
                        s2 = CA::flushTiny (c1[2] * x - c1[4] * y);
                    }
                    else
                    {
                        y = s1;
                        s1 = CA::flushTiny (-(c1[3] * y) + s2);
                        s2 = CA::flushTiny (-(c1[4] * y));
                    }

                    out[c] = tick (c2, t, c, y);
                }
            }
        }

        first.state = s;
        second.state = t;
    }

    // In place over a block.
    static void processPairInterleaved (InterleavedIirFilter& first, InterleavedIirFilter& second, View block) noexcept
    {
        Sample* p = block.data;

        if constexpr (isStereoFloat)
        {
            PairBiquad f1 (first), f2 (second);

            for (int i = 0; i < block.numFrames; ++i, p += Channels)
                f2.tick (f1.tick (Pair::load (p))).store (p);

            f1.save (first);
            f2.save (second);
            return;
        }

        const auto& c1 = first.values;
        const auto& c2 = second.values;
        auto s = first.state;
        auto t = second.state;

        for (int i = 0; i < block.numFrames; ++i, p += Channels)
            for (int c = 0; c < Channels; ++c)
                p[c] = tick (c2, t, c, tick (c1, s, c, p[c]));

        first.state = s;
        second.state = t;
    }

    // Down: runs the pair over factor x numFrames frames of `up` and writes every factor-th
    // result to `out` (numFrames frames); `up` itself is left as it was.
    static void processDecimatingPair (InterleavedIirFilter& first, InterleavedIirFilter& second,
                                       const Sample* up, int numFrames, int factor, Sample* out) noexcept
    {
        if constexpr (isStereoFloat)
        {
            PairBiquad f1 (first), f2 (second);

            for (int i = 0; i < numFrames; ++i, out += Channels)
            {
                f2.tick (f1.tick (Pair::load (up))).store (out);
                up += Channels;

                for (int k = 1; k < factor; ++k, up += Channels)
                    f2.tick (f1.tick (Pair::load (up)));
            }

            f1.save (first);
            f2.save (second);
            return;
        }

        const auto& c1 = first.values;
        const auto& c2 = second.values;
        auto s = first.state;
        auto t = second.state;

        for (int i = 0; i < numFrames; ++i, out += Channels)
        {
            for (int k = 0; k < factor; ++k, up += Channels)
            {
                for (int c = 0; c < Channels; ++c)
                {
                    const auto y = tick (c2, t, c, tick (c1, s, c, up[c]));

                    if (k == 0)
                        out[c] = y;
                }
            }
        }

        first.state = s;
        second.state = t;
    }

private:
    // Both channels of a stereo frame run as one pair, with the same arithmetic.
    static constexpr bool isStereoFloat = Channels == 2 && std::is_same_v<Sample, float>;
    using Pair = CA::StereoPair<Sample>;

    // One biquad on a stereo pair, its values and memory held in registers while a block runs;
    // the steps are those of tick() and of the stuffed-zero branch above.
    struct PairBiquad
    {
        explicit PairBiquad (const InterleavedIirFilter& f) noexcept
            : b0 (Pair::of (f.values[0])), b1 (Pair::of (f.values[1])), b2 (Pair::of (f.values[2])),
              a1 (Pair::of (f.values[3])), a2 (Pair::of (f.values[4])),
              s1 (Pair::loadValues (f.state.data())), s2 (Pair::loadValues (f.state.data() + Channels)) {}

        void save (InterleavedIirFilter& f) const noexcept
        {
            s1.storeValues (f.state.data());
            s2.storeValues (f.state.data() + Channels);
        }

        Pair tick (Pair x) noexcept
        {
            const auto y = b0 * x + s1;
            s1 = (b1 * x - a1 * y + s2).flushedTiny();
            s2 = (b2 * x - a2 * y).flushedTiny();
            return y;
        }

        Pair tickOnZero() noexcept
        {
            const auto y = s1;
            s1 = (-(a1 * y) + s2).flushedTiny();
            s2 = (-(a2 * y)).flushedTiny();
            return y;
        }

        Pair b0, b1, b2, a1, a2, s1, s2;
    };

    // One biquad step of one channel, as processBiquadInterleaved does it.
    static Sample tick (const std::array<Sample, 5>& v, std::array<Sample, (size_t) (2 * Channels)>& st, int c, Sample x) noexcept
    {
        auto& s1 = st[(size_t) c];
        auto& s2 = st[(size_t) (Channels + c)];
        const Sample y = v[0] * x + s1;
        s1 = CA::flushTiny (v[1] * x - v[3] * y + s2);
        s2 = CA::flushTiny (v[2] * x - v[4] * y);
        return y;
    }

    std::array<Sample, 5> values { Sample (1), Sample(), Sample(), Sample(), Sample() };
    int order = 0;
    std::array<Sample, (size_t) (2 * Channels)> state {};
};

#pragma once

#include "engine/dsp/ControlHandoff.h"
#include "engine/dsp/FilterDesigns.h"
#include "engine/dsp/InterleavedBuffer.h"
#include "engine/dsp/StereoPair.h"
#include "engine/dsp/TinyValueFlush.h"

#include <array>
#include <atomic>
#include <cmath>
#include <type_traits>

// First- or second-order lattice-ladder filter on interleaved frames whose values glide to each
// new set over the ramp time: the user-controlled bands move without clicks and stay stable on
// the way. Sets may arrive from any thread; the audio thread picks up the newest complete set at
// the start of a block.
//
// Values and memory are kept in double: a low cut near 10 Hz at 176.4 or 192 kHz has a
// reflection coefficient within 1e-8 of -1, which single precision cannot hold apart from -1,
// and the filter then integrates DC without bound. Sets may come as float or double designs.
template <typename Sample = float, int Channels = 2>
class SmoothedLatticeFilter
{
public:
    using View = CA::InterleavedView<Sample, Channels>;
    using Value = double;
    static constexpr int maxValues = 5;

    void setRampSeconds (double seconds) noexcept    { rampSeconds = seconds; }
    double getRampSeconds() const noexcept           { return rampSeconds; }
    double getSampleRate() const noexcept            { return sampleRate.get(); }

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate.set (spec.sampleRate);
        reset();
    }

    // Snaps to the latest set and clears the filter memory.
    void reset() noexcept
    {
        const double rate = sampleRate.get();

        if (rate > 0)
        {
            takePendingSet();
            const int steps = CA::rampSteps (rate, rampSeconds);

            for (auto& r : coefficientRamps)
                r.reset (steps);
        }

        state.fill (Sample());
    }

    // Any thread. Order = (value count - 1) / 2. Until the filter is prepared, and for orders
    // other than 1 and 2, only the order is taken and the values are dropped.
    template <typename NumericType>
    void setCoefficients (const CA::CoeffLattice<NumericType>& lattice) noexcept
    {
        setCoefficients (CA::FilterValues<NumericType>::of (lattice.coefficients));
    }

    template <typename NumericType>
    void setCoefficients (const CA::FilterValues<NumericType>& c) noexcept
    {
        const int count = c.size();
        const int newOrder = (count - 1) / 2;
        typename CA::SnapshotHandoff<Value, maxValues>::Values v {};

        for (int i = 0; i < juce::jmin (count, maxValues); ++i)
        {
            // A set with NaN or infinity would poison the filter memory for good: keep the
            // current one instead.
            if (! std::isfinite (c[i]))
                return;

            v[(size_t) i] = static_cast<Value> (c[i]);
        }

        // A reflection coefficient rounded onto +-1 is a pole on the unit circle: move it to
        // the nearest value of its precision inside, which keeps the filter stable.
        for (int k : { 2, 4 })
            if (k < juce::jmin (count, maxValues) && std::abs (c[k]) >= NumericType (1))
                v[(size_t) k] = static_cast<Value> (std::nextafter (c[k] > 0 ? NumericType (1) : NumericType (-1), NumericType (0)));

        if (sampleRate.get() <= 0)
        {
            order.store (newOrder, std::memory_order_relaxed);
            return;
        }

        pending.publish (v, count);
    }

    int getOrder() const noexcept                                     { return order.load (std::memory_order_relaxed); }
    Value getCurrentValue (int index) const noexcept                  { return coefficientRamps[(size_t) index].getCurrentValue(); }
    Value getTargetValue (int index) const noexcept                   { return coefficientRamps[(size_t) index].getTargetValue(); }
    bool isGliding() const noexcept
    {
        for (auto& r : coefficientRamps)
            if (r.isSmoothing())
                return true;

        return false;
    }

    // s1 of every channel, then s2 of every channel.
    const std::array<Value, (size_t) (2 * Channels)>& getState() const noexcept { return state; }

    void process (View block) noexcept
    {
        takePendingSet();

        const int currentOrder = order.load (std::memory_order_relaxed);

        if (currentOrder == 1)
            processFirstOrder (block);
        else if (currentOrder == 2)
            processSecondOrder (block);
    }

private:
    void takePendingSet() noexcept
    {
        typename CA::SnapshotHandoff<Value, maxValues>::Values v {};
        int count = 0;

        if (! pending.takeIfNew (v, count))
            return;

        const int newOrder = (count - 1) / 2;
        order.store (newOrder, std::memory_order_relaxed);

        if (newOrder == 1 || newOrder == 2)
            for (int i = 0; i < 2 * newOrder + 1; ++i)
                coefficientRamps[(size_t) i].setTargetValue (v[(size_t) i]);
    }

    void processFirstOrder (View block) noexcept
    {
        auto& rl0 = coefficientRamps[0];
        auto& rl1 = coefficientRamps[1];
        auto& rk = coefficientRamps[2];
        const bool gliding = rl0.isSmoothing() || rl1.isSmoothing() || rk.isSmoothing();
        Value l0 = rl0.getCurrentValue(), l1 = rl1.getCurrentValue(), k = rk.getCurrentValue();
        Sample* p = block.data;

        if constexpr (isStereoFloat)
        {
            using P = CA::StereoPair<double>;
            auto s1 = P::loadValues (state.data());

            const auto step = [&] (float* frame, P L0, P L1, P K)
            {
                const auto f = P::load (frame) - K * s1;
                (L1 * (K * f + s1) + L0 * f).store (frame);
                s1 = f.flushedTiny();
            };

            if (gliding)
            {
                for (int i = 0; i < block.numFrames; ++i, p += Channels)
                {
                    l0 = rl0.getNextValue();
                    l1 = rl1.getNextValue();
                    k = rk.getNextValue();
                    step (p, P::of (l0), P::of (l1), P::of (k));
                }
            }
            else
            {
                const auto L0 = P::of (l0), L1 = P::of (l1), K = P::of (k);

                for (int i = 0; i < block.numFrames; ++i, p += Channels)
                    step (p, L0, L1, K);
            }

            s1.storeValues (state.data());
            return;
        }

        for (int i = 0; i < block.numFrames; ++i, p += Channels)
        {
            if (gliding)
            {
                l0 = rl0.getNextValue();
                l1 = rl1.getNextValue();
                k = rk.getNextValue();
            }

            for (int c = 0; c < Channels; ++c)
            {
                auto& s1 = state[(size_t) c];
                const Value f = static_cast<Value> (p[c]) - k * s1;
                p[c] = static_cast<Sample> (l1 * (k * f + s1) + l0 * f);
                s1 = CA::flushTiny (f);
            }
        }
    }

    void processSecondOrder (View block) noexcept
    {
        const bool gliding = isGliding();
        Value l0 = coefficientRamps[0].getCurrentValue();
        Value l1 = coefficientRamps[1].getCurrentValue();
        Value k1 = coefficientRamps[2].getCurrentValue();
        Value l2 = coefficientRamps[3].getCurrentValue();
        Value k2 = coefficientRamps[4].getCurrentValue();
        Sample* p = block.data;

        if constexpr (isStereoFloat)
        {
            using P = CA::StereoPair<double>;
            auto s1 = P::loadValues (state.data());
            auto s2 = P::loadValues (state.data() + Channels);

            const auto step = [&] (float* frame, P L0, P L1, P K1, P L2, P K2)
            {
                const auto f2 = P::load (frame) - K2 * s2;
                const auto f1 = f2 - K1 * s1;
                const auto b1 = K1 * f1 + s1;
                (L2 * (K2 * f2 + s2) + L1 * b1 + L0 * f1).store (frame);
                s2 = b1.flushedTiny();
                s1 = f1.flushedTiny();
            };

            if (gliding)
            {
                for (int i = 0; i < block.numFrames; ++i, p += Channels)
                {
                    l0 = coefficientRamps[0].getNextValue();
                    l1 = coefficientRamps[1].getNextValue();
                    k1 = coefficientRamps[2].getNextValue();
                    l2 = coefficientRamps[3].getNextValue();
                    k2 = coefficientRamps[4].getNextValue();
                    step (p, P::of (l0), P::of (l1), P::of (k1), P::of (l2), P::of (k2));
                }
            }
            else
            {
                const auto L0 = P::of (l0), L1 = P::of (l1), K1 = P::of (k1), L2 = P::of (l2), K2 = P::of (k2);

                for (int i = 0; i < block.numFrames; ++i, p += Channels)
                    step (p, L0, L1, K1, L2, K2);
            }

            s1.storeValues (state.data());
            s2.storeValues (state.data() + Channels);
            return;
        }

        for (int i = 0; i < block.numFrames; ++i, p += Channels)
        {
            if (gliding)
            {
                l0 = coefficientRamps[0].getNextValue();
                l1 = coefficientRamps[1].getNextValue();
                k1 = coefficientRamps[2].getNextValue();
                l2 = coefficientRamps[3].getNextValue();
                k2 = coefficientRamps[4].getNextValue();
            }

            for (int c = 0; c < Channels; ++c)
            {
                auto& s1 = state[(size_t) c];
                auto& s2 = state[(size_t) (Channels + c)];
                const Value f2 = static_cast<Value> (p[c]) - k2 * s2;
                const Value f1 = f2 - k1 * s1;
                p[c] = static_cast<Sample> (l2 * (k2 * f2 + s2) + l1 * (k1 * f1 + s1) + l0 * f1);
                s2 = CA::flushTiny (k1 * f1 + s1);
                s1 = CA::flushTiny (f1);
            }
        }
    }

    // Both channels of a stereo frame run as one pair, with the same arithmetic.
    static constexpr bool isStereoFloat = Channels == 2 && std::is_same_v<Sample, float>;

    // Lattice values in the order of CA::CoeffLattice; a filter starts silent until its first set.
    std::array<juce::SmoothedValue<Value>, maxValues> coefficientRamps;
    CA::AtomicTarget<double> sampleRate { 0.0 };
    double rampSeconds = 0.05;
    std::array<Value, (size_t) (2 * Channels)> state {};
    std::atomic<int> order { 0 };
    CA::SnapshotHandoff<Value, maxValues> pending;
};

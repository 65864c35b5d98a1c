/*
 * Compresses interleaved frames and supplies the reciprocal estimate its gain law uses instead of
 * a division. Setters store finite values in atomic targets. reset copies those targets into six
 * ramps, and process copies them again at the start of every block. When any ramp is still
 * gliding, process steps all six once per frame; otherwise it reads their targets once for the
 * whole block. Per-channel envelopes persist between blocks, and the meter levels are carried in a
 * local array and published once at the end of each block. prepare must run before ramps get a
 * length, because reset skips them while the rate is 0.
 */
#pragma once

#include "engine/dsp/ControlHandoff.h"
#include "engine/dsp/InterleavedBuffer.h"
#include "engine/dsp/LevelMeasurement.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace CA
{
// 1/v from a bit-pattern estimate refined by one Newton step: keeps divisions out of the
// per-sample path. Relative error below 0.35 %, always on the small side; 0 for v = 0.
inline float approximateReciprocal (float v) noexcept
{
    const float a = std::abs (v);
    uint32_t bits;
    std::memcpy (&bits, &a, sizeof (bits));
    bits = 0x7EF127EAu - bits;
    float y0;
    std::memcpy (&y0, &bits, sizeof (y0));
    // One Newton step squares the relative error: if y0 = (1 + e) / a, then y = (1 - e^2) / a,
    // which is why the result never exceeds the true value.
    const float y = y0 * (2.0f - a * y0);
    // The estimate is built from |v|, so the sign is put back here; v = 0 and NaN both fail both
    // tests and return 0.
    return v > 0.0f ? y : (v < 0.0f ? -y : 0.0f);
}

// The chain's one-knob compressor: feed-forward peak detection per channel, a soft gain law
// above the threshold, make-up gain and a dry/compressed mix. Every control glides with one
// ramp step per frame; targets may be set from any thread and are picked up at the next block.
template <typename Sample, int Channels = 2>
class BasicCompressor
{
public:
    void setMix (Sample v) noexcept               { setIfFinite (targets.mix, v); }
    void setThreshold (Sample linear) noexcept    { setIfFinite (targets.threshold, linear); }
    void setSlope (Sample s) noexcept             { setIfFinite (targets.slope, s); }
    void setAttack (Sample coefficient) noexcept  { setIfFinite (targets.attack, coefficient); }
    void setRelease (Sample coefficient) noexcept { setIfFinite (targets.release, coefficient); }
    void setMakeup (Sample linear) noexcept       { setIfFinite (targets.makeup, linear); }

    Sample getMixTarget() const noexcept          { return targets.mix.get(); }

    // The applied gain per channel, for the gain-reduction display.
    LevelMeasurement<Sample, Channels>& getGainMeter() noexcept              { return gainMeter; }
    const LevelMeasurement<Sample, Channels>& getGainMeter() const noexcept  { return gainMeter; }

    Sample getEnvelope (int channel) const noexcept   { return envelope[(size_t) channel]; }   // audio thread

    void setRampSeconds (double seconds) noexcept { rampSeconds = seconds; }
    double getRampSeconds() const noexcept        { return rampSeconds; }

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        // The rate is stored before reset, since reset needs it to size the ramps.
        sampleRate = spec.sampleRate;
        gainMeter.prepare (spec);
        reset();
    }

    void reset() noexcept
    {
        gainMeter.reset();
        // The targets are taken first, so the reset below snaps every ramp straight to the latest
        // value and nothing glides at start-up.
        takeTargets();

        if (sampleRate > 0)
        {
            const auto steps = rampSteps (sampleRate, rampSeconds);

            for (auto* r : allRamps())
                r->reset (steps);
        }

        envelope.fill (Sample());
    }

    void process (InterleavedView<Sample, Channels> block) noexcept
    {
        takeTargets();

        std::array<Sample, (size_t) Channels> level;
        for (int c = 0; c < Channels; ++c)
            level[(size_t) c] = gainMeter.getLevel (c);

        const auto meterDecay = gainMeter.getDecay();

        const auto step = [&] (Sample* frame, Sample T, Sample s, Sample a, Sample r, Sample m, Sample g, Sample recipT)
        {
            for (int c = 0; c < Channels; ++c)
            {
                const auto x = frame[c];
                const auto ax = std::abs (x);
                auto& env = envelope[(size_t) c];

                // The attack coefficient applies while the level rises and release while it falls.
                // It weights the old envelope, so values near 1 are slow: 0.9 with env 0 and |x| =
                // 1 gives env 0.1.
                const auto coefficient = env < ax ? a : r;
                env = (Sample (1) - coefficient) * ax + coefficient * env;

                if (env < tinyEnvelope)
                    env = Sample();

                auto gain = Sample (1);

                if (T < env)
                    gain = static_cast<Sample> (approximateReciprocal (static_cast<float> (Sample (1) + s * (env * recipT - Sample (1)))));

                const auto held = level[(size_t) c] * meterDecay;
                // The meter level decays each sample but jumps up to the current gain whenever
                // that is higher.
                level[(size_t) c] = gain > held ? gain : held;

                // This equals (1 - m) x + m · gain · g · x, so m = 0 is dry and m = 1 is fully
                // compressed with make-up.
                frame[c] = x + m * (gain * x * g - x);
            }
        };

        // A threshold at or below zero (never set, or nonsense) would overflow the ratio.
        const auto thresholdOf = [] (Sample t) { return juce::jmax (minimumThreshold, t); };
        const auto reciprocalOf = [] (Sample t) { return static_cast<Sample> (approximateReciprocal (static_cast<float> (t))); };

        bool gliding = false;
        // Once one ramp glides, every ramp is advanced per frame, including those already settled,
        // so they stay in step.
        for (auto* ramp : allRamps())
            gliding = gliding || ramp->isSmoothing();

        if (gliding)
        {
            for (int f = 0; f < block.numFrames; ++f)
            {
                const auto T = thresholdOf (thresholdRamp.getNextValue());
                const auto s = slopeRamp.getNextValue();
                const auto a = attackRamp.getNextValue();
                const auto r = releaseRamp.getNextValue();
                const auto m = mixRamp.getNextValue();
                const auto g = makeupRamp.getNextValue();
                step (block.frame (f), T, s, a, r, m, g, reciprocalOf (T));
            }
        }
        else
        {
            // Settled ramps give their targets: take them once for the block.
            const auto T = thresholdOf (thresholdRamp.getTargetValue());
            const auto recipT = reciprocalOf (T);
            const auto s = slopeRamp.getTargetValue(), a = attackRamp.getTargetValue(), r = releaseRamp.getTargetValue();
            const auto m = mixRamp.getTargetValue(), g = makeupRamp.getTargetValue();

            for (int f = 0; f < block.numFrames; ++f)
                step (block.frame (f), T, s, a, r, m, g, recipT);
        }

        for (int c = 0; c < Channels; ++c)
            gainMeter.publishLevel (c, level[(size_t) c]);
    }

private:
    static constexpr Sample minimumThreshold = Sample (1.0e-9);
    static constexpr Sample tinyEnvelope = Sample (1.0e-20);   // -400 dB: flushed before it turns subnormal

    struct Targets
    {
        AtomicTarget<Sample> mix, threshold, slope, attack, release, makeup;
    };

    // A NaN or infinite value is dropped, and the previous target stays.
    static void setIfFinite (AtomicTarget<Sample>& t, Sample v) noexcept
    {
        if (std::isfinite (v))
            t.set (v);
    }

    std::array<juce::SmoothedValue<Sample>*, 6> allRamps() noexcept
    {
        return { &mixRamp, &thresholdRamp, &slopeRamp, &attackRamp, &releaseRamp, &makeupRamp };
    }

    void takeTargets() noexcept
    {
        // Called at the start of every block, so a setter call made mid-block takes effect at the
        // next block.
        mixRamp.setTargetValue (targets.mix.get());
        thresholdRamp.setTargetValue (targets.threshold.get());
        slopeRamp.setTargetValue (targets.slope.get());
        attackRamp.setTargetValue (targets.attack.get());
        releaseRamp.setTargetValue (targets.release.get());
        makeupRamp.setTargetValue (targets.makeup.get());
    }

    juce::SmoothedValue<Sample> mixRamp { Sample() }, thresholdRamp { Sample() }, slopeRamp { Sample() },
                                attackRamp { Sample() }, releaseRamp { Sample() }, makeupRamp { Sample() };
    LevelMeasurement<Sample, Channels> gainMeter { 0.001 };
    double sampleRate = 0;
    double rampSeconds = 0.05;
    std::array<Sample, (size_t) Channels> envelope {};
    Targets targets;
};
}

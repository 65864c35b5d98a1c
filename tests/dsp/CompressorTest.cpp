/*
 * Tests CA::BasicCompressor<float, 2> on interleaved stereo with the product's fixed attack,
 * release, slope and ramp. The cases cover the approximate reciprocal's error, the static gain law
 * against its closed form, envelope timing from the one-pole coefficients, channel independence,
 * mix-zero passthrough even when unconfigured or with a vanishing threshold, and reset. configure
 * sets every target before calling prepare. run fills constant frames and feeds them in 128-frame
 * chunks, matching the prepared block size.
 */
#include "engine/dsp/BasicCompressor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Compressor = CA::BasicCompressor<float, 2>;

constexpr double rate = 48000.0;
// With this slope, an envelope at twice the threshold gives a gain of 1 / (1 + 17/27) = 27/44.
constexpr float slope = 17.0f / 27.0f;

// exp(-1 / (48000 × 300e-6)) = exp(-1 / 14.4) ≈ 0.933; the release uses 16800 frames in place of
// 14.4.
float attackCoefficient()   { return (float) std::exp (-1.0 / (rate * 300.0e-6)); }
float releaseCoefficient()  { return (float) std::exp (-1.0 / (rate * 0.35)); }

// A compressor with the product's fixed settings and the given knob-driven targets, snapped.
void configure (Compressor& comp, float threshold, float makeup, float mix)
{
    comp.setRampSeconds (0.05);
    comp.setAttack (attackCoefficient());
    comp.setRelease (releaseCoefficient());
    comp.setSlope (slope);
    comp.setThreshold (threshold);
    comp.setMakeup (makeup);
    comp.setMix (mix);
    comp.prepare ({ rate, 128, 2 });
}

std::vector<float> run (Compressor& comp, float left, float right, int frames)
{
    std::vector<float> data;
    data.reserve ((size_t) frames * 2);

    for (int f = 0; f < frames; ++f)
        data.insert (data.end(), { left, right });

    // The chunks never exceed the 128 frames given to prepare; the last chunk takes the remainder.
    for (int start = 0; start < frames; start += 128)
        comp.process ({ data.data() + 2 * start, juce::jmin (128, frames - start) });

    return data;
}
}

TEST (BasicCompressor, ApproximateReciprocalIsWithinItsErrorBound)
{
    const float values[] = { 1.0e-6f, 0.001f, 0.0123f, 0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 3.14159f, 1000.0f, 1.0e6f,
                             -0.5f, -2.0f, -1000.0f };

    for (auto v : values)
    {
        // The product of v and its approximate reciprocal must land in [1 - 0.0035, 1 + 1e-6], for
        // negative values as well.
        const double product = (double) CA::approximateReciprocal (v) * (double) v;
        EXPECT_LE (product, 1.0 + 1.0e-6) << v;
        EXPECT_GE (product, 1.0 - 0.0035) << v;
    }

    // Zero maps to zero rather than to infinity.
    EXPECT_EQ (CA::approximateReciprocal (0.0f), 0.0f);
}

TEST (BasicCompressor, StaticCurveFollowsTheSoftGainLaw)
{
    // Envelope E of a constant level, threshold T: gain 1 / (1 + s(E/T - 1)) above T, 1 below.
    struct Case { float threshold; float level; float makeup; float mix; float gain; };
    const Case cases[] = {
        { 0.25f, 0.5f,  1.0f, 1.0f, 27.0f / 44.0f },                           // envelope 2x threshold
        { 0.1f,  0.8f,  1.0f, 1.0f, 1.0f / (1.0f + slope * 7.0f) },
        { 0.01f, 0.02f, 2.0f, 1.0f, 27.0f / 44.0f },
        { 0.5f,  0.25f, 2.0f, 0.5f, 1.0f },                                    // below: only make-up through the mix
        { 1.0f,  0.9f,  1.0f, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "threshold " << c.threshold << " level " << c.level);
        Compressor comp;
        configure (comp, c.threshold, c.makeup, c.mix);

        // 4800 frames (0.1 s) let the envelope settle. The right channel is negated, so both
        // channels must reach the same gain regardless of sign.
        const auto out = run (comp, c.level, -c.level, 4800);
        // Dry plus mix times (wet - dry). For example, threshold 0.5, level 0.25, make-up 2 and
        // mix 0.5 give 0.25 + 0.5 × (0.5 - 0.25) = 0.375.
        const auto expectedOut = c.level + c.mix * (c.gain * c.level * c.makeup - c.level);

        // Tolerances are 0.5% of the expected value.
        EXPECT_NEAR (comp.getGainMeter().getLevel (0), c.gain, c.gain * 0.005f);
        EXPECT_NEAR (comp.getGainMeter().getLevel (1), c.gain, c.gain * 0.005f);
        EXPECT_NEAR (out[out.size() - 2], expectedOut, std::abs (expectedOut) * 0.005f);
        EXPECT_NEAR (out.back(), -expectedOut, std::abs (expectedOut) * 0.005f);
    }
}

TEST (BasicCompressor, EnvelopeRisesWithAttackAndFallsWithReleaseCoefficient)
{
    Compressor comp;
    configure (comp, 10.0f, 1.0f, 1.0f);

    const auto a = attackCoefficient();
    const auto r = releaseCoefficient();

    // Step up: E[n] = 1 - a^n; after 300 us (14.4 frames at 48 kHz) it has covered 1 - 1/e.
    for (int n = 1; n <= 40; ++n)
    {
        run (comp, 1.0f, 1.0f, 1);
        // After one frame the envelope is 1 - a ≈ 0.067, and each frame multiplies the remaining
        // gap by a.
        ASSERT_NEAR (comp.getEnvelope (0), 1.0f - std::pow (a, (float) n), 1.0e-5f) << n;
    }

    // Another 0.1 s brings the envelope to 1 within 1e-6.
    run (comp, 1.0f, 1.0f, 4800);
    ASSERT_NEAR (comp.getEnvelope (0), 1.0f, 1.0e-6f);

    // Step down: after 0.35 s the envelope is at 1/e.
    run (comp, 0.0f, 0.0f, (int) std::lround (rate * 0.35));
    EXPECT_NEAR (comp.getEnvelope (0), 1.0f / std::exp (1.0f), 2.0e-3f);
    EXPECT_NEAR (comp.getEnvelope (0), std::pow (r, (float) std::lround (rate * 0.35)), 2.0e-3f);
}

TEST (BasicCompressor, ChannelsAreCompressedIndependently)
{
    Compressor comp;
    configure (comp, 0.1f, 1.0f, 1.0f);

    const auto out = run (comp, 0.8f, 0.0f, 4800);

    // The loud left channel is compressed, while the silent right channel keeps unity gain, a zero
    // envelope and zero output.
    EXPECT_LT (comp.getGainMeter().getLevel (0), 0.5f);
    EXPECT_EQ (comp.getGainMeter().getLevel (1), 1.0f);
    EXPECT_EQ (comp.getEnvelope (1), 0.0f);
    EXPECT_EQ (out.back(), 0.0f);
}

TEST (BasicCompressor, MixZeroPassesInputUnchangedEvenBeforeAnySetting)
{
    // A compressor that never got targets has threshold 0: loud input must still pass
    // untouched rather than turning into NaN through the ratio's reciprocal.
    Compressor unconfigured;
    // Prepared only, so threshold, make-up and mix keep their initial values.
    unconfigured.prepare ({ rate, 128, 2 });

    Compressor off;
    configure (off, 0.01f, 10.0f, 0.0f);

    // A vanishing threshold would overflow envelope / threshold and poison the mix with NaN.
    Compressor tinyThreshold;
    configure (tinyThreshold, 1.0e-40f, 1.0f, 0.0f);

    for (auto* comp : { &unconfigured, &off, &tinyThreshold })
    {
        std::vector<float> data;
        for (int f = 0; f < 256; ++f)
            data.insert (data.end(), { 4.0f * std::sin (0.05f * (float) f), -20.0f * std::cos (0.03f * (float) f) });

        const auto input = data;
        // Two 128-frame blocks; the second starts 256 floats in, because the frames are
        // interleaved.
        comp->process ({ data.data(), 128 });
        comp->process ({ data.data() + 256, 128 });

        for (size_t i = 0; i < data.size(); ++i)
            ASSERT_EQ (data[i], input[i]) << i;
    }
}

TEST (BasicCompressor, ResetClearsEnvelopesAndMeter)
{
    Compressor comp;
    configure (comp, 0.1f, 1.0f, 1.0f);
    run (comp, 0.8f, 0.8f, 480);

    // Reset after 480 loud frames must zero both envelopes and the meter.
    comp.reset();
    EXPECT_EQ (comp.getEnvelope (0), 0.0f);
    EXPECT_EQ (comp.getEnvelope (1), 0.0f);
    EXPECT_EQ (comp.getGainMeter().getLevel (0), 0.0f);
}

/*
 * Tests ReverbInterleave, a stereo reverb working on interleaved frames, both against its own
 * figures and against juce::Reverb. Most tests set parameters before setSampleRate. Both process,
 * which takes a pointer and a frame count, and processInterleaved are fed frames whose left and
 * right samples alternate. The reference comparisons copy the same input into a planar
 * juce::AudioBuffer and run both reverbs block by block. They compare every sample, first within a
 * tolerance across rates and parameter changes, then exactly at the product's settings.
 */
#include "engine/dsp/ReverbInterleave.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using Parameters = ReverbInterleave::Parameters;

// The product's settings: wet only, no cross-feed, damping 0.73.
Parameters productParameters (float roomSize)
{
    // Every field is set, so nothing depends on the struct's defaults.
    Parameters p;
    p.roomSize = roomSize;
    p.damping = 0.73f;
    p.wetLevel = 1.0f;
    p.dryLevel = 0.0f;
    p.width = 1.0f;
    p.freezeMode = 0.0f;
    return p;
}

// Copies field by field, since the two parameter structs are distinct types with matching field
// names.
juce::Reverb::Parameters toJuce (const Parameters& p)
{
    juce::Reverb::Parameters j;
    j.roomSize = p.roomSize;
    j.damping = p.damping;
    j.wetLevel = p.wetLevel;
    j.dryLevel = p.dryLevel;
    j.width = p.width;
    j.freezeMode = p.freezeMode;
    return j;
}
}

// Line lengths are the 44.1 kHz figures scaled by rate / 44100 and truncated: 1116 × 48000 / 44100
// ≈ 1214.7 gives 1214. The right channel's lines are longer than the left's.
TEST (ReverbInterleave, TuningsScaleWithTheSampleRate)
{
    struct Case { double rate; int firstCombL, firstCombR, lastCombL, firstAllPassL, firstAllPassR, lastAllPassR; };
    const Case cases[] = {
        { 44100.0, 1116, 1139, 1617, 556, 579, 248 },
        { 48000.0, 1214, 1239, 1760, 605, 630, 269 },
        { 96000.0, 2429, 2479, 3520, 1210, 1260, 539 },
    };

    // One object serves all three rates, so each setSampleRate call must resize every line on its
    // own.
    ReverbInterleave reverb;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        reverb.setSampleRate (c.rate);
        EXPECT_EQ (reverb.getCombSize (0, 0), c.firstCombL);
        EXPECT_EQ (reverb.getCombSize (1, 0), c.firstCombR);
        EXPECT_EQ (reverb.getCombSize (0, 7), c.lastCombL);
        EXPECT_EQ (reverb.getAllPassSize (0, 0), c.firstAllPassL);
        EXPECT_EQ (reverb.getAllPassSize (1, 0), c.firstAllPassR);
        EXPECT_EQ (reverb.getAllPassSize (1, 3), c.lastAllPassR);
    }
}

TEST (ReverbInterleave, AbsurdlyLowRateStillLeavesEveryFilterALine)
{
    // At 10 Hz the scaled lengths fall below one sample, for example 1116 × 10 / 44100 ≈ 0.25;
    // every line must still get at least one sample, and the output must stay finite.
    ReverbInterleave reverb;
    reverb.setSampleRate (10.0);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < ReverbInterleave::numCombs; ++i)
            EXPECT_GE (reverb.getCombSize (ch, i), 1);

        for (int i = 0; i < ReverbInterleave::numAllPasses; ++i)
            EXPECT_GE (reverb.getAllPassSize (ch, i), 1);
    }

    std::vector<float> data (2 * 64, 0.5f);
    reverb.process ({ data.data(), 64 });

    for (auto v : data)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (ReverbInterleave, RoomSizeSetsCombFeedbackFromPointSevenToPointNineEight)
{
    struct Case { float roomSize; float feedback; };
    // Feedback is 0.7 + 0.28 × room size, with room size held to 0..1: 0.5 gives 0.84, 2 gives
    // 0.98 and -1 gives 0.7. Damping is stored as the set value times 0.4.
    const Case cases[] = { { 0.0f, 0.7f }, { 0.5f, 0.84f }, { 1.0f, 0.98f }, { 2.0f, 0.98f }, { -1.0f, 0.7f } };

    for (const auto& c : cases)
    {
        ReverbInterleave reverb;
        reverb.setParameters (productParameters (c.roomSize));
        reverb.setSampleRate (48000.0);
        EXPECT_NEAR (reverb.getCombFeedback(), c.feedback, 1.0e-6f) << c.roomSize;
        EXPECT_NEAR (reverb.getDamping(), 0.73f * 0.4f, 1.0e-6f);
    }
}

TEST (ReverbInterleave, ParameterChangesRampOverTenMilliseconds)
{
    struct Case { double rate; int steps; };
    // The ramp lasts 0.01 s worth of samples: 480 at 48 kHz, 441 at 44.1 kHz.
    const Case cases[] = { { 48000.0, 480 }, { 44100.0, 441 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        ReverbInterleave reverb;
        auto p = productParameters (0.5f);
        // Wet level 0 leaves only the dry path, so the output equals the dry gain times the
        // constant input of 1.
        p.wetLevel = 0.0f;
        reverb.setParameters (p);
        reverb.setSampleRate (c.rate);

        // Dry level 0 -> 0.5 (dry gain 0 -> 1) on a constant input, with the wet path silent.
        p.dryLevel = 0.5f;
        reverb.setParameters (p);

        const int frames = c.steps + 50;
        std::vector<float> data ((size_t) frames * 2, 1.0f);
        reverb.process ({ data.data(), frames });

        for (int f = 0; f < frames; ++f)
        {
            // Frame f has taken f + 1 ramp steps, so frame steps - 1 is the first to reach 1.
            const float expected = juce::jmin (1.0f, (float) (f + 1) / (float) c.steps);
            ASSERT_NEAR (data[(size_t) (2 * f)], expected, 1.0e-4f) << f;
            ASSERT_NEAR (data[(size_t) (2 * f + 1)], expected, 1.0e-4f) << f;
        }

        // The gain lands exactly on 1 at the ramp's last step, and the frame before it is still
        // below 1.
        EXPECT_EQ (data[(size_t) (2 * (c.steps - 1))], 1.0f);
        EXPECT_LT (data[(size_t) (2 * (c.steps - 2))], 1.0f);
    }
}

TEST (ReverbInterleave, ImpulseEntersCombsScaledAndLeavesWithWetGainThree)
{
    ReverbInterleave reverb;
    reverb.setParameters (productParameters (0.5f));
    reverb.setSampleRate (44100.0);

    // 1200 frames reach past both first comb returns, at 1116 and 1139.
    const int frames = 1200;
    std::vector<float> data ((size_t) frames * 2, 0.0f);
    data[0] = data[1] = 1.0f;
    reverb.process ({ data.data(), frames });

    // (1 + 1) x 0.015 = 0.03 into every comb; the shortest left comb (1116) returns it first,
    // the all-passes pass it through at their start, and the wet gain is 0.5 x 3 x (1 + 1) = 3.
    // No dry part: everything before the first comb's return is silent.
    for (int f = 0; f < 1116; ++f)
        ASSERT_EQ (data[(size_t) (2 * f)], 0.0f) << f;

    // 0.03 × 3 = 0.09 at the left comb's first return.
    EXPECT_NEAR (data[2 * 1116], 0.09f, 1.0e-6f);
    EXPECT_EQ (data[2 * 1116 + 1], 0.0f);       // the right combs are 23 samples longer
    EXPECT_NEAR (data[2 * 1139 + 1], 0.09f, 1.0e-6f);
}

TEST (ReverbInterleave, MatchesJuceReverbOnTheSameStereoInput)
{
    // Each case runs 40 blocks: noise in the first 10 and silence after. A parameter change at
    // round 20 lands in the decaying tail, and in the last case it switches freeze mode on.
    struct Case { double rate; Parameters first; Parameters second; };
    Parameters wide { 0.8f, 0.2f, 0.6f, 0.3f, 0.5f, 0.0f };
    Parameters frozen = wide;
    frozen.freezeMode = 1.0f;

    const Case cases[] = {
        { 44100.0, Parameters(), productParameters (0.3f) },
        { 48000.0, productParameters (0.0f), productParameters (1.0f) },
        { 96000.0, wide, frozen },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        ReverbInterleave ours;
        juce::Reverb reference;

        ours.setParameters (c.first);
        reference.setParameters (toJuce (c.first));
        ours.setSampleRate (c.rate);
        reference.setSampleRate (c.rate);

        juce::Random random (7);
        // Sizes from 1 to 2048 frames, taken in turn, vary where blocks split the reverb's work.
        const int blockSizes[] = { 128, 1, 517, 64, 2048, 333 };
        int block = 0;
        float maxDifference = 0.0f, peak = 0.0f;

        for (int round = 0; round < 40; ++round)
        {
            if (round == 20)
            {
                ours.setParameters (c.second);
                reference.setParameters (toJuce (c.second));
            }

            const int n = blockSizes[block++ % 6];
            juce::AudioBuffer<float> planar (2, n);
            std::vector<float> frames ((size_t) n * 2);

            for (int i = 0; i < n; ++i)
            {
                // Loud noise for the first rounds, then silence so the tails are compared too.
                const float l = round < 10 ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
                const float r = round < 10 ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
                planar.setSample (0, i, l);
                planar.setSample (1, i, r);
                frames[(size_t) (2 * i)] = l;
                frames[(size_t) (2 * i + 1)] = r;
            }

            // The reference processes its planar left and right buffers in place, and ours
            // processes the interleaved copy of the same samples.
            reference.processStereo (planar.getWritePointer (0), planar.getWritePointer (1), n);
            ours.processInterleaved (frames.data(), n);

            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float expected = planar.getSample (ch, i);
                    maxDifference = juce::jmax (maxDifference, std::abs (frames[(size_t) (2 * i + ch)] - expected));
                    peak = juce::jmax (peak, std::abs (expected));
                }
        }

        // A peak above 0.01 rules out passing on near-silence; the allowed difference scales with
        // the peak and is 1e-6 at unity or below.
        EXPECT_GT (peak, 0.01f);
        EXPECT_LE (maxDifference, 1.0e-6f * juce::jmax (1.0f, peak));
    }
}

TEST (ReverbInterleave, ClearEmptiesEveryLineAndDampingMemory)
{
    // After clear, every internal value must be exactly zero, and silent input must then give
    // exactly silent output, so no tail or damping memory survives.
    ReverbInterleave reverb;
    reverb.setParameters (productParameters (0.9f));
    reverb.setSampleRate (48000.0);

    std::vector<float> data (2 * 4096, 0.5f);
    // 4096 frames of constant 0.5 at room size 0.9 fill the lines before clear.
    reverb.process ({ data.data(), 4096 });

    float energy = 0.0f;
    reverb.forEachStateValue ([&] (float v) { energy += std::abs (v); });
    ASSERT_GT (energy, 0.0f);

    reverb.clear();
    reverb.forEachStateValue ([] (float v) { ASSERT_EQ (v, 0.0f); });

    std::vector<float> silence (2 * 256, 0.0f);
    reverb.process ({ silence.data(), 256 });
    for (auto v : silence)
        ASSERT_EQ (v, 0.0f);
}

TEST (ReverbInterleave, ParametersReadBackAsSetAndAreHeldToUnitRange)
{
    // Defaults read back as room size 0.5 and dry level 0.4. Set values read back clamped to 0..1,
    // and a NaN room size reads back as 0.
    ReverbInterleave reverb;
    EXPECT_EQ (reverb.getParameters().roomSize, 0.5f);
    EXPECT_EQ (reverb.getParameters().dryLevel, 0.4f);

    Parameters p = productParameters (0.25f);
    reverb.setParameters (p);
    EXPECT_EQ (reverb.getParameters().roomSize, 0.25f);
    EXPECT_EQ (reverb.getParameters().damping, 0.73f);

    p.roomSize = std::numeric_limits<float>::quiet_NaN();
    p.wetLevel = 5.0f;
    reverb.setParameters (p);
    EXPECT_EQ (reverb.getParameters().roomSize, 0.0f);
    EXPECT_EQ (reverb.getParameters().wetLevel, 1.0f);
}

// The product's settings at its usual block size and at sizes that split its internal runs of
// frames unevenly: every sample exactly as the framework's reverb computes it, through the ramps,
// the noise and the decaying tail.
TEST (ReverbInterleave, MatchesJuceReverbBitForBit)
{
    // Each block size runs 7680 frames (60 × 128), rounded up to whole blocks.
    for (const int n : { 128, 1, 37, 65, 500 })
    {
        ReverbInterleave ours;
        juce::Reverb reference;
        ours.setParameters (productParameters (0.72f));
        reference.setParameters (toJuce (productParameters (0.72f)));
        ours.setSampleRate (48000.0);
        reference.setSampleRate (48000.0);

        juce::Random random (11);
        const int frameCount = 60 * 128;

        for (int block = 0; block * n < frameCount; ++block)
        {
            juce::AudioBuffer<float> planar (2, n);
            std::vector<float> frames ((size_t) n * 2);

            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    // Noise fills roughly the first third of the frames and is chosen per block,
                    // so the switch to silence falls on a block boundary; each channel draws its
                    // own value.
                    const float v = block * n < frameCount / 3 ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
                    planar.setSample (ch, i, v);
                    frames[(size_t) (2 * i + ch)] = v;
                }

            reference.processStereo (planar.getWritePointer (0), planar.getWritePointer (1), n);
            ours.processInterleaved (frames.data(), n);

            // Every sample must be identical, with no tolerance.
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    ASSERT_EQ (frames[(size_t) (2 * i + ch)], planar.getSample (ch, i))
                        << "blocks of " << n << ", block " << block << " frame " << i << " channel " << ch;
        }
    }
}

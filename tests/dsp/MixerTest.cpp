/*
 * Tests the interleaved stereo dry/wet mixer through its audio path as well as its static gain
 * rule. The helper mixes constant frames and solves each output frame back into one dry gain and
 * one wet gain. Tests then check those gains for each mixing rule, for a mix outside 0 to 1, along
 * a ramp after a mix change, after a rule change, before prepare, and after concurrent setMix
 * calls.
 */
#include "engine/dsp/DryWetMixerInterleave.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

namespace
{
using Mixer = CA::DryWetMixerInterleave<float, 2>;

constexpr double rate = 48000.0;
// Prepared for at most 128 frames of two channels, which matches the helper's default block
// length.
const juce::dsp::ProcessSpec spec { rate, 128, 2 };

// Dry frames {1, 3} and wet frames {10, 100}: the two mixed samples of a frame give two
// equations for the one pair of gains that drives the whole frame.
struct FrameGains
{
    float dryL, wetL;
};

// Feeds the frames in blocks, so a ramp runs across block boundaries. The last block may be short:
// 3000 frames in blocks of 128 give 23 full blocks and one of 56.
std::vector<FrameGains> mixAndRecoverGains (Mixer& mixer, int frames, int blockFrames = 128)
{
    std::vector<FrameGains> gains;

    for (int start = 0; start < frames; start += blockFrames)
    {
        const int n = juce::jmin (blockFrames, frames - start);
        std::vector<float> dry, wet;

        for (int f = 0; f < n; ++f)
        {
            dry.insert (dry.end(), { 1.0f, 3.0f });
            wet.insert (wet.end(), { 10.0f, 100.0f });
        }

        // The mixed result is written back into the dry buffer, which is why the solve below reads
        // from dry.
        mixer.mixWet ({ dry.data(), n }, { wet.data(), n });

        // L = 10w + d, R = 100w + 3d.
        for (int f = 0; f < n; ++f)
        {
            const double L = dry[(size_t) (2 * f)], R = dry[(size_t) (2 * f + 1)];
            // R − 3L cancels the dry term and leaves 70w. For dry and wet gains of 0.5 each, L =
            // 5.5 and R = 51.5, so w = 35/70 = 0.5 and d = 5.5 − 5 = 0.5. Unequal gains on the two
            // channels would show up as wrong values here.
            const double w = (R - 3.0 * L) / (100.0 - 30.0);
            const double d = L - 10.0 * w;
            gains.push_back ({ (float) d, (float) w });
        }
    }

    return gains;
}
}

TEST (DryWetMixerInterleave, MixingRulesGiveTheirDryAndWetGains)
{
    const float h = std::sqrt (0.5f);           // sin(pi/4) = sqrt(0.5)
    const float h15 = std::pow (h, 1.5f);

    struct Case { int rule; float mix; float dry; float wet; };
    // Each row is a rule number, a mix, and the expected dry and wet gains. Rule 7 never goes
    // above 0.5 on either side.
    const Case cases[] = {
        { 0, 0.0f,  1.0f, 0.0f }, { 0, 0.5f, 0.5f, 0.5f }, { 0, 1.0f, 0.0f, 1.0f }, { 0, 0.25f, 0.75f, 0.25f },
        { 1, 0.0f,  1.0f, 0.0f }, { 1, 0.5f, 1.0f, 1.0f }, { 1, 1.0f, 0.0f, 1.0f }, { 1, 0.25f, 1.0f, 0.5f },
        { 2, 0.0f,  1.0f, 0.0f }, { 2, 0.5f, h, h },       { 2, 1.0f, 0.0f, 1.0f },
        { 3, 0.0f,  1.0f, 0.0f }, { 3, 0.5f, h15, h15 },   { 3, 1.0f, 0.0f, 1.0f },
        { 4, 0.0f,  1.0f, 0.0f }, { 4, 0.5f, 0.5f, 0.5f }, { 4, 1.0f, 0.0f, 1.0f },
        { 5, 0.0f,  1.0f, 0.0f }, { 5, 0.5f, h, h },       { 5, 1.0f, 0.0f, 1.0f }, { 5, 0.25f, 0.8660254f, 0.5f },
        { 6, 0.0f,  1.0f, 0.0f }, { 6, 0.5f, h15, h15 },   { 6, 1.0f, 0.0f, 1.0f },
        { 7, 0.0f,  0.5f, 0.0f }, { 7, 0.5f, 0.5f, 0.5f }, { 7, 1.0f, 0.0f, 0.5f }, { 7, 0.25f, 0.5f, 0.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rule " << c.rule << " mix " << c.mix);
        const auto g = Mixer::gainsForRule (c.rule, c.mix);
        EXPECT_NEAR (g.dry, c.dry, 1.0e-6f);
        EXPECT_NEAR (g.wet, c.wet, 1.0e-6f);

        // The same gains reach the audio through the setters, on both channels of every frame.
        Mixer mixer;
        mixer.setMixingRule (c.rule);
        mixer.setMix (c.mix);
        mixer.prepare (spec);

        for (const auto& frame : mixAndRecoverGains (mixer, 64))
        {
            ASSERT_NEAR (frame.dryL, c.dry, 1.0e-4f);
            ASSERT_NEAR (frame.wetL, c.wet, 1.0e-4f);
        }
    }
}

TEST (DryWetMixerInterleave, MixOutsideUnitRangeIsHeldToItInsteadOfGivingNaN)
{
    struct Case { float mix; float dry; float wet; };
    const Case cases[] = {
        { 1.5f, 0.0f, 1.0f },
        { -0.5f, 1.0f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f },
    };

    for (int rule = 0; rule <= 7; ++rule)
        for (const auto& c : cases)
        {
            const auto g = Mixer::gainsForRule (rule, c.mix);
            // A row with dry 1 marks the mix-0 end and any other row the mix-1 end. So 1.5 must
            // give exactly the mix-1 gains, while −0.5 and NaN must give exactly the mix-0 gains.
            const auto expected = Mixer::gainsForRule (rule, c.dry == 1.0f ? 0.0f : 1.0f);
            EXPECT_TRUE (std::isfinite (g.dry) && std::isfinite (g.wet)) << "rule " << rule;
            EXPECT_EQ (g.dry, expected.dry) << "rule " << rule;
            EXPECT_EQ (g.wet, expected.wet) << "rule " << rule;
        }
}

TEST (DryWetMixerInterleave, MixChangeGlidesLinearlyOverTheRampFrames)
{
    // 48000 × 0.05 = 2400 frames.
    const int steps = CA::rampSteps (rate, 0.05);   // 2400
    ASSERT_EQ (steps, 2400);

    Mixer mixer;
    mixer.setRampSeconds (0.05);
    mixer.setMixingRule (Mixer::linear);
    mixer.setMix (0.0f);
    mixer.prepare (spec);
    // The mix of 0 set before prepare is in force from the first frame. This setMix after prepare
    // is then expected to glide rather than jump.
    mixer.setMix (1.0f);

    const auto gains = mixAndRecoverGains (mixer, steps + 500);

    for (int f = 0; f < (int) gains.size(); ++f)
    {
        // Even the first frame is one step along: frame 0 has wet 1/2400, and frame 2399 reaches 1
        // and stays there for the remaining 500 frames.
        const float expectedWet = juce::jmin (1.0f, (float) (f + 1) / (float) steps);
        ASSERT_NEAR (gains[(size_t) f].wetL, expectedWet, 1.0e-4f) << "frame " << f;
        ASSERT_NEAR (gains[(size_t) f].dryL, 1.0f - expectedWet, 1.0e-4f) << "frame " << f;
    }
}

TEST (DryWetMixerInterleave, RuleChangeRecomputesGainsFromTheStoredMix)
{
    Mixer mixer;
    mixer.setMix (0.25f);
    mixer.setMixingRule (Mixer::squareRoot3dB);
    mixer.prepare (spec);

    // The mix was stored before the rule was chosen. The gains must still match the rule-5 row at
    // mix 0.25.
    const auto g = mixAndRecoverGains (mixer, 16).back();
    EXPECT_NEAR (g.dryL, 0.8660254f, 1.0e-4f);
    EXPECT_NEAR (g.wetL, 0.5f, 1.0e-4f);
}

TEST (DryWetMixerInterleave, UnpreparedMixerHasZeroGains)
{
    Mixer mixer;
    std::vector<float> dry (8, 1.0f), wet (8, 1.0f);
    // With no prepare, both gains are zero, so every sample of dry becomes 0.
    mixer.mixWet ({ dry.data(), 4 }, { wet.data(), 4 });

    for (auto v : dry)
        EXPECT_EQ (v, 0.0f);
}

TEST (DryWetMixerInterleave, MixSetFromAnotherThreadArrivesWhole)
{
    Mixer mixer;
    mixer.setMixingRule (Mixer::squareRoot3dB);
    mixer.prepare (spec);

    std::atomic<bool> done { false };
    std::thread writer ([&]
    {
        for (int i = 0; i <= 2000; ++i)
            mixer.setMix ((float) (i % 101) / 100.0f);

        mixer.setMix (0.25f);
        done = true;
    });

    // The gains recovered in this loop are thrown away. The loop only keeps audio running while
    // the writer changes the mix.
    while (! done)
        mixAndRecoverGains (mixer, 128);

    writer.join();

    // Once the last ramp has run out, the gains are exactly those of the last mix.
    const auto g = mixAndRecoverGains (mixer, 3000).back();
    EXPECT_NEAR (g.dryL, 0.8660254f, 1.0e-4f);
    EXPECT_NEAR (g.wetL, 0.5f, 1.0e-4f);
}

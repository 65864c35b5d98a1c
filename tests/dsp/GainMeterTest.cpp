/*
 * Checks a stereo interleaved gain and a per-channel level meter by feeding constant, ramped or
 * hand-picked frames and comparing the results exactly or within tight tolerances. The tests rely
 * on a gain set before prepare being the starting value, and on a gain set after prepare gliding
 * to its new target. The meter is prepared with a time constant, fed interleaved or planar blocks,
 * and read back per channel through getLevel and getDecay.
 */
#include "engine/dsp/InterleaveGain.h"
#include "engine/dsp/LevelMeasurement.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using Gain = CA::InterleaveGain<float, 2>;
using Meter = CA::LevelMeasurement<float, 2>;

// Runs interleaved frames of ones through the gain in blocks and returns the {L, R} output.
std::vector<float> gainOfOnes (Gain& gain, int frames, int blockFrames)
{
    // The input is all ones, so each output value is exactly the gain applied to that sample, and
    // the caller can read the ramp straight off the returned buffer.
    std::vector<float> data ((size_t) frames * 2, 1.0f);

    for (int start = 0; start < frames; start += blockFrames)
        gain.process ({ data.data() + 2 * start, juce::jmin (blockFrames, frames - start) });

    return data;
}
}

TEST (InterleaveGain, DecibelsMapToLinearGainWithSilenceAtMinusHundred)
{
    struct Case { float dB; float gain; };
    const Case cases[] = {
        { -100.0f, 0.0f }, { -140.0f, 0.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { 0.0f, 1.0f }, { 12.0f, 3.98107f }, { -6.0f, 0.501187f }, { -99.0f, 1.12202e-5f },
    };

    for (const auto& c : cases)
    {
        Gain gain;
        gain.setGainDecibels (c.dB);
        // The tolerance scales with the expected gain, so -100 dB, anything below it and NaN must
        // come out as exactly 0; 12 dB is 10^(12/20) ≈ 3.98107.
        EXPECT_NEAR (gain.getGain(), c.gain, c.gain * 1.0e-5f) << c.dB << " dB";
    }
}

TEST (InterleaveGain, GainChangeGlidesLinearlyWithNoStepAboveOneRampStep)
{
    struct Case { double rate; int expectedSteps; int blockFrames; };
    const Case cases[] = {
        { 44100.0, 2205, 128 },
        { 48000.0, 2400, 128 },
        { 48000.0, 2400, 1000 },   // host block longer than the prepared maximum
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.blockFrames);
        // The ramp length is the rate times the seconds: 44100 × 0.05 = 2205 steps and 48000 ×
        // 0.05 = 2400.
        ASSERT_EQ (CA::rampSteps (c.rate, 0.05), c.expectedSteps);

        Gain gain;
        gain.setRampSeconds (0.05);
        // Setting 0 dB before prepare makes unity the starting value, so only the change to 12 dB
        // made after prepare is expected to glide.
        gain.setGainDecibels (0.0f);
        gain.prepare ({ c.rate, 128, 2 });
        gain.setGainDecibels (12.0f);

        const auto target = gain.getGain();
        // At 44.1 kHz the per-frame increment is (3.98107 − 1) / 2205 ≈ 0.00135.
        const auto step = (target - 1.0f) / (float) c.expectedSteps;
        const auto out = gainOfOnes (gain, c.expectedSteps + 300, c.blockFrames);

        float previous = 1.0f;

        for (int f = 0; f < c.expectedSteps + 300; ++f)
        {
            const auto L = out[(size_t) (2 * f)], R = out[(size_t) (2 * f + 1)];
            ASSERT_EQ (L, R) << "frame " << f;
            ASSERT_LE (std::abs (L - previous), step * 1.001f) << "frame " << f;
            // Frame f carries 1 + step·(f + 1), so the first frame already moves one step and
            // frame expectedSteps − 1 lands on the target; jmin then holds it there for the 300
            // extra frames.
            ASSERT_NEAR (L, juce::jmin (target, 1.0f + step * (float) (f + 1)), 1.0e-3f) << "frame " << f;
            previous = L;
        }

        EXPECT_LT (out[(size_t) (2 * (c.expectedSteps - 2))], target);
        EXPECT_EQ (out[(size_t) (2 * (c.expectedSteps - 1))], target);
    }
}

TEST (InterleaveGain, PlanarBlockGetsOneRampValuePerSampleOnEveryChannel)
{
    const juce::dsp::ProcessSpec spec { 48000.0, 256, 2 };
    Gain planar, interleaved;

    for (auto* g : { &planar, &interleaved })
    {
        g->setGainDecibels (-20.0f);
        g->prepare (spec);
        g->setGainDecibels (6.0f);
    }

    constexpr int n = 3000;   // longer than the scratch, crossing the end of the ramp
    juce::AudioBuffer<float> buffer (2, n);
    // Channel 1 carries −2, so any difference between the gains applied to the two channels would
    // break the exact −2 ratio checked below.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), ch == 0 ? 1.0f : -2.0f, n);

    juce::dsp::AudioBlock<float> block (buffer);
    planar.processPlanar (block);

    std::vector<float> frames ((size_t) n * 2, 1.0f);
    interleaved.process ({ frames.data(), n });

    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), frames[(size_t) (2 * i)]) << i;
        ASSERT_EQ (buffer.getSample (1, i), -2.0f * frames[(size_t) (2 * i)]) << i;
    }
}

TEST (InterleaveGain, UnpreparedGainIsSilent)
{
    Gain gain;
    std::vector<float> data (8, 1.0f);
    // Without prepare the output is expected to be zeroed rather than passed through.
    gain.process ({ data.data(), 4 });

    for (auto v : data)
        EXPECT_EQ (v, 0.0f);
}

TEST (LevelMeasurement, HeldLevelFallsToOneOverEAfterOneTimeConstant)
{
    struct Case { double timeConstant; double rate; bool planar; };
    const Case cases[] = {
        { 1.0, 48000.0, false },
        { 1.0, 48000.0, true },
        { 0.001, 48000.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "time constant " << c.timeConstant << (c.planar ? " planar" : " interleaved"));
        Meter meter (c.timeConstant);
        meter.prepare ({ c.rate, 512, 2 });
        EXPECT_FLOAT_EQ (meter.getDecay(), (float) std::exp (-1.0 / (c.timeConstant * c.rate)));

        const int held = 2000;
        // decay^fall = exp(−1) when fall = τ·rate, so after 48000 silent frames (48 for τ = 1 ms)
        // the level should be 0.5 / e ≈ 0.184.
        const int fall = (int) std::lround (c.timeConstant * c.rate);

        auto feed = [&] (float value, int frames)
        {
            std::vector<float> interleaved ((size_t) frames * 2, value);
            juce::AudioBuffer<float> planar (2, frames);
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (planar.getWritePointer (ch), value, frames);

            for (int start = 0; start < frames; start += 512)
            {
                const int n = juce::jmin (512, frames - start);

                if (c.planar)
                    meter.processPlanar (juce::dsp::AudioBlock<float> (planar).getSubBlock ((size_t) start, (size_t) n));
                else
                    meter.process ({ interleaved.data() + 2 * start, n });
            }
        };

        feed (0.5f, held);
        // A steady 0.5 must read back exactly 0.5, so the level holds the peak rather than
        // averaging it.
        EXPECT_FLOAT_EQ (meter.getLevel (0), 0.5f);
        EXPECT_FLOAT_EQ (meter.getLevel (1), 0.5f);

        feed (0.0f, fall);
        EXPECT_NEAR (meter.getLevel (0), 0.5f / std::exp (1.0f), 1.0e-3f);
        EXPECT_NEAR (meter.getLevel (1), 0.5f / std::exp (1.0f), 1.0e-3f);
    }
}

TEST (LevelMeasurement, NegativeOnlySignalLeavesLevelAtZero)
{
    Meter meter (1.0);
    meter.prepare ({ 48000.0, 512, 2 });

    std::vector<float> frames (1024);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = -0.9f * (float) std::abs (std::sin (0.01 * (double) i)) - 0.01f;

    meter.process ({ frames.data(), 512 });
    // Every sample lies between −0.91 and −0.01, and the level must stay at 0, so only positive
    // values are expected to raise it.
    EXPECT_EQ (meter.getLevel (0), 0.0f);
    EXPECT_EQ (meter.getLevel (1), 0.0f);
}

TEST (LevelMeasurement, LevelFollowsEachChannelSeparatelyAndResetClears)
{
    Meter meter (1.0);
    meter.prepare ({ 48000.0, 512, 2 });

    std::vector<float> frames { 0.2f, 0.7f, 0.4f, -1.0f };
    meter.process ({ frames.data(), 2 });
    EXPECT_NEAR (meter.getLevel (0), 0.4f, 1.0e-6f);
    // Right sees 0.7 then −1.0 and keeps 0.7 decayed by one sample, since the negative value does
    // not count; left sees 0.2 then 0.4 and takes 0.4, because 0.2·decay is smaller.
    EXPECT_NEAR (meter.getLevel (1), 0.7f * meter.getDecay(), 1.0e-6f);

    meter.reset();
    EXPECT_EQ (meter.getLevel (0), 0.0f);
    EXPECT_EQ (meter.getLevel (1), 0.0f);
}

#include "engine/dsp/DelaySmooth.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Delay = CA::DelaySmooth<float, 2>;

constexpr double rate = 48000.0;
const juce::dsp::ProcessSpec spec { rate, 128, 2 };

void processFrames (Delay& delay, std::vector<float>& data, int blockFrames = 128)
{
    const int frames = (int) data.size() / 2;

    for (int start = 0; start < frames; start += blockFrames)
        delay.process ({ data.data() + 2 * start, juce::jmin (blockFrames, frames - start) });
}

void processSilence (Delay& delay, int frames)
{
    std::vector<float> data ((size_t) frames * 2, 0.0f);
    processFrames (delay, data);
}

// A delay already running at `samples` with no crossfade left and an empty line.
void settle (Delay& delay, int samples, float feedback)
{
    delay.setFeedback (feedback);
    delay.prepare (spec);
    delay.setPendingDelay (samples);
    processSilence (delay, 1);   // swaps the time in at the block's end
    delay.reset();               // ends the crossfade, keeps the taps
}
}

TEST (DelaySmooth, EchoesFollowTheFeedbackRecurrence)
{
    struct Case { int delay; float feedback; };
    const Case cases[] = { { 1, 0.0f }, { 10, 0.5f }, { 100, 0.5f }, { 37, 1.0f }, { 0, 0.5f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "delay " << c.delay << " feedback " << c.feedback);
        Delay delay;
        settle (delay, c.delay, c.feedback);
        ASSERT_EQ (delay.getDelay (0), c.delay);

        // Impulse in the left channel, a different one in the right.
        const int frames = 5 * (c.delay + 1) + 64;
        std::vector<float> data ((size_t) frames * 2, 0.0f);
        data[0] = 1.0f;
        data[1] = -0.5f;
        processFrames (delay, data);

        for (int n = 0; n < frames; ++n)
        {
            // y[n] = x[n - D] + fb * y[n - 1 - D]: echoes at D, 2D + 1, 3D + 2, ...
            float expected = 0.0f;
            if (n >= c.delay && (n - c.delay) % (c.delay + 1) == 0)
                expected = std::pow (c.feedback, (float) ((n - c.delay) / (c.delay + 1)));

            ASSERT_NEAR (data[(size_t) (2 * n)], expected, 1.0e-6f) << "frame " << n;
            ASSERT_NEAR (data[(size_t) (2 * n + 1)], -0.5f * expected, 1.0e-6f) << "frame " << n;
        }
    }
}

TEST (DelaySmooth, RandomInputMatchesTheRecurrence)
{
    const int D = 23;
    const float fb = 0.7f;
    Delay delay;
    settle (delay, D, fb);

    juce::Random random (42);
    const int frames = 2000;
    std::vector<float> input ((size_t) frames * 2);
    for (auto& v : input)
        v = random.nextFloat() * 2.0f - 1.0f;

    auto output = input;
    processFrames (delay, output, 77);

    for (int n = 0; n < frames; ++n)
        for (int c = 0; c < 2; ++c)
        {
            const auto x = n >= D ? input[(size_t) (2 * (n - D) + c)] : 0.0f;
            const auto y = n >= D + 1 ? output[(size_t) (2 * (n - 1 - D) + c)] : 0.0f;
            ASSERT_NEAR (output[(size_t) (2 * n + c)], x + fb * y, 1.0e-5f) << "frame " << n << " channel " << c;
        }
}

TEST (DelaySmooth, PendingTimeSwapsOnlyAtABlockEndAfterTheCrossfade)
{
    Delay delay;
    delay.setRampSeconds (0.05);
    delay.prepare (spec);
    delay.setPendingDelay (100);
    processSilence (delay, 128);

    // The first time is swapped in at the end of the first block, its fade starts at 0.
    ASSERT_EQ (delay.getDelay (0), 100);
    ASSERT_EQ (delay.getDelay (1), 100);
    ASSERT_EQ (delay.getCrossfade (0), 0.0f);

    // Two newer times while the fade runs: only the newest is kept.
    delay.setPendingDelay (500);
    delay.setPendingDelay (700);

    // 2400 frames of fade at 48 kHz: blocks of 128 reach 1 at the end of block 19 (2432 frames).
    for (int block = 1; block <= 19; ++block)
    {
        EXPECT_TRUE (delay.isPending()) << block;
        EXPECT_EQ (delay.getDelay (0), 100) << block;
        processSilence (delay, 128);
    }

    EXPECT_FALSE (delay.isPending());
    EXPECT_EQ (delay.getOldDelay (0), 100);
    EXPECT_EQ (delay.getDelay (0), 700);
    EXPECT_EQ (delay.getDelay (1), 700);
    EXPECT_EQ (delay.getCrossfade (0), 0.0f);
}

TEST (DelaySmooth, CrossfadeMovesLinearlyFromOldTapToNewTap)
{
    // A ramp signal makes the two taps differ by a constant, so the output shows the fade.
    Delay delay;
    settle (delay, 10, 0.0f);

    const int frames = 6000;
    std::vector<float> data;
    for (int n = 0; n < frames; ++n)
        data.insert (data.end(), { (float) n, (float) n });

    std::vector<float> first (data.begin(), data.begin() + 2 * 256);
    processFrames (delay, first);
    delay.setPendingDelay (20);

    std::vector<float> rest (data.begin() + 2 * 256, data.end());
    processFrames (delay, rest);

    // The new time is taken at the end of the first block of the rest; the fade starts after it.
    const int steps = CA::rampSteps (rate, 0.05);
    const int fadeStart = 128;
    float previous = rest[0];

    for (int i = 0; i < fadeStart + steps + 100; ++i)
    {
        const int n = 256 + i;
        const float crossfade = juce::jlimit (0.0f, 1.0f, (float) (i - fadeStart) / (float) steps);
        const float expected = (float) (n - 10) - 10.0f * crossfade;
        ASSERT_NEAR (rest[(size_t) (2 * i)], expected, 0.01f) << "frame " << n;
        ASSERT_LE (std::abs (rest[(size_t) (2 * i)] - previous), 1.0f) << "frame " << n;
        previous = rest[(size_t) (2 * i)];
    }
}

TEST (DelaySmooth, LineHoldsTheLongestTimeAtEachRate)
{
    struct Case { double rate; int maxSamples; int length; };
    const Case cases[] = { { 48000.0, 144000, 144001 }, { 44100.0, 132300, 132301 } };

    for (const auto& c : cases)
    {
        Delay delay (3.0);
        EXPECT_EQ (delay.getMaxDelaySamples(), 0);

        delay.setFeedback (0.0f);
        delay.prepare ({ c.rate, 512, 2 });
        EXPECT_EQ (delay.getMaxDelaySamples(), c.maxSamples);
        EXPECT_EQ (delay.getLength(), c.length);

        // Longer times are held to the line.
        delay.setPendingDelay (10 * c.maxSamples);
        processSilence (delay, 1);
        EXPECT_EQ (delay.getDelay (0), c.maxSamples);
        delay.reset();

        std::vector<float> data ((size_t) (c.maxSamples + 10) * 2, 0.0f);
        data[0] = 1.0f;
        processFrames (delay, data, 512);

        for (int n = 0; n < c.maxSamples + 10; ++n)
            ASSERT_EQ (data[(size_t) (2 * n)], n == c.maxSamples ? 1.0f : 0.0f) << n;
    }
}

TEST (DelaySmooth, NegativeTimeIsHeldAtZero)
{
    Delay delay;
    delay.prepare (spec);
    delay.setPendingDelay (-5);
    processSilence (delay, 1);
    EXPECT_EQ (delay.getDelay (0), 0);
}

TEST (DelaySmooth, FeedbackAboveOneIsHeldAtOne)
{
    Delay delay;
    settle (delay, 4, 3.0f);

    std::vector<float> data (2 * 500, 0.0f);
    data[0] = 1.0f;
    processFrames (delay, data);

    for (auto v : data)
        ASSERT_LE (std::abs (v), 1.0f);
}

TEST (DelaySmooth, ResetClearsTheLineButKeepsTapsAndPendingTime)
{
    Delay delay;
    delay.setFeedback (0.5f);
    delay.prepare (spec);
    delay.setPendingDelay (50);

    std::vector<float> loud (2 * 256, 0.9f);
    processFrames (delay, loud);
    delay.setPendingDelay (80);   // waits: the first fade is still running
    ASSERT_EQ (delay.getDelay (0), 50);
    ASSERT_LT (delay.getCrossfade (0), 1.0f);

    delay.reset();
    EXPECT_EQ (delay.getDelay (0), 50);
    EXPECT_EQ (delay.getCrossfade (0), 1.0f);
    EXPECT_EQ (delay.getCrossfade (1), 1.0f);
    EXPECT_TRUE (delay.isPending());

    std::vector<float> silence (2 * 128, 0.0f);
    processFrames (delay, silence);

    for (auto v : silence)
        ASSERT_EQ (v, 0.0f);

    // The fade had ended with the reset, so the waiting time comes in at this block's end.
    EXPECT_EQ (delay.getDelay (0), 80);
    EXPECT_FALSE (delay.isPending());
}

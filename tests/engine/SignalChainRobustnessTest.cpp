#include "ChainFixture.h"

#include <limits>
#include <string>

using namespace ChainTest;

namespace
{
    // Every section running at once, on top of the defaults.
    Settings everySectionOn()
    {
        return { { "Grit", 100.0f }, { "Comp", 60.0f }, { "ModPower", 1.0f }, { "DelayPower", 1.0f },
                 { "DelayFeedback", 60.0f }, { "DelayMix", 50.0f }, { "ReverbPower", 1.0f }, { "ReverbMix", 50.0f } };
    }

    float peakOf (const juce::AudioBuffer<float>& buffer, int start, int length)
    {
        float peak = 0.0f;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            peak = juce::jmax (peak, buffer.getMagnitude (c, start, length));
        return peak;
    }

    bool finiteIn (const juce::AudioBuffer<float>& buffer, int start, int length)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = start; i < start + length; ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;
        return true;
    }
}

//==============================================================================
// The Grit oversampler's low-pass once lay beyond the oversampled Nyquist below 10 kHz, which
// made the whole output non-finite even with Grit at 0.
TEST (SignalChainRates, OutputIsFiniteAndBoundedAtEveryHostRate)
{
    const double rates[] { 8000, 9600, 11025, 16000, 22050, 44100, 96000, 192000 };
    const std::pair<const char*, Settings> settings[] { { "defaults", {} }, { "every section on", everySectionOn() } };

    for (double rate : rates)
        for (const auto& [name, setting] : settings)
        {
            SCOPED_TRACE (std::to_string ((int) rate) + " Hz, " + name);
            ChainRig rig (setting, maximumBlock, juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), rate);
            ASSERT_TRUE (rig.isReady());

            const auto input = noise (2, (int) rate, 0.5f);
            const auto out = rig.run (input);

            ASSERT_TRUE (allFinite (out));
            EXPECT_LT (peakOf (out, 0, out.getNumSamples()), 8.0f);
            EXPECT_GT (peakOf (out, out.getNumSamples() / 2, out.getNumSamples() / 2), 0.01f);
        }
}

//==============================================================================
// A faulty plug-in before ours may send NaN or infinity, for one sample or a whole block. From
// the next block on the output is finite again and carries the signal as before.
TEST (SignalChainInput, NonFiniteInputIsSilenceSoTheNextBlockIsFiniteAgain)
{
    constexpr int blocks = 40, badBlock = 10;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    struct Case { const char* name; float value; bool wholeBlock; };
    const Case cases[] { { "NaN sample", nan, false }, { "+inf sample", inf, false }, { "-inf sample", -inf, false },
                         { "NaN block", nan, true }, { "+inf block", inf, true }, { "-inf block", -inf, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ChainRig rig (everySectionOn());
        ASSERT_TRUE (rig.isReady());

        auto input = noise (2, blocks * maximumBlock, 0.25f);
        const auto start = badBlock * maximumBlock;

        // One sample of the left channel, or the whole block in both.
        for (int ch = 0; ch < (c.wholeBlock ? 2 : 1); ++ch)
            for (int i = c.wholeBlock ? 0 : 100; i < (c.wholeBlock ? maximumBlock : 101); ++i)
                input.setSample (ch, start + i, c.value);

        const auto out = rig.run (input);

        EXPECT_TRUE (finiteIn (out, 0, start));

        // The block that brought the bad values is finite as well: the power crossfade's dry
        // term takes them as silence too.
        EXPECT_TRUE (finiteIn (out, start, maximumBlock)) << "the block with the bad input";

        for (int b = badBlock + 1; b < blocks; ++b)
        {
            const auto from = b * maximumBlock;
            ASSERT_TRUE (finiteIn (out, from, maximumBlock)) << "block " << b;
            EXPECT_LT (peakOf (out, from, maximumBlock), 8.0f) << "block " << b;
        }

        EXPECT_GT (peakOf (out, (blocks - 5) * maximumBlock, 5 * maximumBlock), 0.01f);
    }
}

// Switched off, the processor passes its input through: finite samples exactly as they came,
// NaN and infinity as silence.
TEST (SignalChainInput, SwitchedOffNonFiniteInputStillComesOutAsSilence)
{
    ChainRig rig (everySectionOn());
    ASSERT_TRUE (rig.isReady());
    rig.set ("power", 0.0f);
    rig.runSilence (maximumBlock * 8);

    auto input = noise (2, 4 * maximumBlock, 0.25f);
    input.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    input.setSample (1, maximumBlock + 7, -std::numeric_limits<float>::infinity());
    for (int i = 0; i < maximumBlock; ++i)
        input.setSample (1, 2 * maximumBlock + i, std::numeric_limits<float>::infinity());

    const auto out = rig.run (input);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            const auto in = input.getSample (c, i);
            ASSERT_EQ (out.getSample (c, i), std::isfinite (in) ? in : 0.0f) << "channel " << c << " sample " << i;
        }
}

// The chorus line's length follows the host's maximum block size. Its read between the line's
// last frame and its first must not depend on that length, so instances prepared for small and
// large blocks sound the same to within the read position's float rounding.
TEST (SignalChainModulation, OutputDoesNotDependOnThePreparedBlockSize)
{
    constexpr int hostBlock = 64;
    const auto settings = with (everySectionOn(), { { "ModMode", 0.0f }, { "ModDepth", 10.0f }, { "ModRate", 3.0f } });
    const auto input = noise (2, (int) sampleRate, 0.25f);
    juce::AudioBuffer<float> first;

    for (const int prepared : { 64, 512, 8192 })
    {
        SCOPED_TRACE ("prepared for " + std::to_string (prepared) + " frames");
        ChainRig rig (settings, prepared);
        ASSERT_TRUE (rig.isReady());

        // The same start for every instance, however long each waited for its response.
        rig.get().reset();
        rig.runSilence (2 * (int) sampleRate);
        const auto out = rig.run (input, hostBlock);
        ASSERT_TRUE (finiteIn (out, 0, out.getNumSamples()));

        if (first.getNumSamples() == 0)
        {
            first = out;
            EXPECT_GT (peakOf (out, 0, out.getNumSamples()), 0.01f);
            continue;
        }

        float largest = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (out.getSample (c, i) - first.getSample (c, i)));

        EXPECT_LE (largest, 1.0e-5f);
    }
}

// The reverb runs fully wet inside the chain: every prepare sets its product settings again,
// after the new rate, whatever it held before.
TEST (SignalChainReverb, PrepareSetsTheProductSettingsAfterTheRateAndKeepsTheRoomSize)
{
    LutoraSignalChain chain;
    chain.prepare (48000.0, 256);

    auto& reverb = chain.getReverb();
    reverb.setParameters ({ 0.25f, 0.1f, 0.33f, 0.4f, 0.5f, 0.0f });
    chain.prepare (96000.0, 256);

    const auto p = reverb.getParameters();
    EXPECT_FLOAT_EQ (p.roomSize, 0.25f);
    EXPECT_FLOAT_EQ (p.damping, 0.73f);
    EXPECT_FLOAT_EQ (p.wetLevel, 1.0f);
    EXPECT_FLOAT_EQ (p.dryLevel, 0.0f);
    EXPECT_FLOAT_EQ (p.width, 1.0f);
    EXPECT_FLOAT_EQ (p.freezeMode, 0.0f);
    EXPECT_EQ (reverb.getCombSize (0, 0), 96000 * 1116 / 44100);
}

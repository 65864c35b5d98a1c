// The whole processor on the audio thread: no allocation in steady state while every control
// moves, and no subnormal number in the silence after loud input.
#include "EngineFixtures.h"
#include "support/AllocationCounter.h"
#include "support/MessagePump.h"

#include "engine/LutoraParameters.h"

#include <cmath>
#include <limits>

using namespace EngineTest;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    bool isSubnormal (float v)
    {
        return std::fpclassify (v) == FP_SUBNORMAL;
    }

    struct RealTime : ::testing::Test
    {
        TemporaryHome home;
        LutoraAudioProcessor processor;
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer { 2, blockSize };
        juce::Random random { 7 };

        void SetUp() override
        {
            prepare (processor, rate, blockSize);
            settle();
        }

        void fillNoise (float amplitude)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
        }

        // One block of noise through the processor; the allocations made inside processBlock.
        std::size_t processCounting()
        {
            fillNoise (0.5f);
            ScopedAllocationCounter counter;
            processor.processBlock (buffer, midi);
            return counter.count();
        }

        // Blocks with the message loop running until the first response plays and every
        // stage has met its targets: what a host has done long before steady state.
        void settle()
        {
            for (int b = 0; b < 400 || processor.getSignalChain().getMicSection().getNumLoads() == 0; ++b)
            {
                MessagePump::dispatchPending();
                fillNoise (0.5f);
                processor.processBlock (buffer, midi);
                if (b % 20 == 0)
                    juce::Thread::sleep (1);   // the convolution builds its engines in the background
                ASSERT_LT (b, 20000) << "no impulse response arrived";
            }
        }

        bool outputIsFinite() const
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        return false;
            return true;
        }
    };
}

TEST_F (RealTime, ProcessBlockAllocatesNothingWhileEveryParameterIsAutomatedBetweenBlocks)
{
    // The automation runs the mapping on this (the message) thread, which builds filter designs
    // and asks for new impulse responses; only processBlock itself is counted.
    const auto parameters = processor.getParameters();
    ASSERT_EQ ((int) parameters.size(), LutoraParameters::numParameters);

    const auto loadsBefore = processor.getSignalChain().getMicSection().getNumLoads();
    std::size_t total = 0;

    for (int b = 0; b < 1500; ++b)
    {
        for (int i = 0; i < parameters.size(); ++i)
        {
            auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
            ASSERT_NE (p, nullptr);

            // Power stays on for three quarters of the time, so the power-off path and both
            // fades run too.
            const auto value = p->paramID == CA::PluginProcessor::powerParameterID
                                 ? ((b / 40) % 4 == 3 ? 0.0f : 1.0f)
                                 : (float) std::fmod (0.137 * b + 0.291 * i, 1.0);
            p->setValueNotifyingHost (value);
        }

        MessagePump::dispatchPending();

        const auto allocations = processCounting();
        total += allocations;
        ASSERT_EQ (allocations, 0u) << "block " << b;
        ASSERT_TRUE (outputIsFinite()) << "block " << b;
    }

    EXPECT_EQ (total, 0u);
    // The changing microphone selection did reach the audio thread as new responses.
    EXPECT_GT (processor.getSignalChain().getMicSection().getNumLoads(), loadsBefore);
}

TEST_F (RealTime, MicPositionChange_NoBlockAllocatesAndOneTakesTheNewResponse)
{
    // The copy the convolution takes over is made with the response on the message thread; the
    // block that hands it over only moves it. (Its storage would come from std::malloc, which
    // the operator-new counter does not see; the real-time sanitizer tree runs this test with
    // processBlock declared non-blocking and no exception, and sees every malloc.)
    auto& section = processor.getSignalChain().getMicSection();

    for (const auto position : { 0.5f, -0.2f, 0.9f })
    {
        const auto rebuildsBefore = section.getNumRebuilds();
        const auto loadsBefore = section.getNumLoads();
        setPlain (processor, "MicPos", position);

        MessagePump::dispatchPending();
        ASSERT_EQ (section.getNumRebuilds(), rebuildsBefore + 1) << "position " << position;

        int loadingBlocks = 0;

        // Long enough for the background loader to build the engine and the crossfade to end.
        for (int b = 0; b < 600; ++b)
        {
            const auto loadsAtStart = section.getNumLoads();
            ASSERT_EQ (processCounting(), 0u) << "position " << position << ", block " << b;

            if (section.getNumLoads() != loadsAtStart)
                ++loadingBlocks;

            if (b % 20 == 0)
                juce::Thread::sleep (1);
        }

        EXPECT_EQ (loadingBlocks, 1) << "position " << position;
        EXPECT_EQ (section.getNumLoads(), loadsBefore + 1) << "position " << position;
    }
}

namespace
{
    // Clears flush-to-zero and denormals-are-zero for a scope, so the blocks must keep their own
    // states out of the subnormal range, as they must in a host that does not set the flags.
    class ScopedDenormalsAllowed
    {
    public:
        ScopedDenormalsAllowed() : wereDisabled (juce::FloatVectorOperations::areDenormalsDisabled())
        {
            juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);
        }

        ~ScopedDenormalsAllowed()   { juce::FloatVectorOperations::disableDenormalisedNumberSupport (wereDisabled); }

    private:
        bool wereDisabled;
    };

    enum class Path { processor, chainWithoutFlushToZero };

    struct SilenceCase
    {
        const char* name;
        Path path;
        bool reverb;
        float grit, delayFeedback;   // percent
        bool tailEndsAtZero;
    };
}

class SilenceAfterLoudInput : public RealTime,
                              public ::testing::WithParamInterface<SilenceCase>
{
};

TEST_P (SilenceAfterLoudInput, NoOutputSampleOrMeterIsEverSubnormal)
{
    // Modulation, delay and compressor always on, so every recursive state has a tail to decay.
    const auto& setting = GetParam();
    for (const auto& [id, value] : { std::pair<const char*, float> { "ModPower", 1.0f }, { "DelayPower", 1.0f },
                                     { "ReverbPower", setting.reverb ? 1.0f : 0.0f }, { "Grit", setting.grit }, { "Comp", 100.0f },
                                     { "DelayFeedback", setting.delayFeedback }, { "DelayMix", 50.0f },
                                     { "ReverbDecay", 95.0f }, { "ReverbMix", 60.0f },
                                     { "DelaySync", 0.0f }, { "DelayTime", 180.0f } })
        setPlain (processor, id, value);

    auto& chain = processor.getSignalChain();
    const auto path = setting.path;

    const auto run = [&]
    {
        if (path == Path::processor)
        {
            processor.processBlock (buffer, midi);
            return;
        }

        ScopedDenormalsAllowed denormalsAllowed;
        juce::dsp::AudioBlock<float> block (buffer);
        chain.process (block, 2);
    };

    // Two seconds of loud noise.
    for (int b = 0; b < (int) (2.0 * rate) / blockSize; ++b)
    {
        MessagePump::dispatchPending();
        fillNoise (1.0f);
        run();
    }

    const auto silentBlocks = (int) (10.0 * rate) / blockSize;
    float lastPeak = 0.0f;
    int zeroFrom = 0;

    for (int b = 0; b < silentBlocks; ++b)
    {
        buffer.clear();
        run();

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto v = buffer.getSample (c, i);
                ASSERT_TRUE (std::isfinite (v)) << "silent block " << b;
                ASSERT_FALSE (isSubnormal (v)) << "silent block " << b << ", channel " << c << ", sample " << i << ": " << v;
            }

            for (const auto level : { chain.getInputLevel (c), chain.getOutputLevel (c), chain.getCompressorGain (c) })
                ASSERT_FALSE (isSubnormal (level)) << "meter in silent block " << b << ": " << level;
        }

        lastPeak = buffer.getMagnitude (0, blockSize);
        if (lastPeak != 0.0f)
            zeroFrom = b + 1;
    }

    // The tail ends at exactly zero or settles at a floor of normal numbers (the reverb's
    // rounding and the Grit shaper leave one far below hearing); only the subnormal range in
    // between is not fine. Without them the tail has passed the whole range down to zero.
    EXPECT_TRUE (lastPeak == 0.0f || lastPeak >= std::numeric_limits<float>::min()) << lastPeak;
    if (setting.tailEndsAtZero)
        EXPECT_LT (zeroFrom, silentBlocks) << "the tail never reached zero";
    RecordProperty ("lastPeak", juce::String (lastPeak).toStdString());
    RecordProperty ("zeroFromBlock", zeroFrom);
}

INSTANTIATE_TEST_SUITE_P (Paths, SilenceAfterLoudInput,
                          ::testing::Values (SilenceCase { "EverySectionOnThroughTheProcessor", Path::processor, true, 100.0f, 70.0f, false },
                                             SilenceCase { "EverySectionOnChainWithoutFlushToZero", Path::chainWithoutFlushToZero, true, 100.0f, 70.0f, false },
                                             SilenceCase { "DecayingToZeroThroughTheProcessor", Path::processor, false, 0.0f, 30.0f, true },
                                             SilenceCase { "DecayingToZeroChainWithoutFlushToZero", Path::chainWithoutFlushToZero, false, 0.0f, 30.0f, true }),
                          [] (const ::testing::TestParamInfo<SilenceCase>& c) { return std::string (c.param.name); });

/*
 * Tests the audio block path of a processor whose power switch crossfades between the dry input
 * and a chain that triples the signal. The ramp lasts floor(sampleRate × 0.05) frames, and host
 * blocks longer than the prepared size run through the chain in prepared-size slices. Each test
 * prepares a CountingProcessor, feeds it constant buffers and reads the per-frame crossfade gain
 * back with gainsOf. The tests also cover when the chain is skipped, bypass and mono-to-stereo
 * copying, short or empty buffers, allocation during processing, the stall flag and the parameter
 * resend on prepare.
 */
#include "tests/engine/EngineFixtures.h"
#include "support/AllocationCounter.h"

#include "engine/LutoraParameters.h"

using namespace EngineTest;

namespace
{
    // Output = 1 + 2g for a dry input of 1 and a chain that triples: the crossfade gain per frame.
    std::vector<float> gainsOf (const juce::AudioBuffer<float>& buffer, int channel = 0)
    {
        // The formula only inverts correctly for buffers filled with 1.0. For example, an output
        // sample of 2.0 gives (2 - 1) / 2 = 0.5.
        std::vector<float> gains;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            gains.push_back ((buffer.getSample (channel, i) - 1.0f) / 2.0f);
        return gains;
    }

    // Each test gets its own TemporaryHome and an empty MidiBuffer, and the same MidiBuffer is
    // passed to every processBlock call.
    struct ProcessorBlock : ::testing::Test
    {
        TemporaryHome home;
        juce::MidiBuffer midi;
    };
}

TEST_F (ProcessorBlock, PowerOff_FadesLinearlyOverFloorOfFiftyMillisecondsThenStopsTheChain)
{
    CountingProcessor processor;
    prepare (processor, 48000.0, 512);
    // Power is switched off after prepare, so the change counts as a transition and fades; the
    // test at PowerSwitchedBeforeFirstPrepare shows the opposite case.
    parameter (processor, "power").setValueNotifyingHost (0.0f);

    // At 512 frames a block, the 2400-frame ramp takes 4.6875 blocks. Five blocks give 2560
    // frames: the whole ramp plus 160 frames at gain 0.
    const int fadeFrames = 2400;   // floor(48000 x 0.05)
    std::vector<float> gains;

    for (int block = 0; block < 5; ++block)
    {
        auto buffer = constantBuffer (2, 512, 1.0f);
        processor.processBlock (buffer, midi);
        auto g = gainsOf (buffer);
        gains.insert (gains.end(), g.begin(), g.end());

        // The same gain is applied to both channels on every frame.
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
    }

    // The ramp is linear and has already taken one step on the first frame. Frame 0 is 1 - 1/2400,
    // and frame 2399 lands on exactly 0.
    for (int k = 0; k < fadeFrames; ++k)
        ASSERT_NEAR (gains[static_cast<size_t> (k)], 1.0f - static_cast<float> (k + 1) / fadeFrames, 2e-4f) << "frame " << k;

    // At gain 0 the output equals the dry input of 1.0, so the derived gain is exactly zero.
    for (size_t k = fadeFrames; k < gains.size(); ++k)
        ASSERT_EQ (gains[k], 0.0f) << "frame " << k;

    // The fifth block covers frames 2048 to 2559 and contains the ramp's end at frame 2399, so the
    // chain still runs there.
    EXPECT_EQ (processor.calls, 5);   // the block in which the fade ends still runs the chain

    // This block lies wholly in the off state, so the chain is skipped and 0.25 passes through
    // unchanged.
    auto after = constantBuffer (2, 512, 0.25f);
    processor.processBlock (after, midi);
    EXPECT_EQ (processor.calls, 5);
    EXPECT_EQ (after.getSample (0, 100), 0.25f);
    EXPECT_EQ (after.getSample (1, 511), 0.25f);
}

TEST_F (ProcessorBlock, PowerOn_FadesInFromTheDrySignal)
{
    CountingProcessor processor;
    // Power is off before prepare, so prepare starts in the off state with no pending fade and
    // makes no chain call.
    parameter (processor, "power").setValueNotifyingHost (0.0f);
    prepare (processor, 44100.0, 4096);
    EXPECT_EQ (processor.calls, 0);

    // Switching power on after prepare starts a fade in from the dry signal.
    parameter (processor, "power").setValueNotifyingHost (1.0f);
    auto buffer = constantBuffer (2, 4096, 1.0f);
    processor.processBlock (buffer, midi);

    const auto gains = gainsOf (buffer);
    const int fadeFrames = 2205;   // floor(44100 x 0.05)
    EXPECT_NEAR (gains[0], 1.0f / fadeFrames, 1e-6f);
    // Frame 1102 has taken 1103 steps: 1103 / 2205 ≈ 0.5002.
    EXPECT_NEAR (gains[1102], 1103.0f / fadeFrames, 2e-4f);
    // Frame 2204 reaches gain 1 exactly, and the rest of the 4096-frame block stays there.
    EXPECT_EQ (gains[fadeFrames - 1], 1.0f);
    EXPECT_EQ (gains[4095], 1.0f);
}

// Power is switched before the first prepare, so the processor simply starts off. The chain never
// runs and the 0.5 input is left as it was.
TEST_F (ProcessorBlock, PowerSwitchedBeforeFirstPrepare_TakesEffectWithoutFade)
{
    CountingProcessor processor;
    parameter (processor, "power").setValueNotifyingHost (0.0f);
    prepare (processor, 48000.0, 256);

    auto buffer = constantBuffer (2, 256, 0.5f);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.calls, 0);
    EXPECT_EQ (buffer.getSample (0, 0), 0.5f);
    EXPECT_EQ (buffer.getSample (1, 255), 0.5f);
}

TEST_F (ProcessorBlock, ReversalMidFade_TurnsBackFromTheCurrentGain)
{
    CountingProcessor processor;
    // A 1200-frame block is half of the 2400-frame ramp, so the first block ends at gain 1 -
    // 1200/2400 = 0.5.
    prepare (processor, 48000.0, 1200);
    parameter (processor, "power").setValueNotifyingHost (0.0f);

    auto first = constantBuffer (2, 1200, 1.0f);
    processor.processBlock (first, midi);
    const auto reached = gainsOf (first).back();
    EXPECT_NEAR (reached, 0.5f, 2e-4f);

    // Power is reversed while the gain sits at 0.5; the ramp turns around from there instead of
    // restarting from 0.
    parameter (processor, "power").setValueNotifyingHost (1.0f);
    auto second = constantBuffer (2, 1200, 1.0f);
    processor.processBlock (second, midi);

    // A full ramp length from 0.5 towards 1: half the distance after 1200 of 2400 frames.
    const auto gains = gainsOf (second);
    // The step is 0.5/2400 ≈ 0.000208 per frame, so frame 0 is about 0.50021 and 1200 frames later
    // the gain is 0.5 + 1200 × 0.5/2400 = 0.75.
    EXPECT_NEAR (gains[0], reached + 0.5f / 2400.0f, 2e-4f);
    EXPECT_NEAR (gains.back(), 0.75f, 2e-4f);
}

TEST_F (ProcessorBlock, WithoutPowerParameter_ChainRunsAtFullGainForEveryBlock)
{
    // Passing false builds the processor without a power parameter, which leaves one parameter in
    // total.
    CountingProcessor processor (false);
    EXPECT_EQ (processor.valueTreeState.getParameter ("power"), nullptr);
    EXPECT_EQ (processor.getParameters().size(), 1);

    prepare (processor, 48000.0, 128);
    for (int block = 0; block < 3; ++block)
    {
        auto buffer = constantBuffer (2, 128, 1.0f);
        processor.processBlock (buffer, midi);
        // With no power parameter the gain is fixed at 1. Every block, including the first, comes
        // out at three times the input.
        EXPECT_EQ (buffer.getSample (0, 0), 3.0f);
        EXPECT_EQ (buffer.getSample (1, 127), 3.0f);
    }

    EXPECT_EQ (processor.calls, 3);
}

TEST_F (ProcessorBlock, MonoToStereo_FeedsChannelZeroIntoTheSecondOutputBeforeTheChain)
{
    // The bus layout is mono in and stereo out.
    CountingProcessor processor (true, buses (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo()));
    prepare (processor, 48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, static_cast<float> (i) / 64.0f);
        // Channel 1 is filled with 7.0 that must not survive. Channel 0 is copied over it before
        // the chain, so the chain sees equal channels, and channel 1 ends as 3 × (i / 64), never
        // 21.
        buffer.setSample (1, i, 7.0f);
    }

    processor.processBlock (buffer, midi);

    ASSERT_EQ (processor.calls, 1);
    EXPECT_TRUE (processor.channelsEqualOnEntry[0]);
    for (int i = 0; i < 64; ++i)
        EXPECT_FLOAT_EQ (buffer.getSample (1, i), 3.0f * static_cast<float> (i) / 64.0f);
}

TEST_F (ProcessorBlock, Bypassed_CopiesChannelZeroAndDoesNothingElse)
{
    CountingProcessor processor (true, buses (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo()));
    prepare (processor, 48000.0, 64);
    // lastTicks is read before the bypass call so the test can confirm that bypass leaves it
    // alone; the stall test relies on this.
    const auto ticksBefore = processor.lastTicks();

    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, 0.25f);
        buffer.setSample (1, i, -1.0f);
    }

    // The bypass path only copies channel 0 into channel 1: the chain is not called and the tick
    // stamp is not updated.
    processor.processBlockBypassed (buffer, midi);

    EXPECT_EQ (processor.calls, 0);
    EXPECT_EQ (processor.lastTicks(), ticksBefore);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), 0.25f);
        EXPECT_EQ (buffer.getSample (1, i), 0.25f);
    }
}

TEST_F (ProcessorBlock, HostBlockLongerThanPrepared_RunsInSlicesAndKeepsTheFadeContinuous)
{
    CountingProcessor processor;
    prepare (processor, 48000.0, 64);
    parameter (processor, "power").setValueNotifyingHost (0.0f);

    auto buffer = constantBuffer (2, 200, 1.0f);
    // The 200-frame host block is larger than the 64 prepared, so it runs as slices of 64 + 64 +
    // 64 + 8 = 200, one chain call each.
    processor.processBlock (buffer, midi);

    ASSERT_EQ (processor.calls, 4);
    EXPECT_EQ (processor.sliceLengths[0], 64);
    EXPECT_EQ (processor.sliceLengths[1], 64);
    EXPECT_EQ (processor.sliceLengths[2], 64);
    EXPECT_EQ (processor.sliceLengths[3], 8);

    const auto gains = gainsOf (buffer);
    // The ramp carries across slice boundaries. Frame 64 continues from frame 63 with gain 1 -
    // 65/2400, rather than starting a new ramp.
    for (int k = 0; k < 200; ++k)
        ASSERT_NEAR (gains[static_cast<size_t> (k)], 1.0f - static_cast<float> (k + 1) / 2400.0f, 1e-4f) << "frame " << k;
}

TEST_F (ProcessorBlock, LargerSecondPrepare_ProcessesTheLargerBlockInOnePiece)
{
    CountingProcessor processor;
    prepare (processor, 48000.0, 64);
    // The second prepare replaces the slice limit with 1024, so a 1024-frame block needs no
    // slicing.
    prepare (processor, 48000.0, 1024);

    auto buffer = constantBuffer (2, 1024, 1.0f);
    processor.processBlock (buffer, midi);

    ASSERT_EQ (processor.calls, 1);
    EXPECT_EQ (processor.sliceLengths[0], 1024);
    EXPECT_EQ (buffer.getSample (1, 1023), 3.0f);
}

TEST_F (ProcessorBlock, UnpreparedProcessor_PassesAudioThrough)
{
    // Without prepare, processBlock never reaches the chain and the input passes through
    // unchanged.
    CountingProcessor processor;
    auto buffer = constantBuffer (2, 32, 0.5f);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.calls, 0);
    EXPECT_EQ (buffer.getSample (1, 31), 0.5f);
}

TEST_F (ProcessorBlock, LayoutsWithMissingChannels_ProcessOnlyTheChannelsTheBufferHas)
{
    using Set = juce::AudioChannelSet;

    // Each case lists the input and output sets, the number of channels the host buffer really has
    // (which may be fewer than announced), and the expected chain calls.
    struct Case { Set in; Set out; int bufferChannels; int expectedCalls; };

    const Case cases[] {
        { Set::disabled(), Set::stereo(),   2, 1 },
        { Set::stereo(),   Set::disabled(), 2, 1 },
        { Set::mono(),     Set::disabled(), 1, 1 },
        { Set::disabled(), Set::mono(),     1, 1 },
        { Set::disabled(), Set::disabled(), 0, 0 },
        { Set::mono(),     Set::stereo(),   1, 1 },   // a host that hands over fewer channels than it announced
        { Set::stereo(),   Set::stereo(),   0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in.getDescription() + " -> " + c.out.getDescription() + ", buffer channels " + juce::String (c.bufferChannels));

        CountingProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        ASSERT_TRUE (processor.setBusesLayout (layout));
        prepare (processor, 48000.0, 64);

        auto buffer = constantBuffer (c.bufferChannels, 64, 1.0f);
        processor.processBlock (buffer, midi);
        // The bypass call runs on the same, possibly short, buffer. Afterwards every channel
        // present must still hold the chain's 3.0.
        processor.processBlockBypassed (buffer, midi);

        // A zero-channel buffer skips the chain. Otherwise there is one call, and the chain sees
        // the buffer's channel count rather than the layout's.
        EXPECT_EQ (processor.calls, c.expectedCalls);
        if (c.expectedCalls > 0)
        {
            EXPECT_EQ (processor.channelsSeen[0], c.bufferChannels);
        }
        for (int ch = 0; ch < c.bufferChannels; ++ch)
            EXPECT_EQ (buffer.getSample (ch, 63), 3.0f);
    }
}

TEST_F (ProcessorBlock, ProcessBlock_AllocatesNothingDuringAFadeOrWithLongBlocks)
{
    CountingProcessor processor;
    prepare (processor, 48000.0, 256);
    parameter (processor, "power").setValueNotifyingHost (0.0f);

    // The 1000-frame buffer is longer than the 256 prepared, so slicing (256, 256, 256, 232)
    // happens during the power-off fade.
    auto buffer = constantBuffer (2, 1000, 1.0f);
    ScopedAllocationCounter allocations;
    processor.processBlock (buffer, midi);
    processor.processBlock (buffer, midi);
    processor.processBlockBypassed (buffer, midi);
    // The count covers two process calls and one bypass call; none of them may allocate on the
    // heap.
    EXPECT_EQ (allocations.count(), 0u);
}

TEST_F (ProcessorBlock, StallWatch_ReportsWhenNoBlockArrivedForMoreThanAFifthOfASecond)
{
    CountingProcessor processor;
    prepare (processor, 48000.0, 64);

    auto buffer = constantBuffer (2, 64, 1.0f);
    processor.processBlock (buffer, midi);
    // The stall check runs in timerCallback. audioStalled becomes true when no regular
    // processBlock has arrived within the last 0.2 s.
    processor.timerCallback();
    EXPECT_FALSE (processor.audioStalled.load());

    // A bypassed host keeps calling, but only the bypass path: that counts as stalled.
    juce::Thread::sleep (250);
    processor.processBlockBypassed (buffer, midi);
    processor.timerCallback();
    EXPECT_TRUE (processor.audioStalled.load());

    // A regular block refreshes the tick stamp, so the next check clears the flag.
    processor.processBlock (buffer, midi);
    processor.timerCallback();
    EXPECT_FALSE (processor.audioStalled.load());
}

TEST_F (ProcessorBlock, Prepare_ResendsAllFortyOneParametersInTableOrderWithTheirValues)
{
    // RecordingLutoraProcessor collects each reported parameter change as an (id, value) pair in
    // changes.
    RecordingLutoraProcessor processor;
    setPlain (processor, "DelayTime", 1234.0f);
    setPlain (processor, "InLevel", -6.0f);
    // Changes from the setPlain calls are cleared so that only what prepare sends is counted.
    processor.changes.clear();

    prepare (processor, 48000.0, 512);

    ASSERT_EQ (processor.changes.size(), 41u);
    const auto& table = LutoraParameters::table();

    // The entries must follow LutoraParameters::table() row by row, and each value must match the
    // parameter's current plain value.
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ (processor.changes[i].first, juce::String (table[i].id));
        EXPECT_NEAR (processor.changes[i].second, processor.getParameterFloat (table[i].id), 1e-3f) << table[i].id;
    }

    // DelayTime is table row 30 and InLevel is row 0, so the values set before prepare appear in
    // the resend.
    EXPECT_NEAR (processor.changes[30].second, 1234.0f, 1e-3f);
    EXPECT_NEAR (processor.changes[0].second, -6.0f, 1e-3f);
}

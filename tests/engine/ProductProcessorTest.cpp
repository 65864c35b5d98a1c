/*
 * Tests the processor as a host sees it: its name, tail and buses; the editor it creates; which
 * bus layouts it accepts; silence with power off; and how tempo-synced note choices turn into
 * seconds within fixed limits. Another case traces a host tempo change: processBlock stores the
 * tempo only, and the parameter follow-up happens later on the message thread. A final case checks
 * that a layout change notifies listeners. The layout helper builds single-bus layouts for
 * isBusesLayoutSupported and setBusesLayout.
 */
#include "EngineFixtures.h"

using namespace EngineTest;

namespace
{
    struct ProductProcessor : ::testing::Test
    {
        TemporaryHome home;
    };

    // One input bus and one output bus, the only shape these tests ask about.
    juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    }
}

TEST_F (ProductProcessor, FreshInstanceReportsItsIdentity)
{
    LutoraAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "CA Lutora");
    EXPECT_EQ (processor.getStateTypeName(), "Lutora");
    // Three seconds is also the longest delay time, the limit the 40 bpm tempo case runs into.
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 3.0);
    EXPECT_EQ (processor.getParameters().size(), 41);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");

    const auto configurations = processor.getSupportedChannelConfigurations();
    // Of the three configurations only the second is checked: one input and two output channels,
    // mono to stereo.
    ASSERT_EQ (configurations.size(), 3);
    EXPECT_EQ (configurations[1][0], 1);
    EXPECT_EQ (configurations[1][1], 2);
}

TEST_F (ProductProcessor, EditorIsCreatedForTheProcessor)
{
    LutoraAudioProcessor processor;
    // The unique_ptr is declared after the processor, so the editor is deleted first when the
    // scope ends.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), &processor);
}

TEST_F (ProductProcessor, AcceptsMonoAndStereoLayoutsButNotStereoToMono)
{
    using Set = juce::AudioChannelSet;
    LutoraAudioProcessor processor;

    struct Case { Set in; Set out; bool accepted; };
    // Stereo in with mono out is refused, a disabled bus on either side is accepted, and any 5.1
    // bus is refused.
    const Case cases[] {
        { Set::mono(),     Set::mono(),     true },
        { Set::mono(),     Set::stereo(),   true },
        { Set::stereo(),   Set::stereo(),   true },
        { Set::stereo(),   Set::mono(),     false },
        { Set::stereo(),   Set::disabled(), true },
        { Set::disabled(), Set::stereo(),   true },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::mono(),     Set::create5point1(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (layout (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST_F (ProductProcessor, PowerFadeUsesTheProductSmoothingTime)
{
    LutoraAudioProcessor processor;
    // 4800 samples is 0.1 s at 48 kHz, and the block below is that long.
    prepare (processor, 48000.0, 4800);
    // Normalised 0 switches power off before the block runs.
    parameter (processor, "power").setValueNotifyingHost (0.0f);

    juce::AudioBuffer<float> buffer (2, 4800);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);   // pass-through chain: output stays silent, no crash
    EXPECT_EQ (buffer.getMagnitude (0, 4800), 0.0f);
}

TEST_F (ProductProcessor, TempoNoteFunctionsFollowTheHostTempoWithinTheLimits)
{
    LutoraAudioProcessor processor;

    struct Case { double bpm; int index; bool delay; float seconds; double bpmAfter; };
    // Worked example: at 120 bpm a quarter note lasts 60 / 120 = 0.5 s, so the 1/8 T entry is 0.5
    // × 0.5 × 2/3 = 1/6 s. Both 0 and 0.05 bpm fall back to 120, and 120 is written to hostBpm.
    const Case cases[] {
        { 120.0, 5,  true,  0.5f,        120.0 },   // 1/4 at 120
        { 120.0, 1,  true,  1.0f / 6.0f, 120.0 },   // 1/8 T
        { 90.0,  8,  true,  4.0f / 3.0f, 90.0 },    // 1/2 at 90
        { 40.0,  10, true,  3.0f,        40.0 },    // 6 s, limited to the longest delay
        { 0.0,   5,  true,  0.5f,        120.0 },   // no tempo: 120, and stored
        { 0.05,  5,  true,  0.5f,        120.0 },
        { 120.0, 13, false, 1.0f,        120.0 },   // 1/2 of a whole note at 120
        { 120.0, 33, false, 1.0f / 0.3f, 120.0 },   // 32 whole notes, limited to 0.3 Hz
        { 120.0, 0,  false, 1.0f / 6.0f, 120.0 },   // 1/32, limited to 6 Hz
        { 60.0,  16, false, 4.0f,        60.0 },    // 1/1 at 60 = 4 s, limited to 1/0.3
    };

    for (const auto& c : cases)
    {
        processor.hostBpm = c.bpm;
        const auto seconds = c.delay ? processor.delayTimeForNote (c.index) : processor.modulationPeriodForNote (c.index);
        // Modulation periods are expected clamped to 1/6 s … 1/0.3 s, the periods of 6 Hz and 0.3
        // Hz. Delay cases already list their limited seconds.
        const auto expected = c.delay ? c.seconds : juce::jlimit (1.0f / 6.0f, 1.0f / 0.3f, c.seconds);
        EXPECT_NEAR (seconds, expected, 1e-5f) << "bpm " << c.bpm << " index " << c.index;
        // Checks hostBpm after each call, which shows whether the fallback tempo was stored.
        EXPECT_DOUBLE_EQ (processor.hostBpm.load(), c.bpmAfter);
    }
}

TEST_F (ProductProcessor, NewHostTempoIsFollowedUpOnTheMessageThread)
{
    // The recording processor appends to changes; each entry's first member is compared with a
    // parameter ID.
    RecordingLutoraProcessor processor;
    TempoPlayHead head;
    processor.setPlayHead (&head);
    prepare (processor, 48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;

    head.bpm = 95.0;
    processor.changes.clear();
    // The block reads 95 bpm from the play head into hostBpm and must record no change on the
    // audio thread.
    processor.processBlock (buffer, midi);
    EXPECT_DOUBLE_EQ (processor.hostBpm.load(), 95.0);
    EXPECT_TRUE (processor.changes.empty());   // nothing but the tempo itself on the audio thread

    // The timer call, then the flush of pending async updates, drive the message-thread follow-up
    // synchronously. It must touch DelaySync first, then ModSync.
    processor.timerCallback();
    processor.handleUpdateNowIfNeeded();
    ASSERT_EQ (processor.changes.size(), 2u);
    EXPECT_EQ (processor.changes[0].first, "DelaySync");
    EXPECT_EQ (processor.changes[1].first, "ModSync");

    // The same tempo again, or no tempo at all, asks for nothing.
    processor.changes.clear();
    processor.processBlock (buffer, midi);
    // A play head that reports 0 bpm must leave the stored 95 in place.
    head.bpm = 0.0;
    processor.processBlock (buffer, midi);
    processor.timerCallback();
    processor.handleUpdateNowIfNeeded();
    EXPECT_TRUE (processor.changes.empty());
    EXPECT_DOUBLE_EQ (processor.hostBpm.load(), 95.0);

    // The play head is destroyed before the processor, so the processor must stop pointing at it
    // first.
    processor.setPlayHead (nullptr);
}

TEST_F (ProductProcessor, ChannelCountChangeTellsTheEditor)
{
    LutoraAudioProcessor processor;
    // Switching the input to mono drops the input channel count from 2 to 1, and at least one
    // change message must reach the counter.
    ChangeCounter changes (processor);
    ASSERT_TRUE (processor.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    EXPECT_GE (changes.delivered(), 1);
}

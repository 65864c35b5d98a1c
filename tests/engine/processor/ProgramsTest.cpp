/*
 * Tests how LutoraAudioProcessor exposes programs in each plugin format. VST3 offers 128 numbered
 * programs that load preset files mapped through the program-change settings. Other formats offer
 * one "Default" program followed by any factory presets. The fixture writes preset files as the
 * state XML of a separate processor, with a chosen tag, a version attribute and lastUIWidth 777,
 * so a loaded preset is visible in both parameters and state properties. Each test also checks
 * whether a selection loads, resets or only moves the current index, how many change notifications
 * are delivered, and on which thread a selection made off the message thread takes effect.
 */
#include "tests/engine/EngineFixtures.h"

#include <thread>

using namespace EngineTest;

namespace
{
    struct Programs : ::testing::Test
    {
        TemporaryHome home;

        // A preset file as the preset bar writes it: the state document of a processor.
        juce::File writePreset (const juce::String& name, float grit, const juce::String& tag = "Lutora")
        {
            LutoraAudioProcessor source;
            setPlain (source, "Grit", grit);
            // 777 differs from the 1200 that the loading test sets on its own processor, so
            // replacing the whole state shows in this property.
            source.valueTreeState.state.setProperty ("lastUIWidth", 777, nullptr);
            auto xml = source.createStateXml();
            xml->setTagName (tag);
            xml->setAttribute ("version", "1.0.3");

            auto file = home.documents().getChildFile (name + ".xml");
            EXPECT_TRUE (xml->writeTo (file));
            return file;
        }
    };
}

TEST_F (Programs, Vst3ReportsOneHundredTwentyEightNumberedPrograms)
{
    ScopedWrapperType vst3 (juce::AudioProcessor::wrapperType_VST3);
    LutoraAudioProcessor processor;

    EXPECT_EQ (processor.getNumPrograms(), 128);
    // Names use the index itself, so index 5 is "Program 5" and the last index, 127, is "Program
    // 127".
    EXPECT_EQ (processor.getProgramName (5), "Program 5");
    EXPECT_EQ (processor.getProgramName (127), "Program 127");
}

TEST_F (Programs, OtherFormatsReportOneDefaultProgram)
{
    for (auto type : { juce::AudioProcessor::wrapperType_VST, juce::AudioProcessor::wrapperType_AAX,
                       juce::AudioProcessor::wrapperType_Undefined })
    {
        ScopedWrapperType format (type);
        LutoraAudioProcessor processor;
        EXPECT_EQ (processor.getNumPrograms(), 1);
        EXPECT_EQ (processor.getProgramName (0), "Default");
        // Index 3 is out of range for a single program and still answers "Default".
        EXPECT_EQ (processor.getProgramName (3), "Default");
    }
}

TEST_F (Programs, Vst2SelectionOfAnotherProgramResetsParametersAndTheSameOneDoesNothing)
{
    ScopedWrapperType vst2 (juce::AudioProcessor::wrapperType_VST);
    LutoraAudioProcessor processor;
    setPlain (processor, "Grit", 80.0f);

    // Selecting the program that is already current, 0, changes nothing, and Grit keeps 80.
    processor.setCurrentProgram (0);
    EXPECT_NEAR (processor.getParameterFloat ("Grit"), 80.0f, 1e-6f);

    processor.setCurrentProgram (2);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    // Selecting another program resets the parameters. Grit returns to 10, the value a new
    // processor reads in the other tests.
    EXPECT_NEAR (processor.getParameterFloat ("Grit"), 10.0f, 1e-6f);
}

TEST_F (Programs, Vst3SelectionWithoutMappingOnlyMovesTheCurrentProgram)
{
    ScopedWrapperType vst3 (juce::AudioProcessor::wrapperType_VST3);
    LutoraAudioProcessor processor;
    setPlain (processor, "Grit", 80.0f);
    ChangeCounter changes (processor);

    // No path is mapped to 3, so the index moves but the state stays as it was and no change is
    // delivered.
    processor.setCurrentProgram (3);

    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_NEAR (processor.getParameterFloat ("Grit"), 80.0f, 1e-6f);
    EXPECT_EQ (changes.delivered(), 0);
}

TEST_F (Programs, Vst3SelectionLoadsTheMappedPresetExactlyOnce)
{
    ScopedWrapperType vst3 (juce::AudioProcessor::wrapperType_VST3);
    const auto preset = writePreset ("warm", 55.0f);

    LutoraAudioProcessor processor;
    processor.setProgramChangePath (3, preset.getFullPathName());
    // 1200 is set before the load so the test can see the preset's 777 replace it.
    processor.valueTreeState.state.setProperty ("lastUIWidth", 1200, nullptr);
    ChangeCounter changes (processor);

    processor.setCurrentProgram (3);

    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_NEAR (processor.getParameterFloat ("Grit"), 55.0f, 1e-6f);
    // The loaded state records the preset's full path as CurrentPreset and takes the version
    // attribute from the file.
    EXPECT_EQ (processor.valueTreeState.state["CurrentPreset"].toString(), preset.getFullPathName());
    EXPECT_EQ (processor.valueTreeState.state["version"].toString(), "1.0.3");
    EXPECT_EQ (static_cast<int> (processor.valueTreeState.state["lastUIWidth"]), 777);   // the preset's own size
    EXPECT_EQ (changes.delivered(), 1);

    // Selecting it again must not load it a second time.
    setPlain (processor, "Grit", 20.0f);
    // Program 3 is already current, so choosing it again returns without reading the file, and the
    // manual Grit of 20 survives.
    processor.setCurrentProgram (3);
    EXPECT_NEAR (processor.getParameterFloat ("Grit"), 20.0f, 1e-6f);
    EXPECT_EQ (changes.delivered(), 1);
}

TEST_F (Programs, Vst3SelectionUsesTheMappingChannel)
{
    ScopedWrapperType vst3 (juce::AudioProcessor::wrapperType_VST3);
    const auto preset = writePreset ("bright", 66.0f);

    struct Case { int channel; bool loads; };
    // Channels 5, 16 and -1 let the mapping load; 0 and 17 do not, leaving Grit at its default of
    // 10.
    const Case cases[] { { 5, true }, { 16, true }, { -1, true }, { 0, false }, { 17, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.channel);
        LutoraAudioProcessor processor;
        processor.setProgramChangePath (9, preset.getFullPathName());
        processor.setMidiChannel (c.channel);

        processor.setCurrentProgram (9);
        EXPECT_NEAR (processor.getParameterFloat ("Grit"), c.loads ? 66.0f : 10.0f, 1e-6f);
    }
}

TEST_F (Programs, Vst3SelectionWithRemoteControlOffOrProgramDisabledDoesNothing)
{
    ScopedWrapperType vst3 (juce::AudioProcessor::wrapperType_VST3);
    const auto preset = writePreset ("warm", 55.0f);

    {
        LutoraAudioProcessor processor;
        processor.setProgramChangePath (3, preset.getFullPathName());
        processor.setMidiRemoteEnabled (false);
        processor.setCurrentProgram (3);
        // When remote control is off or the entry is disabled, the current index does not move
        // either, unlike the unmapped case where only the index changes.
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_NEAR (processor.getParameterFloat ("Grit"), 10.0f, 1e-6f);
    }
    {
        LutoraAudioProcessor processor;
        processor.setProgramChangePath (3, preset.getFullPathName());
        processor.setProgramChangeEnabled (3, false);
        processor.setCurrentProgram (3);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_NEAR (processor.getParameterFloat ("Grit"), 10.0f, 1e-6f);
    }
}

TEST_F (Programs, ProgramChangeToAnUnusableFileKeepsTheCurrentStateAndPreset)
{
    ScopedWrapperType vst3 (juce::AudioProcessor::wrapperType_VST3);

    const auto notXml = home.documents().getChildFile ("broken.xml");
    // The text breaks off inside an open element, so it cannot be parsed as XML.
    notXml.replaceWithText ("<Lutora version=\"1.0.7\"><PARAM id=\"Grit\"");
    const auto foreign = writePreset ("foreign", 90.0f, "OtherPlugin");
    const auto folder = home.documents().getChildFile ("a folder.xml");
    folder.createDirectory();

    // The cases are a missing file, broken XML, a foreign root tag, a directory whose name ends in
    // .xml, and a relative path. Each must leave Grit, CurrentPreset and the change count
    // untouched.
    const juce::String paths[] {
        home.documents().getChildFile ("missing.xml").getFullPathName(),
        notXml.getFullPathName(),
        foreign.getFullPathName(),
        folder.getFullPathName(),
        "relative/preset.xml",
    };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path);
        LutoraAudioProcessor processor;
        setPlain (processor, "Grit", 42.0f);
        processor.valueTreeState.state.setProperty ("CurrentPreset", "My Sound", nullptr);
        processor.setProgramChangePath (4, path);
        ChangeCounter changes (processor);

        processor.setCurrentProgram (4);

        EXPECT_NEAR (processor.getParameterFloat ("Grit"), 42.0f, 1e-6f);
        EXPECT_EQ (processor.valueTreeState.state["CurrentPreset"].toString(), "My Sound");
        EXPECT_EQ (changes.delivered(), 0);
    }
}

TEST_F (Programs, FactoryPresetsAreOfferedAfterTheDefaultProgram)
{
    ScopedWrapperType vst2 (juce::AudioProcessor::wrapperType_VST);

    struct WithFactoryPresets : LutoraAudioProcessor
    {
        WithFactoryPresets()
        {
            // The factory preset is this processor's own state XML with a name attribute added and
            // Grit's value set to 61.
            auto preset = createStateXml();
            preset->setAttribute ("name", "Jumbo");
            preset->getChildByAttribute ("id", "Grit")->setAttribute ("value", 61.0);
            // release() hands the raw pointer to factoryPresets, and the unique_ptr no longer
            // deletes it.
            factoryPresets.add (preset.release());
        }
    };

    WithFactoryPresets processor;
    // The program count is the Default program plus one per factory preset.
    EXPECT_EQ (processor.getNumPrograms(), 2);
    EXPECT_EQ (processor.getProgramName (1), "Jumbo");
    processor.changeProgramName (1, "Dread");
    EXPECT_EQ (processor.getProgramName (1), "Dread");
    // Program 0 ignores renaming and keeps answering "Default".
    processor.changeProgramName (0, "ignored");
    EXPECT_EQ (processor.getProgramName (0), "Default");

    processor.setCurrentProgram (1);
    EXPECT_NEAR (processor.getParameterFloat ("Grit"), 61.0f, 1e-6f);
}

TEST_F (Programs, Vst3SelectionFromTheAudioThreadLoadsThePresetOnTheMessageThread)
{
    ScopedWrapperType vst3 (juce::AudioProcessor::wrapperType_VST3);
    const auto preset = writePreset ("warm", 55.0f);

    LutoraAudioProcessor processor;
    processor.setProgramChangePath (3, preset.getFullPathName());

    struct HostDisplay : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            programChanges += details.programChanged ? 1 : 0;
            // Records whether the notification arrived on the message thread.
            onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        }
        int programChanges = 0;
        bool onMessageThread = false;
    } host;
    processor.addListener (&host);

    // The audio thread only leaves the request behind: no file is read there.
    std::thread audio ([&processor] { processor.setCurrentProgram (3); });
    audio.join();
    EXPECT_NEAR (processor.getParameterFloat ("Grit"), 10.0f, 1e-6f);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    ChangeCounter changes (processor);
    // Running the dispatch loop for 350 ms lets the timer fire several times, yet the preset is
    // loaded and announced exactly once.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (350);   // the processor's 100 ms timer

    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_NEAR (processor.getParameterFloat ("Grit"), 55.0f, 1e-6f);
    EXPECT_EQ (processor.valueTreeState.state["CurrentPreset"].toString(), preset.getFullPathName());
    EXPECT_EQ (changes.delivered(), 1);
    EXPECT_EQ (host.programChanges, 1);
    EXPECT_TRUE (host.onMessageThread);
    processor.removeListener (&host);
}

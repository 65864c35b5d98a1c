/*
 * Tests the MIDI remote settings kept in the shared settings file as two one-line XML documents:
 * MidiCCXML holds the remote switch, the channel and one PARAMETER element per mapping, and
 * MidiPCXML holds one PROGRAM_CHANGE element per program number. Getters read the loaded file,
 * fall back to defaults when a document is absent or unparsable, and save nothing. A setter loads
 * the file again, changes its entry and writes it straight to disk, so several instances keep each
 * other's changes. handleMidiMessage then applies the mappings to controller messages: it checks
 * the channel, enable, inverse and toggle flags and the MIDI learn state, and ignores malformed
 * messages.
 */
#include "tests/engine/EngineFixtures.h"

using namespace EngineTest;

namespace
{
    struct Settings : ::testing::Test
    {
        TemporaryHome home;
    };

    // Reads the raw stored string under key, without going through the processor's getters.
    juce::String storedText (CA::PluginProcessor& processor, const char* key)
    {
        return processor.getSettingsFile()->getValue (key);
    }

    // Plants raw text under key, so tests can supply hand-written or broken documents.
    void store (CA::PluginProcessor& processor, const char* key, const juce::String& text)
    {
        processor.getSettingsFile()->setValue (key, text);
    }
}

TEST_F (Settings, FreshFileAnswersDefaultsAndWritesNothing)
{
    LutoraAudioProcessor processor;

    EXPECT_TRUE (processor.isMidiRemoteEnabled());
    EXPECT_EQ (processor.getMidiChannel(), -1);
    EXPECT_EQ (processor.getMidiParameterCC ("InLevel"), -1);
    EXPECT_TRUE (processor.isMidiParameterEnabled ("InLevel"));
    EXPECT_FALSE (processor.isMidiParameterInverted ("InLevel"));
    EXPECT_FALSE (processor.isMidiParameterToggle ("InLevel"));
    EXPECT_TRUE (processor.isProgramChangeEnabled (3));
    EXPECT_TRUE (processor.getProgramChangePath (3).isEmpty());
    EXPECT_TRUE (processor.getParameterIdForCC (7).isEmpty());

    // Reading defaults creates neither the settings file nor its folder.
    EXPECT_FALSE (home.settingsFile().exists());
    EXPECT_FALSE (home.settingsFile().getParentDirectory().exists());
}

TEST_F (Settings, SetterWritesTheWholeDocumentAsOneLineRightAway)
{
    LutoraAudioProcessor processor;
    processor.setMidiParameterCC ("InLevel", 7);

    // Only the attributes that were set are written, here name and number, with no flags at their
    // defaults.
    EXPECT_EQ (storedText (processor, "MidiCCXML"), "<PARAMETERS_CC><PARAMETER name=\"InLevel\" number=\"7\"/></PARAMETERS_CC>");
    EXPECT_EQ (processor.getParameterIdForCC (7), "InLevel");
    EXPECT_EQ (processor.getMidiParameterCC ("InLevel"), 7);

    // On disk at once, in the framework's XML properties format, where the platform keeps settings.
    ASSERT_TRUE (home.settingsFile().existsAsFile());
    const auto document = juce::parseXML (home.settingsFile());
    ASSERT_NE (document, nullptr);
    // The settings file uses a PROPERTIES root. The MidiCCXML entry holds the document as a nested
    // XML element rather than escaped text.
    EXPECT_EQ (document->getTagName(), "PROPERTIES");
    auto* value = document->getChildByAttribute ("name", "MidiCCXML");
    ASSERT_NE (value, nullptr);
    EXPECT_NE (value->getChildByName ("PARAMETERS_CC"), nullptr);
}

TEST_F (Settings, SettersWriteTheirAttributes)
{
    LutoraAudioProcessor processor;
    processor.setMidiRemoteEnabled (false);
    processor.setMidiChannel (5);
    processor.setMidiParameterEnabled ("Blend", false);
    processor.setMidiParameterInverted ("Blend", true);
    processor.setMidiParameterToggle ("Blend", true);
    processor.setProgramChangeEnabled (4, false);
    processor.setProgramChangePath (4, "/p/a.xml");
    processor.setProgramChangeXml (4, "x");

    // False flags are stored as "0" and true ones as "1", with the attribute names enable, ch,
    // isEnable, isInverse, isToggle, path and xml.
    EXPECT_EQ (storedText (processor, "MidiCCXML"),
               "<PARAMETERS_CC enable=\"0\" ch=\"5\"><PARAMETER name=\"Blend\" isEnable=\"0\" isInverse=\"1\" isToggle=\"1\"/></PARAMETERS_CC>");
    EXPECT_EQ (storedText (processor, "MidiPCXML"),
               "<PRESETS_PC><PROGRAM_CHANGE number=\"4\" isEnable=\"0\" path=\"/p/a.xml\" xml=\"x\"/></PRESETS_PC>");

    EXPECT_FALSE (processor.isMidiRemoteEnabled());
    EXPECT_EQ (processor.getMidiChannel(), 5);
    EXPECT_FALSE (processor.isMidiParameterEnabled ("Blend"));
    EXPECT_TRUE (processor.isMidiParameterInverted ("Blend"));
    EXPECT_TRUE (processor.isMidiParameterToggle ("Blend"));
    EXPECT_FALSE (processor.isProgramChangeEnabled (4));
    EXPECT_EQ (processor.getProgramChangePath (4), "/p/a.xml");
}

TEST_F (Settings, EnableAttributeReadsLikeTheFrameworksSwitchText)
{
    LutoraAudioProcessor processor;

    // "yes", "  TRUE" (with leading spaces) and "1" read as on; "0", "no" and the empty string
    // read as off.
    const std::pair<const char*, bool> cases[] {
        { "yes", true }, { "0", false }, { "  TRUE", true }, { "1", true }, { "no", false }, { "", false },
    };

    for (auto [text, expected] : cases)
    {
        store (processor, "MidiCCXML", "<PARAMETERS_CC enable=\"" + juce::String (text) + "\"/>");
        EXPECT_EQ (processor.isMidiRemoteEnabled(), expected) << '"' << text << '"';
    }
}

TEST_F (Settings, FirstOfTwoDuplicateEntriesWinsForGettersAndSetters)
{
    LutoraAudioProcessor processor;
    store (processor, "MidiCCXML",
           "<PARAMETERS_CC><PARAMETER name=\"Blend\" number=\"7\" isInverse=\"1\"/>"
           "<PARAMETER name=\"Blend\" number=\"9\"/><OTHER name=\"Grit\" number=\"05\"/></PARAMETERS_CC>");

    // The first Blend entry, with number 7 and isInverse, answers the getters.
    EXPECT_EQ (processor.getMidiParameterCC ("Blend"), 7);
    EXPECT_TRUE (processor.isMidiParameterInverted ("Blend"));
    // The reverse lookup for 9 finds the second Blend entry, because it is the first element
    // carrying that number.
    EXPECT_EQ (processor.getParameterIdForCC (9), "Blend");
    EXPECT_TRUE (processor.getParameterIdForCC (5).isEmpty());   // "05" is not "5"
    // -1 matches no entry and yields an empty string.
    EXPECT_EQ (processor.getParameterIdForCC (-1), "");

    processor.setMidiParameterCC ("Blend", 11);
    const auto document = juce::parseXML (storedText (processor, "MidiCCXML"));
    ASSERT_NE (document, nullptr);
    // The setter changed the first Blend entry to 11 and left the duplicate at 9.
    EXPECT_EQ (document->getChildElement (0)->getIntAttribute ("number"), 11);
    EXPECT_EQ (document->getChildElement (1)->getIntAttribute ("number"), 9);
}

TEST_F (Settings, UnparsableDocumentReadsAsDefaultsUntilASetterReplacesIt)
{
    LutoraAudioProcessor processor;
    store (processor, "MidiPCXML", "this is not xml <<");

    EXPECT_TRUE (processor.isProgramChangeEnabled (2));
    EXPECT_TRUE (processor.getProgramChangePath (2).isEmpty());
    // Reading does not repair the broken text; it stays stored as it is.
    EXPECT_EQ (storedText (processor, "MidiPCXML"), "this is not xml <<");

    processor.setProgramChangePath (2, "/p/b.xml");
    // The setter replaces the whole unparsable document with a new one holding only its own entry.
    EXPECT_EQ (storedText (processor, "MidiPCXML"), "<PRESETS_PC><PROGRAM_CHANGE number=\"2\" path=\"/p/b.xml\"/></PRESETS_PC>");
}

TEST_F (Settings, LookupsDoNotSaveTheElementsTheyAppend)
{
    LutoraAudioProcessor processor;
    processor.setMidiChannel (2);
    EXPECT_EQ (processor.getMidiParameterCC ("Grit"), -1);
    // The lookup for unmapped Grit answers -1, and the saved text still holds only the channel.
    EXPECT_EQ (storedText (processor, "MidiCCXML"), "<PARAMETERS_CC ch=\"2\"/>");
}

TEST_F (Settings, TwoInstancesKeepEachOthersMappings)
{
    LutoraAudioProcessor first, second;

    // Both have their settings open before either writes.
    EXPECT_EQ (first.getMidiChannel(), -1);
    EXPECT_EQ (second.getMidiChannel(), -1);

    first.setMidiParameterCC ("InLevel", 7);
    second.setMidiParameterCC ("OutLevel", 8);

    // Getters answer from the loaded file; a change loads it again before writing it back.
    EXPECT_TRUE (first.getParameterIdForCC (8).isEmpty());
    // This setter loads the file again, so second's CC 8 entry is kept and first now sees it.
    first.setProgramChangePath (1, "/p/one.xml");

    EXPECT_EQ (first.getParameterIdForCC (8), "OutLevel");
    EXPECT_EQ (second.getParameterIdForCC (7), "InLevel");
    EXPECT_TRUE (second.getProgramChangePath (1).isEmpty());
    second.setProgramChangeEnabled (2, false);
    // second sees first's path only after its own setter has loaded the file again.
    EXPECT_EQ (second.getProgramChangePath (1), "/p/one.xml");

    LutoraAudioProcessor third;
    // A new instance loads the merged file and sees every entry written by the two others.
    EXPECT_EQ (third.getParameterIdForCC (7), "InLevel");
    EXPECT_EQ (third.getParameterIdForCC (8), "OutLevel");
    EXPECT_EQ (third.getProgramChangePath (1), "/p/one.xml");
    EXPECT_FALSE (third.isProgramChangeEnabled (2));
}

//==============================================================================
namespace
{
    struct ControllerCase
    {
        const char* name;
        const char* mapping;            // MidiCCXML document
        // The tests use -2 for no learning, -1 for waiting to learn, and a non-negative controller
        // number once one has been captured.
        int learnState;                 // midiLearnState before the message
        int channel, controller, value; // the controller message
        float blendBefore;              // normalised
        float blendAfter;               // normalised; the same as before when nothing happens
        int learnAfter;
    };
}

TEST_F (Settings, ControllerMessagesFollowTheMapping)
{
    const char* blendOn7 = "<PARAMETERS_CC><PARAMETER name=\"Blend\" number=\"7\"/></PARAMETERS_CC>";

    // A mapped value of 64 gives 64/127 ≈ 0.504. Inverse turns 127 into 0 and 0 into 1. ch="3"
    // limits the mapping to channel 3 messages.
    const ControllerCase cases[] {
        { "mapped",                 blendOn7, -2, 1, 7, 64, 1.0f, 64.0f / 127.0f, -2 },
        { "unmapped controller",    blendOn7, -2, 1, 8, 64, 1.0f, 1.0f, -2 },
        { "inverse at 127",         "<PARAMETERS_CC><PARAMETER name=\"Blend\" number=\"7\" isInverse=\"1\"/></PARAMETERS_CC>", -2, 1, 7, 127, 1.0f, 0.0f, -2 },
        { "inverse at 0",           "<PARAMETERS_CC><PARAMETER name=\"Blend\" number=\"7\" isInverse=\"1\"/></PARAMETERS_CC>", -2, 1, 7, 0, 0.0f, 1.0f, -2 },
        { "remote control off",     "<PARAMETERS_CC enable=\"0\"><PARAMETER name=\"Blend\" number=\"7\"/></PARAMETERS_CC>", -2, 1, 7, 0, 1.0f, 1.0f, -2 },
        { "other channel",          "<PARAMETERS_CC ch=\"3\"><PARAMETER name=\"Blend\" number=\"7\"/></PARAMETERS_CC>", -2, 2, 7, 0, 1.0f, 1.0f, -2 },
        { "mapped channel",         "<PARAMETERS_CC ch=\"3\"><PARAMETER name=\"Blend\" number=\"7\"/></PARAMETERS_CC>", -2, 3, 7, 0, 1.0f, 0.0f, -2 },
        { "mapping disabled",       "<PARAMETERS_CC><PARAMETER name=\"Blend\" number=\"7\" isEnable=\"0\"/></PARAMETERS_CC>", -2, 1, 7, 0, 1.0f, 1.0f, -2 },
        { "unknown parameter",      "<PARAMETERS_CC><PARAMETER name=\"Nope\" number=\"7\"/></PARAMETERS_CC>", -2, 1, 7, 0, 1.0f, 1.0f, -2 },
        { "learn takes the number", "<PARAMETERS_CC enable=\"0\"><PARAMETER name=\"Blend\" number=\"7\"/></PARAMETERS_CC>", -1, 9, 7, 0, 1.0f, 1.0f, 7 },
        { "captured number stays",  blendOn7, 12, 1, 7, 0, 1.0f, 0.0f, 12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LutoraAudioProcessor processor;
        store (processor, "MidiCCXML", c.mapping);
        auto& blend = parameter (processor, "Blend");
        blend.setValueNotifyingHost (c.blendBefore);
        // The learn state is set directly, before the message arrives.
        processor.midiLearnState = c.learnState;

        processor.handleMidiMessage (juce::MidiMessage::controllerEvent (c.channel, c.controller, c.value));

        // Blend moves in whole percent, so the value lands on the nearest step.
        EXPECT_NEAR (blend.getValue(), blend.convertTo0to1 (blend.convertFrom0to1 (c.blendAfter)), 1e-6f);
        // While waiting to learn, the controller number 7 is captured even though remote control
        // is off and the message is on channel 9. A captured 12 stays as it is while the mapping
        // on 7 still applies.
        EXPECT_EQ (processor.midiLearnState.load(), c.learnAfter);
    }
}

TEST_F (Settings, ToggleMappingFlipsTheSwitchOnEveryMessage)
{
    LutoraAudioProcessor processor;
    store (processor, "MidiCCXML", "<PARAMETERS_CC><PARAMETER name=\"ModPower\" number=\"20\" isToggle=\"1\" isInverse=\"1\"/></PARAMETERS_CC>");
    ASSERT_FALSE (processor.getParameterBool ("ModPower"));

    // A toggle mapping flips the switch on every message whatever its value, and isInverse changes
    // nothing: 0, 127 and 64 give on, off, on.
    const bool expected[] { true, false, true };
    const int values[] { 0, 127, 64 };

    for (int i = 0; i < 3; ++i)
    {
        processor.handleMidiMessage (juce::MidiMessage::controllerEvent (1, 20, values[i]));
        EXPECT_EQ (processor.getParameterBool ("ModPower"), expected[i]) << "message " << i;
    }
}

TEST_F (Settings, MalformedMidiBytesAreIgnored)
{
    LutoraAudioProcessor processor;
    store (processor, "MidiCCXML", "<PARAMETERS_CC><PARAMETER name=\"Blend\" number=\"7\"/></PARAMETERS_CC>");
    const auto before = processor.getParameterNormalised ("Blend");

    // A controller message missing its value byte, and a note-on sent to number 7, must both leave
    // Blend at its earlier value.
    const juce::uint8 shortController[] { 0xb0, 7 };
    processor.handleMidiMessage (juce::MidiMessage (shortController, 2));
    const juce::uint8 noteOn[] { 0x90, 7, 100 };
    processor.handleMidiMessage (juce::MidiMessage (noteOn, 3));

    EXPECT_EQ (processor.getParameterNormalised ("Blend"), before);
}

/*
 * Checks how LutoraAudioProcessor saves and restores its state. It covers the layout of the saved
 * block, restoring into a second instance, and ignoring malformed blocks. It also covers falling
 * back to defaults when parameter children are missing or hold non-finite numbers, keeping unknown
 * children and root properties, and the snapshot swap with its effect on undo history. The
 * ProcessorState fixture gives each test a fresh processor, plus helpers that read every
 * parameter's normalised value or default in list order so whole parameter sets can be compared at
 * once. Blocks are framed either by JUCE's copyXmlToBinary or by stateBlock, which lets a test
 * choose the magic and the stored length freely.
 */
#include "tests/engine/ChainFixture.h"
#include "tests/engine/EngineFixtures.h"

#include "engine/LutoraParameters.h"
#include "support/StateBlocks.h"

#include <random>

using namespace EngineTest;

namespace
{
    struct ProcessorState : ::testing::Test
    {
        // Members are built in declaration order and destroyed in reverse, so whatever
        // TemporaryHome sets up is in place before the processor is constructed and stays until
        // after it is gone.
        TemporaryHome home;
        LutoraAudioProcessor processor;

        // The bytes a host would store for this processor, taken straight from
        // getStateInformation.
        juce::MemoryBlock savedState()
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return block;
        }

        // Every parameter's normalised value, in list order.
        std::vector<float> values()
        {
            std::vector<float> v;
            for (auto* p : processor.getParameters())
                v.push_back (p->getValue());
            return v;
        }

        // Normalised like values(), so the two vectors can be compared element by element to check
        // a full reset.
        std::vector<float> defaults()
        {
            std::vector<float> v;
            for (auto* p : processor.getParameters())
                v.push_back (p->getDefaultValue());
            return v;
        }

        // Moves four parameters of different kinds (a level, a choice, pan and the power switch)
        // so a later restore or reset has something visible to change back. setPlain takes plain
        // values, which is why restored values are checked against -6, 3 and -0.5 below.
        void changeSome()
        {
            setPlain (processor, "InLevel", -6.0f);
            setPlain (processor, "GtType", 3.0f);
            setPlain (processor, "pan", -0.5f);
            setPlain (processor, "power", 0.0f);
        }
    };

    // Frames an edited document with JUCE's copyXmlToBinary so it can be handed to
    // setStateInformation like a block a host stored.
    juce::MemoryBlock block (const juce::XmlElement& xml)
    {
        juce::MemoryBlock b;
        juce::AudioProcessor::copyXmlToBinary (xml, b);
        return b;
    }

    // Stops at a size mismatch so the element loop never indexes past the shorter vector. The 1e-6
    // tolerance absorbs float rounding through XML text, and `what` labels each failure with the
    // case name.
    void expectSameValues (const std::vector<float>& actual, const std::vector<float>& expected, const char* what = "")
    {
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1e-6f) << what << " parameter " << i;
    }
}

TEST_F (ProcessorState, SavedBlockHasMagicLengthXmlTextAndTerminatingZero)
{
    // The layout is four magic bytes, a little-endian 32-bit length at offset 4, the XML text from
    // offset 8, then one zero byte. The stored length is therefore the block size minus 9; for
    // example, a 209-byte block stores 200.
    const auto b = savedState();
    const auto* bytes = static_cast<const unsigned char*> (b.getData());

    // More than the 9 framing bytes guarantees at least one byte of text, so every index read
    // below stays inside the block.
    ASSERT_GT (b.getSize(), 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    EXPECT_EQ (static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4)), b.getSize() - 9);
    EXPECT_EQ (bytes[b.getSize() - 1], 0);

    // Reads from offset 8 up to the terminating zero checked just above.
    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + 8)));
    // Declaration and root element sit on one line because the whole document is written
    // single-line, which the newline check below confirms.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Lutora ")) << text;
    EXPECT_TRUE (text.contains ("version=\"1.0.7\""));
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_FALSE (text.contains ("EXPARAM"));   // the product registers no extension property
}

TEST_F (ProcessorState, SavedStateRestoresIntoAnotherInstance)
{
    // The round trip must carry each kind of parameter: a float level, a choice index, a signed
    // pan value and a bool switch.
    changeSome();
    const auto b = savedState();

    LutoraAudioProcessor other;
    other.setStateInformation (b.getData(), static_cast<int> (b.getSize()));

    EXPECT_NEAR (other.getParameterFloat ("InLevel"), -6.0f, 1e-4f);
    EXPECT_EQ (other.getParameterChoiceIndex ("GtType"), 3);
    EXPECT_NEAR (other.getParameterFloat ("pan"), -0.5f, 1e-6f);
    EXPECT_FALSE (other.getParameterBool ("power"));
}

TEST_F (ProcessorState, SaveRightAfterAChange_CarriesTheChangeWithoutWaitingForTheTreeFlush)
{
    // Three paths read the state right after a change: createStateXml directly,
    // getStateInformation restored into another instance, and storeSnapshot followed by
    // swapWithSnapshot. Each must see the new value at once.
    setPlain (processor, "Blend", 42.0f);
    auto xml = processor.createStateXml();
    // Parameters are PARAM children found by their id attribute; value holds the plain number
    // (42), not the normalised one.
    auto* param = xml->getChildByAttribute ("id", "Blend");
    ASSERT_NE (param, nullptr);
    EXPECT_NEAR (param->getDoubleAttribute ("value"), 42.0, 1e-6);

    setPlain (processor, "Comp", 77.0f);
    const auto b = savedState();
    LutoraAudioProcessor other;
    other.setStateInformation (b.getData(), static_cast<int> (b.getSize()));
    EXPECT_NEAR (other.getParameterFloat ("Comp"), 77.0f, 1e-6f);

    setPlain (processor, "Wide", 11.0f);
    // The snapshot holds Wide at 11; after moving it to 99, the swap has to bring back 11.
    processor.storeSnapshot();
    setPlain (processor, "Wide", 99.0f);
    processor.swapWithSnapshot();
    EXPECT_NEAR (processor.getParameterFloat ("Wide"), 11.0f, 1e-6f);
}

TEST_F (ProcessorState, StateTagInCapitalsIsAccepted)
{
    // The root tag LUTORA is loaded as well as Lutora, which Grit taking 64 proves.
    auto xml = processor.createStateXml();
    xml->setTagName ("LUTORA");
    xml->getChildByAttribute ("id", "Grit")->setAttribute ("value", 64.0);

    const auto b = block (*xml);
    processor.setStateInformation (b.getData(), static_cast<int> (b.getSize()));
    EXPECT_NEAR (processor.getParameterFloat ("Grit"), 64.0f, 1e-6f);
}

TEST_F (ProcessorState, StoredLengthLongerThanTheBlockUsesTheBytesPresent)
{
    auto xml = processor.createStateXml();
    xml->getChildByAttribute ("id", "Grit")->setAttribute ("value", 33.0);
    const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine());

    // The stored length claims 1 << 20 bytes, far more than the text that follows. Loading must
    // use the bytes actually present rather than reject the block.
    const auto b = stateBlock ("VC2!", 1 << 20, text);
    processor.setStateInformation (b.getData(), static_cast<int> (b.getSize()));
    EXPECT_NEAR (processor.getParameterFloat ("Grit"), 33.0f, 1e-6f);
}

TEST_F (ProcessorState, MalformedBlocksChangeNothing)
{
    // Every case below must leave each parameter where changeSome put it. The final check also
    // compares the whole document text, so non-parameter properties must stay put as well.
    changeSome();
    const auto before = values();
    const auto documentBefore = processor.createStateXml()->toString();

    // goodText holds Grit at 90, so any case that got as far as loading it would show up as a
    // changed value.
    auto other = processor.createStateXml();
    other->getChildByAttribute ("id", "Grit")->setAttribute ("value", 90.0);
    const auto goodText = other->toString (juce::XmlElement::TextFormat().singleLine());
    auto wrongTag = processor.createStateXml();
    wrongTag->setTagName ("Lutor");

    std::vector<std::pair<const char*, juce::MemoryBlock>> cases;
    cases.emplace_back ("empty", juce::MemoryBlock());
    // Header only: magic and a stored length, with no text at all.
    cases.emplace_back ("eight bytes", juce::MemoryBlock ("VC2!\x04\0\0\0", 8));
    cases.emplace_back ("wrong magic", stateBlock ("VC3!", goodText.getNumBytesAsUTF8(), goodText));
    cases.emplace_back ("length zero", stateBlock ("VC2!", 0, goodText));
    cases.emplace_back ("negative length", stateBlock ("VC2!", -5, goodText));
    cases.emplace_back ("not xml", stateBlock ("VC2!", 20, "this is not xml at all"));
    // Text cut to 30 bytes, so the XML never closes.
    cases.emplace_back ("truncated xml", stateBlock ("VC2!", 30, goodText.substring (0, 30)));
    // Well-framed and well-formed, but the root tag is one letter short of the expected name.
    cases.emplace_back ("wrong root tag", block (*wrongTag));

    // The fixed seed keeps the 50 noise blocks the same on every run.
    std::mt19937 random (1234);
    for (int i = 0; i < 50; ++i)
    {
        // Sizes range from 1 to 300 bytes.
        juce::MemoryBlock noise (static_cast<size_t> (1 + random() % 300));
        for (size_t j = 0; j < noise.getSize(); ++j)
            noise[j] = static_cast<char> (random());
        // Every other block longer than 8 bytes gets the right magic and a length byte set from
        // size minus 9 (a 100-byte block gets 91). That way the reader gets past the header and
        // has to reject the random text itself.
        if (i % 2 == 0 && noise.getSize() > 8)
        {
            std::memcpy (noise.getData(), "VC2!", 4);   // right magic, random rest
            noise[4] = static_cast<char> (noise.getSize() - 9);
            noise[5] = noise[6] = noise[7] = 0;
        }
        cases.emplace_back ("random bytes", noise);
    }

    for (const auto& [name, b] : cases)
    {
        processor.setStateInformation (b.getData(), static_cast<int> (b.getSize()));
        expectSameValues (values(), before, name);
    }

    // A null pointer with a nonzero size must be ignored too.
    processor.setStateInformation (nullptr, 100);
    expectSameValues (values(), before);
    // Comparing the full text catches changes to non-parameter properties that values() cannot
    // see.
    EXPECT_EQ (processor.createStateXml()->toString(), documentBefore);
}

TEST_F (ProcessorState, DocumentWithoutParamChildrenSetsEveryParameterToItsDefault)
{
    // A root with no PARAM children does not keep changeSome's values; every parameter takes its
    // default.
    changeSome();
    const juce::XmlElement bare ("Lutora");
    const auto b = block (bare);
    processor.setStateInformation (b.getData(), static_cast<int> (b.getSize()));

    expectSameValues (values(), defaults());
    EXPECT_EQ (processor.valueTreeState.state.getNumChildren(), 41);
}

TEST_F (ProcessorState, LoadedVersionIsKeptInTheTreeButSavedStatesSayTheCurrentVersion)
{
    // The loaded version stays in the tree for inspection, while createStateXml always writes the
    // current version, so re-saving an old preset upgrades its version attribute.
    auto preset = processor.createStateXml();
    preset->setAttribute ("version", "0.9.1");
    processor.setVersionProperty ("0.9.1");
    processor.loadStateFromXml (preset.get());

    EXPECT_EQ (processor.valueTreeState.state["version"].toString(), "0.9.1");
    EXPECT_EQ (processor.createStateXml()->getStringAttribute ("version"), "1.0.7");
}

TEST_F (ProcessorState, LoadStateFromXmlIgnoresOtherTagsAndNull)
{
    // loadStateFromXml leaves every parameter alone both for a root of another tag and for
    // nullptr.
    changeSome();
    const auto before = values();

    juce::XmlElement foreign ("SomethingElse");
    processor.loadStateFromXml (&foreign);
    processor.loadStateFromXml (nullptr);

    expectSameValues (values(), before);
}

TEST_F (ProcessorState, UnknownChildrenAndPropertiesTravelWithTheState)
{
    // A PARAM with an id the processor does not know, and root attributes it does not use, both
    // survive a load followed by a save.
    auto xml = processor.createStateXml();
    auto* stray = xml->createNewChildElement ("PARAM");
    stray->setAttribute ("id", "NoSuchParameter");
    stray->setAttribute ("value", 5);
    xml->setAttribute ("CurrentPreset", "/presets/warm.xml");
    xml->setAttribute ("lastUIWidth", 1000);

    processor.loadStateFromXml (xml.get());
    const auto saved = processor.createStateXml();

    EXPECT_NE (saved->getChildByAttribute ("id", "NoSuchParameter"), nullptr);
    EXPECT_EQ (saved->getStringAttribute ("CurrentPreset"), "/presets/warm.xml");
    EXPECT_EQ (saved->getIntAttribute ("lastUIWidth"), 1000);
}

TEST_F (ProcessorState, CompareSwap_FirstGivesDefaultsSecondRestoresAndUndoIsCleared)
{
    // The first swap gives defaults, because the snapshot side starts out holding them. The second
    // swap restores the changed values along with non-parameter properties such as CurrentPreset.
    // Every swap clears the undo history.
    changeSome();
    processor.valueTreeState.state.setProperty ("CurrentPreset", "mine", nullptr);
    const auto changed = values();

    // An undoable property change, so the checks after each swap can see whether the history was
    // cleared.
    processor.undoManager.beginNewTransaction();
    processor.valueTreeState.state.setProperty ("lastUIWidth", 900, &processor.undoManager);
    ASSERT_TRUE (processor.undoManager.canUndo());

    processor.swapWithSnapshot();
    expectSameValues (values(), defaults());
    EXPECT_FALSE (processor.undoManager.canUndo());

    processor.swapWithSnapshot();
    expectSameValues (values(), changed);
    EXPECT_EQ (processor.valueTreeState.state["CurrentPreset"].toString(), "mine");
    EXPECT_FALSE (processor.undoManager.canUndo());

    // And back again: B is the defaults captured by the previous swap.
    processor.swapWithSnapshot();
    expectSameValues (values(), defaults());
}

TEST_F (ProcessorState, ReplaceStateKeepsTheUndoHistoryButResetClearsIt)
{
    // replaceState keeps the existing undo history, whereas resetToDefaults clears it.
    processor.undoManager.beginNewTransaction();
    processor.valueTreeState.state.setProperty ("lastUIWidth", 900, &processor.undoManager);

    processor.replaceState (juce::ValueTree::fromXml (*processor.createStateXml()));
    EXPECT_TRUE (processor.undoManager.canUndo());

    processor.resetToDefaults();
    EXPECT_FALSE (processor.undoManager.canUndo());
}

// A stored value that is no finite number ("nan" as a broken float prints, or "inf") cannot be
// used: its parameter takes its default, as when the value is missing, and nothing of it reaches
// the host, the sound or a state saved afterwards.
TEST (RestoredState, NonFiniteStoredValuesAreIgnoredAndEachParameterTakesItsDefault)
{
    // The rig must report ready before any audio is rendered or measured.
    ChainTest::ChainRig rig ({});
    ASSERT_TRUE (rig.isReady());
    auto& processor = rig.get();
    const auto defaultState = processor.createStateXml();

    const auto input = ChainTest::tone (2, 22050, 440.0, 0.25);
    // Lets queued messages run for up to 30 ms before rendering, so changes that reach the
    // processor through the message thread are in effect for the measured output.
    const auto measure = [&]
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        const auto out = rig.run (input);
        return std::pair { ChainTest::allFinite (out), ChainTest::rms (out, 0, 11025, 11025) };
    };

    // The first render is discarded; the second, taken once the chain has run once, is the
    // reference for finiteness and level.
    measure();
    const auto [referenceFinite, referenceRms] = measure();
    ASSERT_TRUE (referenceFinite);
    ASSERT_GT (referenceRms, 0.05);

    // A level, a plain knob, the tempo-synced delay time and modulation note, the power switch
    // and a choice.
    const char* ids[] { "InLevel", "Grit", "DelayTime", "ModRateNote", "power", "MicType" };
    // Both spellings of not-a-number and both signs of infinity.
    const char* storedTexts[] { "nan", "NaN", "inf", "-inf" };

    for (const auto* id : ids)
    {
        auto& p = parameter (processor, id);
        // Default text and plain default are computed once per parameter; each stored text must
        // lead back to exactly these.
        const auto defaultText = p.getText (p.getDefaultValue(), 1024);
        const auto defaultPlain = p.convertFrom0to1 (p.getDefaultValue());

        for (const auto* stored : storedTexts)
        {
            SCOPED_TRACE (juce::String (id) + " stored as \"" + stored + "\"");

            // Away from the default first, so that the restore has to bring it back.
            p.setValueNotifyingHost (p.getDefaultValue() < 0.5f ? 0.9f : 0.1f);

            // A fresh copy of the default document for every case, with only this parameter's
            // value replaced.
            auto document = std::make_unique<juce::XmlElement> (*defaultState);
            auto* param = document->getChildByAttribute ("id", id);
            ASSERT_NE (param, nullptr);
            param->setAttribute ("value", stored);
            const auto b = block (*document);
            processor.setStateInformation (b.getData(), static_cast<int> (b.getSize()));

            // What a host reads: the normalised value and its text.
            EXPECT_FLOAT_EQ (p.getValue(), p.getDefaultValue());
            EXPECT_EQ (p.getCurrentValueAsText(), defaultText);

            // The state saved next carries the default, and no parameter without a number.
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            const auto savedXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
            ASSERT_NE (savedXml, nullptr);

            // Every saved PARAM must hold a finite number, not just the one that was edited.
            for (auto* child : savedXml->getChildWithTagNameIterator ("PARAM"))
                EXPECT_TRUE (std::isfinite (child->getDoubleAttribute ("value")))
                    << child->getStringAttribute ("id") << " saved as " << child->getStringAttribute ("value");

            ASSERT_NE (savedXml->getChildByAttribute ("id", id), nullptr);
            // The tolerance is relative, 1e-4 of the default's size with a floor of 1e-4. For
            // example, a default of -20 allows 0.002, and a default of 0.3 allows 1e-4.
            EXPECT_NEAR (savedXml->getChildByAttribute ("id", id)->getDoubleAttribute ("value"), defaultPlain,
                         1.0e-4 * juce::jmax (1.0, std::abs ((double) defaultPlain)));

            // And the sound is the default sound.
            if (juce::String (stored) == "nan")
            {
                // Rendering runs only for the nan case, once per parameter. The output must stay
                // finite and within 1 dB of the reference level.
                const auto [finite, outputRms] = measure();
                EXPECT_TRUE (finite);
                EXPECT_NEAR (juce::Decibels::gainToDecibels (outputRms), juce::Decibels::gainToDecibels (referenceRms), 1.0);
            }
        }
    }
}

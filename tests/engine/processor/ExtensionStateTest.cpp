/*
 * Tests the processor's extension state, which holds registered properties beside the framework
 * parameters as EXPARAM nodes in the parameter tree, saved and loaded with the rest of the state.
 * Each test builds an ExtensionProcessor that records every change notification. It then drives
 * values through setValue, the shared undo manager, resetToDefaults or a saved state, and checks
 * how many announcements were made and with which values. A property must be registered with
 * addParameter before setValue or getValue act on it; for an unregistered id, setValue adds no
 * node and announces nothing.
 */
#include "tests/engine/EngineFixtures.h"

using namespace EngineTest;

namespace
{
    // A processor that keeps one extension property, "slot", defaulting to 5.
    class ExtensionProcessor : public CountingProcessor
    {
    public:
        explicit ExtensionProcessor (bool registerSlot = true)
            : CountingProcessor (false)
        {
            if (registerSlot)
            {
                extensionState.addParameter ("slot", 5);
                resetToDefaults();   // gives the registered property its node
            }
            // Drops whatever construction and the reset announced, so each test counts only the
            // notifications its own steps cause.
            notifications.clear();
        }

        // Records each announcement in order, so tests can check both the count and the values,
        // e.g. set, undo, redo gives 9, 5, 9.
        void extensionParameterChanged (const juce::String& parameterID, const juce::var& value) override
        {
            notifications.push_back ({ parameterID, value });
        }

        // Returns an invalid tree while the property has no node yet, which is how tests see
        // whether a node was created.
        juce::ValueTree slotNode() { return valueTreeState.state.getChildWithProperty ("id", "slot"); }

        std::vector<std::pair<juce::String, juce::var>> notifications;
    };

    struct ExtensionState : ::testing::Test
    {
        TemporaryHome home;
    };

    // Sets the value on the source processor and serialises its whole state, so another processor
    // can load a state that differs from its own default.
    juce::MemoryBlock stateWithSlot (ExtensionProcessor& source, const juce::var& value)
    {
        source.extensionState.setValue ("slot", value);
        juce::MemoryBlock b;
        source.getStateInformation (b);
        return b;
    }
}

TEST_F (ExtensionState, UnsetPropertyReadsItsDefaultAndGetsANodeWithOnlyItsId)
{
    ExtensionProcessor processor (false);
    processor.extensionState.addParameter ("slot", 5);

    // addParameter alone does not create the node; the first getValue below does, and it still
    // answers with the default.
    EXPECT_FALSE (processor.slotNode().isValid());
    EXPECT_EQ (processor.extensionState.getValue ("slot"), juce::var (5));

    const auto node = processor.slotNode();
    ASSERT_TRUE (node.isValid());
    EXPECT_TRUE (node.hasType ("EXPARAM"));
    EXPECT_EQ (node.getNumProperties(), 1);
    EXPECT_TRUE (processor.extensionState.getValue ("nothing").isVoid());
}

TEST_F (ExtensionState, SettingTheSameValueTwiceNotifiesOnce)
{
    ExtensionProcessor processor;
    processor.extensionState.setValue ("slot", 7);
    processor.extensionState.setValue ("slot", 7);

    // The second call sets a value that is already there, so it is not announced again.
    ASSERT_EQ (processor.notifications.size(), 1u);
    EXPECT_EQ (processor.notifications[0].first, "slot");
    EXPECT_EQ (processor.notifications[0].second, juce::var (7));
}

TEST_F (ExtensionState, UndoAndRedoThroughTheSharedUndoManagerNotify)
{
    ExtensionProcessor processor;
    processor.undoManager.beginNewTransaction();
    processor.extensionState.setValue ("slot", 9);
    processor.undoManager.undo();
    processor.undoManager.redo();

    // One notification each for the set to 9, the undo back to the default 5 and the redo to 9.
    ASSERT_EQ (processor.notifications.size(), 3u);
    EXPECT_EQ (processor.notifications[1].second, juce::var (5));
    EXPECT_EQ (processor.notifications[2].second, juce::var (9));
}

TEST_F (ExtensionState, LoadedStateWithAnotherValueNotifiesOnceWithThatValue)
{
    ExtensionProcessor source;
    const auto b = stateWithSlot (source, "loaded");

    ExtensionProcessor processor;
    processor.setStateInformation (b.getData(), static_cast<int> (b.getSize()));

    // The loaded value differs from the default 5, so loading announces exactly once and carries
    // the loaded string.
    ASSERT_EQ (processor.notifications.size(), 1u);
    EXPECT_EQ (processor.notifications[0].second.toString(), "loaded");
    EXPECT_EQ (processor.extensionState.getValue ("slot").toString(), "loaded");
}

TEST_F (ExtensionState, LoadedStateWithoutTheNodeRecreatesItAndNotifiesVoid)
{
    ExtensionProcessor processor;
    // A state with a root element and no children at all, so the slot node is missing from what is
    // loaded.
    const juce::XmlElement bare ("Counting");
    juce::MemoryBlock b;
    juce::AudioProcessor::copyXmlToBinary (bare, b);
    processor.setStateInformation (b.getData(), static_cast<int> (b.getSize()));

    // Loading recreates the missing node and announces it once, with a void value rather than the
    // default 5.
    ASSERT_EQ (processor.notifications.size(), 1u);
    EXPECT_TRUE (processor.notifications[0].second.isVoid());
    EXPECT_TRUE (processor.slotNode().isValid());
}

TEST_F (ExtensionState, SetValueForAnUnregisteredIdAddsNothing)
{
    ExtensionProcessor processor;
    const auto children = processor.valueTreeState.state.getNumChildren();
    processor.extensionState.setValue ("ghost", 1);

    EXPECT_EQ (processor.valueTreeState.state.getNumChildren(), children);
    EXPECT_TRUE (processor.notifications.empty());
}

TEST_F (ExtensionState, ResetRestoresDefaultsAndIsSavedAsExparam)
{
    ExtensionProcessor processor;
    processor.extensionState.setValue ("slot", 8);
    processor.resetToDefaults();

    EXPECT_EQ (processor.extensionState.getValue ("slot"), juce::var (5));
    const auto xml = processor.createStateXml();
    // The reset value is written into the state XML as an EXPARAM element with an id attribute and
    // a value attribute.
    auto* node = xml->getChildByAttribute ("id", "slot");
    ASSERT_NE (node, nullptr);
    EXPECT_EQ (node->getTagName(), "EXPARAM");
    EXPECT_EQ (node->getIntAttribute ("value"), 5);
}

TEST_F (ExtensionState, WithoutRegisteredPropertiesResetAndLoadingAnnounceNothing)
{
    ExtensionProcessor processor (false);
    processor.resetToDefaults();

    juce::MemoryBlock b;
    processor.getStateInformation (b);
    processor.setStateInformation (b.getData(), static_cast<int> (b.getSize()));

    // Without registered properties, neither the reset nor the load announces anything, and no
    // EXPARAM element is written.
    EXPECT_TRUE (processor.notifications.empty());
    EXPECT_FALSE (processor.createStateXml()->toString().contains ("EXPARAM"));
}

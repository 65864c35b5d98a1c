/*
 * Tests the host processor through SlotHost, mostly the way a host or saved project drives it. A
 * test writes slot text into the slot's extension-state property and pumps the message loop. The
 * host then creates the plug-in asynchronously and keeps it pending until installPendingInstances
 * moves it into the running array. The tests cover scanned-list checks, manufacturer and layout
 * refusals, slot-id parsing, state round trips, late creation answers and malformed state sizes.
 */
#include "HostingFixtures.h"

using namespace HostingTest;

namespace
{
    struct HostProcessorTest : ::testing::Test
    {
        // Built before each test body and destroyed after it, so every test gets its own.
        TemporaryHome home;

        // Registers the bundle's description as if a scan had found it. When the bundle yields no
        // type, describe returns a blank description and that is added instead.
        static void scan (SlotHost& host, const juce::File& bundle)
        {
            host.knownPlugins.addType (describe (bundle));
        }

        // Writing the slot's property is what starts a load. The host sees the change through
        // extensionParameterChanged, and the pump runs for up to five seconds until the slot is
        // pending or has failed. The returned pointer is the pending instance, not an installed
        // one. It is null when the load failed or timed out.
        static juce::AudioPluginInstance* loadIntoSlot (SlotHost& host, int slot, const juce::String& slotText)
        {
            host.extensionState.setValue (CA::PluginSlotText::propertyIdForSlot (slot), slotText);
            pumpUntil ([&] { return host.isSlotPending (slot) || host.hasSlotFailed (slot); });
            return host.getSlotInstance (slot);
        }
    };
}

TEST_F (HostProcessorTest, MakerPluginFromTheScannedListLoadsIntoItsSlotPreparedAndWithItsState)
{
    SlotHost host (2);
    prepare (host, 48000.0, 256);
    scan (host, makerPluginBundle());

    // gainOf maps the parameter's 0..1 onto 0..2, so a state saved at gain 0.5 holds the parameter
    // at 0.25.
    auto* instance = loadIntoSlot (host, 1, slotTextFor (describe (makerPluginBundle()), gainStateBase64 (0.5f)));

    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (host.isSlotPending (1));
    EXPECT_FALSE (host.hasSlotFailed (1));
    // Only the slot that was written is touched; slot 0 stays empty.
    EXPECT_EQ (host.getSlotInstance (0), nullptr);
    EXPECT_EQ (instance->getPluginDescription().manufacturerName, "Corvella Audio");
    EXPECT_NEAR (gainOf (*instance), 0.5f, 1.0e-4f);
    // The instance takes the host's rate and block size (48000, 256), not the 64-sample block used
    // to build the stored state.
    EXPECT_EQ (instance->getSampleRate(), 48000.0);
    EXPECT_EQ (instance->getBlockSize(), 256);
    EXPECT_EQ (host.getSlotDescription (1).name, "CA Test Gain");

    // Reset drops the pending mark, so the slot stands for its running instance again.
    host.reset();
    EXPECT_FALSE (host.isSlotPending (1));
    // Nothing was installed, so once the pending mark is gone the slot has no instance.
    EXPECT_EQ (host.getSlotInstance (1), nullptr);
}

TEST_F (HostProcessorTest, SlotsTravelThroughTheHostStateAsPluginDocumentsWithJucesBase64)
{
    std::unique_ptr<SlotHost> original = std::make_unique<SlotHost> (2);
    prepare (*original, 44100.0, 128);
    scan (*original, makerPluginBundle());
    // Gain 1.25 is stored as parameter value 0.625.
    ASSERT_NE (loadIntoSlot (*original, 0, slotTextFor (describe (makerPluginBundle()), gainStateBase64 (1.25f))), nullptr);
    // Installing is needed so that runningInstance(0) below is not null.
    original->installPendingInstances();

    juce::MemoryBlock saved;
    original->getStateInformation (saved);
    // The constructor cleared the initial announcements, so the only recorded load is the one
    // above. getStateInformation writes the slot texts back into extensionState, and that write
    // must not route through loadSlot again.
    EXPECT_EQ (original->requestedSlots, juce::Array<int> { 0 }) << "saving must not reload a slot";

    // The stored text: a PLUGIN document whose desc is the description's XML document and
    // whose state is JUCE's size-prefixed base64, not RFC 4648.
    const auto text = original->extensionState.getValue ("guessPlugin0").toString();
    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // The document is stored with CRLF line endings.
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_EQ (root->getTagName(), "PLUGIN");
    const auto desc = juce::parseXML (root->getStringAttribute ("desc"));
    ASSERT_NE (desc, nullptr);
    EXPECT_EQ (desc->getStringAttribute ("manufacturer"), "Corvella Audio");
    const auto state = root->getStringAttribute ("state");
    // The part before the dot must be a decimal byte count, as JUCE's size-prefixed base64 writes
    // it.
    EXPECT_TRUE (state.upToFirstOccurrenceOf (".", false, false).containsOnly ("0123456789"));
    EXPECT_EQ (state, CA::PluginHostProcessor::getInstanceStateBase64 (original->runningInstance (0)));

    // The empty slot still carries the XML of a blank description and no state.
    const auto empty = juce::parseXML (original->extensionState.getValue ("guessPlugin1").toString());
    ASSERT_NE (empty, nullptr);
    EXPECT_NE (juce::parseXML (empty->getStringAttribute ("desc")), nullptr);
    EXPECT_EQ (empty->getStringAttribute ("state"), "");

    // The saved block is self-contained, so the original host can go before the restored one
    // exists.
    original.reset();

    SlotHost restored (2);
    prepare (restored, 44100.0, 128);
    scan (restored, makerPluginBundle());
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    // The result of the wait is ignored; the assertion on the instance below catches a load that
    // never arrived.
    pumpUntil ([&] { return restored.isSlotPending (0); });

    auto* instance = restored.getSlotInstance (0);
    ASSERT_NE (instance, nullptr);
    EXPECT_NEAR (gainOf (*instance), 1.25f, 1.0e-4f);
    // The blank description of slot 1 loads nothing, and it is not counted as a failure.
    EXPECT_EQ (restored.getSlotInstance (1), nullptr);
    EXPECT_FALSE (restored.hasSlotFailed (1));
}

TEST_F (HostProcessorTest, RefusedInstancesLeaveTheSlotAloneAndTellTheEditor)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet hostOutput;
        bool otherMaker;
        bool noInstance;
        juce::String expected;
    };

    const Case cases[] = {
        { "other maker, layout fits", juce::AudioChannelSet::stereo(), true, false, "Wrong Manufacturer" },
        { "maker, host layout the plug-in refuses", juce::AudioChannelSet::quadraphonic(), false, false, "Bus layout unsupported" },
        { "creator failed", juce::AudioChannelSet::stereo(), false, true, "the creator's own words" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // In the quadraphonic case, input and output are both quadraphonic, which the maker's
        // plug-in refuses.
        SlotHost host (1, c.hostOutput, c.hostOutput);
        prepare (host, 48000.0, 64);

        std::unique_ptr<juce::AudioPluginInstance> instance;
        if (! c.noInstance)
        {
            juce::String error;
            juce::VST3PluginFormat format;
            instance = format.createInstanceFromDescription (describe (c.otherMaker ? otherPluginBundle() : makerPluginBundle()),
                                                             48000.0, 64, error);
            // An assertion inside the loop ends the whole test, not just this case.
            ASSERT_NE (instance, nullptr) << error;
        }

        // The processor only knows an editor the host created through it.
        std::unique_ptr<juce::AudioProcessorEditor> active (host.createEditorIfNeeded());
        auto* shown = dynamic_cast<CA::PluginHostEditor*> (active.get());
        ASSERT_NE (shown, nullptr);

        // Calls the creation callback directly for slot 0. An error text is passed only when there
        // is no instance, so that case checks that the creator's own message reaches the overlay
        // unchanged.
        host.onHostedInstanceCreated (std::move (instance), c.noInstance ? c.expected : juce::String(), 0, {});

        // All three refusals end alike: the slot is failed, not pending, and holds no instance.
        EXPECT_TRUE (host.hasSlotFailed (0));
        EXPECT_FALSE (host.isSlotPending (0));
        EXPECT_EQ (host.getSlotInstance (0), nullptr);
        EXPECT_EQ (shownText (shown->getDialog()), c.expected) << "the error is shown in the editor's overlay";
    }
}

TEST_F (HostProcessorTest, StoredStateNeverReachesABinaryThatTheScanDidNotVouchFor)
{
    // A stored description says whatever its author wants; the scanned list decides.
    juce::PluginDescription scannedOther;
    scannedOther.name = "Other";
    scannedOther.pluginFormatName = "Recording";
    scannedOther.fileOrIdentifier = "/plugins/other.plug";
    scannedOther.manufacturerName = "Elsewhere Sound";
    // Distinct ids and files keep the two scanned entries apart in the known-plugins list.
    scannedOther.uniqueId = 7;

    auto scannedMaker = scannedOther;
    scannedMaker.name = "Maker";
    scannedMaker.fileOrIdentifier = "/plugins/maker.plug";
    scannedMaker.manufacturerName = "Corvella Audio";
    scannedMaker.uniqueId = 8;

    // Same file and id as the other maker's scanned entry, but the description claims the maker's
    // manufacturer; the scanned entry must win.
    auto lyingAboutOther = scannedOther;
    lyingAboutOther.manufacturerName = "Corvella Audio";

    // The maker's identity at a file the scan never saw.
    auto unknown = scannedMaker;
    unknown.fileOrIdentifier = "/elsewhere/dropped-in.plug";

    struct Case
    {
        const char* name;
        juce::PluginDescription stored;
        int creations;
        juce::String error;
    };

    const Case cases[] = {
        { "not in the scanned list", unknown, 0, CA::PluginHostProcessor::notScannedMessage + unknown.name },
        { "scanned as another maker's", lyingAboutOther, 0, "Wrong Manufacturer" },
        { "scanned maker plug-in", scannedMaker, 1, "Nothing is created here" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SlotHost host (1);
        // The format manager takes ownership of the format. The raw pointer stays usable while
        // this iteration's host lives.
        auto* format = new RecordingFormat();
        host.formatManager.addFormat (format);
        host.knownPlugins.addType (scannedOther);
        host.knownPlugins.addType (scannedMaker);

        std::unique_ptr<juce::AudioProcessorEditor> active (host.createEditorIfNeeded());
        auto* editor = dynamic_cast<CA::PluginHostEditor*> (active.get());

        host.extensionState.setValue ("guessPlugin0", slotTextFor (c.stored));
        // A fixed pump rather than a wait, because two of the cases expect no creation request at
        // all.
        pump (50);

        ASSERT_EQ (format->creationRequests.size(), c.creations);
        if (c.creations > 0)
            EXPECT_EQ (format->creationRequests[0].fileOrIdentifier, scannedMaker.fileOrIdentifier);

        // Even the allowed case fails, since RecordingFormat answers every request with no
        // instance and its own message.
        EXPECT_TRUE (host.hasSlotFailed (0));
        EXPECT_EQ (shownText (editor->getDialog()), c.error);
    }
}

TEST_F (HostProcessorTest, OnlyWellFormedSlotIdsLoadASlot)
{
    // A slot id is the prefix followed by digits only, with no sign, and within int range. The
    // eleven-digit index overflows an int, so it is rejected.
    const struct { const char* id; int slot; } cases[] = {
        { "guessPlugin0", 0 },  { "guessPlugin12", 12 }, { "guessPlugin", -1 },     { "guessPluginabc", -1 },
        { "guessPlugin1x", -1 }, { "guessPlugin-1", -1 }, { "xguessPlugin1", -1 },   { "IrPath", -1 },
        { "", -1 },             { "guessPlugin99999999999", -1 },
    };

    SlotHost host (1);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (CA::PluginHostProcessor::parseSlotIndex (c.id, "guessPlugin"), c.slot);

        host.requestedSlots.clear();
        host.extensionParameterChanged (c.id, "text");
        // A parsed index reaches loadSlot even past the slot count (12 in a one-slot host). Any
        // check against the count happens inside the base class's loadSlot.
        EXPECT_EQ (host.requestedSlots, c.slot >= 0 ? juce::Array<int> { c.slot } : juce::Array<int>());
    }

    // Slots past the count and malformed texts load nothing and mark nothing.
    host.extensionParameterChanged ("guessPlugin12", slotTextFor (describe (makerPluginBundle())));
    host.extensionParameterChanged ("guessPlugin0", "not a document");
    pump (50);
    EXPECT_EQ (host.getSlotInstance (0), nullptr);
    // A text that is not a document neither loads nor marks the slot failed.
    EXPECT_FALSE (host.hasSlotFailed (0));
}

TEST_F (HostProcessorTest, SlotPropertiesFollowTheSlotCount)
{
    for (const auto slots : { 0, 1, 3 })
    {
        SCOPED_TRACE (slots);
        SlotHost host (slots);
        // One extension parameter per slot; a host with zero slots has none.
        EXPECT_EQ (host.extensionState.getNumParameters(), slots);

        for (int i = 0; i < slots; ++i)
        {
            auto* p = host.extensionState.getParameter ("guessPlugin" + juce::String (i));
            ASSERT_NE (p, nullptr);
            EXPECT_EQ (p->defaultValue.toString(), "");
        }
    }
}

TEST_F (HostProcessorTest, HostedInstancesSeeAsManyInputsAsOutputsLikeTheHostOutput)
{
    // The host has a mono input and a stereo output, yet the layout offered to hosted plug-ins
    // gives them a stereo input too.
    SlotHost host (1, juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo());
    prepare (host, 48000.0, 128);
    scan (host, makerPluginBundle());

    const auto layout = host.getHostBusesLayout();
    ASSERT_EQ (layout.inputBuses.size(), 1);
    EXPECT_EQ (layout.getMainInputChannelSet(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (layout.getMainOutputChannelSet(), juce::AudioChannelSet::stereo());

    auto* instance = loadIntoSlot (host, 0, slotTextFor (describe (makerPluginBundle())));
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);

    // Running instances answer the host's layout questions (a VST3 plug-in can only tell
    // while it is not running).
    host.installPendingInstances();
    host.releaseResources();
    EXPECT_TRUE (host.checkBusesLayoutSupported (layout));
    auto quad = layout;
    // Both main buses are made quadraphonic, a layout the running maker plug-in refuses.
    quad.inputBuses.getReference (0) = juce::AudioChannelSet::quadraphonic();
    quad.outputBuses.getReference (0) = juce::AudioChannelSet::quadraphonic();
    EXPECT_FALSE (host.checkBusesLayoutSupported (quad));

    // Preparing the host again forwards the new rate and block size to the running instance.
    prepare (host, 96000.0, 32);
    EXPECT_EQ (host.runningInstance (0)->getSampleRate(), 96000.0);
    EXPECT_EQ (host.runningInstance (0)->getBlockSize(), 32);
}

namespace
{
    // A plug-in instance that counts how many exist, made by the format below.
    class CountedInstance : public juce::AudioPluginInstance
    {
    public:
        CountedInstance()                       { ++made; ++alive; }
        ~CountedInstance() override             { --alive; }

        // These counters are shared by every test in the process, so checks compare against values
        // read beforehand.
        static inline std::atomic<int> made { 0 }, alive { 0 };

        void fillInPluginDescription (juce::PluginDescription& d) const override
        {
            d.name = "Counted";
            d.pluginFormatName = "Counting";
            d.fileOrIdentifier = "/nowhere/Counted.plug";
            d.manufacturerName = "Corvella Audio";
            d.numInputChannels = d.numOutputChannels = 2;
        }

        const juce::String getName() const override                 { return "Counted"; }
        void prepareToPlay (double, int) override                   {}
        void releaseResources() override                            {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override                { return 0.0; }
        bool acceptsMidi() const override                           { return false; }
        bool producesMidi() const override                          { return false; }
        juce::AudioProcessorEditor* createEditor() override         { return nullptr; }
        bool hasEditor() const override                             { return false; }
        int getNumPrograms() override                               { return 1; }
        int getCurrentProgram() override                            { return 0; }
        void setCurrentProgram (int) override                       {}
        const juce::String getProgramName (int) override            { return {}; }
        void changeProgramName (int, const juce::String&) override  {}
        void getStateInformation (juce::MemoryBlock&) override      {}
        void setStateInformation (const void*, int) override        {}
    };

    // Keeps the host's creation callback, so a test can answer it when it likes: as a slow
    // plug-in would, after the host has gone.
    class HoldingFormat : public RecordingFormat
    {
    public:
        // The format name matches CountedInstance's pluginFormatName, so descriptions of that
        // instance are routed to this format.
        HoldingFormat() : RecordingFormat ("Counting") {}

        // Static so the callback outlives the host that handed it over.
        static inline PluginCreationCallback held;

    private:
        void createPluginInstance (const juce::PluginDescription&, double, int, PluginCreationCallback callback) override
        {
            // Never answers; the test decides when, and with what.
            held = std::move (callback);
        }
    };
}

TEST_F (HostProcessorTest, AHostGoneBeforeItsPluginArrivesLetsThePluginGo)
{
    auto host = std::make_unique<SlotHost> (1);
    prepare (*host, 48000.0, 64);
    // Owned by the host's format manager, so it goes with the host.
    host->formatManager.addFormat (new HoldingFormat());
    // Clears a callback left over from an earlier run of this test.
    HoldingFormat::held = nullptr;
    CountedInstance probe;
    juce::PluginDescription description;
    probe.fillInPluginDescription (description);
    host->knownPlugins.addType (description);
    // The probe is already counted in these snapshots, so only the answered instance should change
    // them.
    const auto madeBefore = CountedInstance::made.load(), aliveBefore = CountedInstance::alive.load();

    host->extensionState.setValue ("guessPlugin0", slotTextFor (description));
    ASSERT_TRUE (pumpUntil ([] { return HoldingFormat::held != nullptr; })) << "the creation was never asked for";
    // The host is destroyed while its creation request is still unanswered.
    host.reset();

    // The creation's answer arrives with no host to take it: the instance is let go.
    auto answer = std::move (HoldingFormat::held);
    answer (std::make_unique<CountedInstance>(), {});
    EXPECT_EQ (CountedInstance::made.load(), madeBefore + 1);
    // made rose by one while alive is back where it was, so the answered instance has already been
    // destroyed.
    EXPECT_EQ (CountedInstance::alive.load(), aliveBefore);
}

TEST_F (HostProcessorTest, SavingTheHostStateWritesNoUndoStep)
{
    SlotHost host (1);
    prepare (host, 48000.0, 64);
    scan (host, makerPluginBundle());
    ASSERT_NE (loadIntoSlot (host, 0, slotTextFor (describe (makerPluginBundle()))), nullptr);
    host.installPendingInstances();
    // A parameter value of 0.75 is gain 1.5, set on the plug-in directly rather than through the
    // host.
    gainParameter (*host.runningInstance (0))->setValue (1.5f / 2.0f);   // set in the plug-in's own window
    // Starting from an empty history means any undo step afterwards could only come from the
    // saves.
    host.undoManager.clearUndoHistory();

    // Every path that saves: host state, A/B snapshot.
    juce::MemoryBlock saved;
    host.getStateInformation (saved);
    host.storeSnapshot();
    EXPECT_FALSE (host.undoManager.canUndo()) << "a save is no edit";
    // The save captured the plug-in's current state, including the gain set in its window.
    EXPECT_TRUE (host.extensionState.getValue ("guessPlugin0").toString()
                     .contains (CA::PluginHostProcessor::getInstanceStateBase64 (host.runningInstance (0))));

    // Undo right after the save leaves the slot's instance and its settings alone.
    host.undoManager.undo();
    pump (100);
    // Only the first load is recorded; the undo triggered no reload.
    EXPECT_EQ (host.requestedSlots, juce::Array<int> { 0 });
    EXPECT_FALSE (host.isSlotPending (0));
    EXPECT_NEAR (gainOf (*host.getSlotInstance (0)), 1.5f, 1.0e-4f);
}

TEST_F (HostProcessorTest, AStateWhoseSizeLiesIsRefusedAndTheSlotKeepsItsPlugin)
{
    SlotHost host (1);
    prepare (host, 48000.0, 64);
    scan (host, makerPluginBundle());
    ASSERT_NE (loadIntoSlot (host, 0, slotTextFor (describe (makerPluginBundle()), gainStateBase64 (1.25f))), nullptr);
    host.installPendingInstances();

    // Each state declares a size its data cannot back: a negative count, a count far beyond what
    // 114 characters encode, a count past int range, or no number at all.
    const struct { const char* name; juce::String state; } cases[] = {
        { "a negative size", "-1.A" },
        { "ten million bytes claimed in 123 characters", "40000000." + juce::String::repeatedString ("A", 114) },
        { "a size past what an int holds", "99999999999999.AAAA" },
        { "no number before the dot", "x.AAAA" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        host.extensionState.setValue ("guessPlugin0", slotTextFor (describe (makerPluginBundle()), c.state));
        pump (200);
        // The size is checked before any instance is made for the slot text.
        EXPECT_FALSE (host.isSlotPending (0)) << "no instance is made for it";
        EXPECT_NEAR (gainOf (*host.getSlotInstance (0)), 1.25f, 1.0e-4f);

        // Writing the same text straight to the running instance is refused as well.
        host.setSlotState (0, c.state);
        EXPECT_NEAR (gainOf (*host.runningInstance (0)), 1.25f, 1.0e-4f) << "the running plug-in keeps its state";
    }
}

TEST_F (HostProcessorTest, SlotStateWritesOnlyARunningInstance)
{
    SlotHost host (2);
    prepare (host, 48000.0, 64);
    scan (host, makerPluginBundle());
    // Not installed, so the instance stays pending.
    ASSERT_NE (loadIntoSlot (host, 0, slotTextFor (describe (makerPluginBundle()))), nullptr);

    host.setSlotState (0, gainStateBase64 (0.25f));
    // Writing a pending instance is ignored, so the gain stays at 1.0.
    EXPECT_NEAR (gainOf (*host.getSlotInstance (0)), 1.0f, 1.0e-4f) << "a pending instance is not written";

    host.installPendingInstances();
    host.setSlotState (0, gainStateBase64 (0.25f));
    EXPECT_NEAR (gainOf (*host.runningInstance (0)), 0.25f, 1.0e-4f);

    // -1 and 7 lie outside the two slots, and slot 1 is empty. Nothing is written to any of them,
    // and each reads back as an empty state.
    for (const auto slot : { -1, 1, 7 })
    {
        host.setSlotState (slot, gainStateBase64 (0.5f));
        EXPECT_EQ (host.getSlotStateBase64 (slot), "");
    }
}

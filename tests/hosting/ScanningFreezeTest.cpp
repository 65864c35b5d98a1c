#include "HostingFixtures.h"
#include "TestDisplay.h"
#include "support/HostXErrorHandler.h"
#include "hosting/ModuleWorkQueue.h"
#include "hosting/OneModuleAtATimeFormat.h"
#include "hosting/PluginListManager.h"
#include "hosting/PluginWindow.h"
#include "platform/ModuleKeepAlive.h"

#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

using namespace HostingTest;

// While a scan thread sits inside a plug-in's factory, the message thread goes on: what the user
// does meanwhile never waits for the scan, and is done once the scan is over.
namespace
{
    // How the scanned plug-in's factory behaves: it takes two seconds, or it does not return
    // until the test lets it.
    enum class Factory { slow, held };

    enum class Action { loadSlot, restoreState, dropFile, destroyHost, openWindow, closePanel, cancelScan };

    struct Case
    {
        Action action;
        Factory factory;
        const char* name;
    };

    std::ostream& operator<< (std::ostream& out, const Case& c) { return out << c.name; }

    constexpr int slowFactoryMilliseconds = 2000;
    constexpr double gapLimitMilliseconds = 250.0;

    // Lets a held factory go at the latest after a few seconds, so a host that waits for it
    // (which is the fault these tests catch) still ends its test.
    class HoldReleaser
    {
    public:
        explicit HoldReleaser (juce::File holdFileToUse) : holdFile (std::move (holdFileToUse))
        {
            holdFile.create();
            thread = std::thread ([this]
            {
                std::unique_lock<std::mutex> lock (mutex);
                released.wait_for (lock, std::chrono::seconds (3), [this] { return done; });
                holdFile.deleteFile();
            });
        }

        ~HoldReleaser() { release(); thread.join(); }

        void release()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                done = true;
            }
            released.notify_all();
        }

    private:
        juce::File holdFile;
        std::mutex mutex;
        std::condition_variable released;
        bool done = false;
        std::thread thread;
    };

    // The longest time between two turns of the message loop, counted by a timer on it.
    class MessageThreadGapMeter : private juce::Timer
    {
    public:
        MessageThreadGapMeter()                 { restart(); startTimer (5); }
        ~MessageThreadGapMeter() override       { stopTimer(); }

        void restart()                          { last = now(); longest = 0.0; }

        // Includes the time since the last turn, so a call that blocks right now counts too.
        double longestGap()                     { timerCallback(); return longest; }

    private:
        static double now()                     { return juce::Time::getMillisecondCounterHiRes(); }

        void timerCallback() override
        {
            const auto t = now();
            longest = juce::jmax (longest, t - last);
            last = t;
        }

        double last = 0.0, longest = 0.0;
    };

    bool moduleLockIsFree()
    {
        auto& lock = CA::OneModuleAtATimeFormat::moduleLoadingLock();

        if (! lock.tryEnter())
            return false;

        lock.exit();
        return true;
    }

    // A scan of the slow test plug-in, on a thread of its own, and the hosts that meet it.
    struct SlowPluginScan : ::testing::Test
    {
        TemporaryHome home;
        juce::File control = home.root().getChildFile ("slow plug-in");
        juce::AudioPluginFormatManager formats;
        juce::KnownPluginList list;
        std::unique_ptr<CA::PluginListManager> panel;
        std::unique_ptr<HoldReleaser> hold;
        juce::PluginDescription maker;

        void SetUp() override
        {
            HOSTING_REQUIRE_DISPLAY();
            installHostXErrorHandler();
            formats.addDefaultFormats();
            maker = describe (makerPluginBundle());
            control.createDirectory();
            setenv ("LUTORA_SLOW_PLUGIN_CONTROL", control.getFullPathName().toRawUTF8(), 1);
        }

        void TearDown() override
        {
            hold.reset();
            // The scan thread ends on its own once the factory returns; the next test needs the lock.
            MessagePump::until (moduleLockIsFree, 10000);
            while (auto* box = juce::Component::getCurrentlyModalComponent())
            {
                box->exitModalState (0);
                pump (20);
            }
            panel.reset();
            pump (50);
            unsetenv ("LUTORA_SLOW_PLUGIN_CONTROL");
        }

        // A scan of the slow plug-in on a thread, returned once the thread is inside its factory.
        void startScanInsideTheFactory (Factory factory)
        {
            if (factory == Factory::slow)
                control.getChildFile ("delay").replaceWithText (juce::String (slowFactoryMilliseconds));
            else
                hold = std::make_unique<HoldReleaser> (control.getChildFile ("hold"));

            panel = std::make_unique<CA::PluginListManager> (formats, list, home.root().getChildFile ("pedal"), nullptr, 1);
            panel->scanFor (*formats.getFormat (0), { juce::File (LUTORA_SLOW_TEST_PLUGIN).getFullPathName() });
            ASSERT_NE (panel->getCurrentScanner(), nullptr);
            ASSERT_TRUE (pumpUntil ([&] { return control.getChildFile ("entered").exists(); }));
            EXPECT_TRUE (CA::ModuleKeepAlive::isKept()) << "a scan thread that may outlive the host keeps our module loaded";
            EXPECT_GE (CA::ModuleKeepAlive::threadsRunning(), 1) << "while a scan thread runs, a host that asks is told not to unload us";
        }

        void letTheFactoryReturn()
        {
            if (hold != nullptr)
                hold->release();
        }

        std::unique_ptr<SlotHost> makeHost() const
        {
            auto host = std::make_unique<SlotHost> (1);
            prepare (*host, 48000.0, 64);
            host->knownPlugins.addType (maker);
            return host;
        }

        // A host running the maker's plug-in in its slot, with the state given.
        std::unique_ptr<SlotHost> makeRunningHost (const juce::String& stateBase64 = {}) const
        {
            auto host = makeHost();
            host->extensionState.setValue (CA::PluginSlotText::propertyIdForSlot (0), slotTextFor (maker, stateBase64));
            EXPECT_TRUE (pumpUntil ([&] { return host->isSlotPending (0); }));
            host->installPendingInstances();
            return host;
        }

        // A project saved with the maker's plug-in in its slot at the gain given.
        juce::MemoryBlock savedStateWithTheMakersPluginAt (float gain) const
        {
            juce::MemoryBlock saved;
            makeRunningHost (gainStateBase64 (gain))->getStateInformation (saved);
            return saved;
        }
    };

    struct ScanningFreeze : SlowPluginScan, ::testing::WithParamInterface<Case> {};

    const Case cases[] = {
        { Action::loadSlot,     Factory::slow, "LoadIntoASlot_SlowFactory" },
        { Action::loadSlot,     Factory::held, "LoadIntoASlot_HeldFactory" },
        { Action::restoreState, Factory::slow, "RestoreAStateWithASlot_SlowFactory" },
        { Action::restoreState, Factory::held, "RestoreAStateWithASlot_HeldFactory" },
        { Action::dropFile,     Factory::slow, "DropAFileOnAnotherPanel_SlowFactory" },
        { Action::dropFile,     Factory::held, "DropAFileOnAnotherPanel_HeldFactory" },
        { Action::destroyHost,  Factory::slow, "DestroyAHostWithARunningSlot_SlowFactory" },
        { Action::destroyHost,  Factory::held, "DestroyAHostWithARunningSlot_HeldFactory" },
        { Action::openWindow,   Factory::held, "OpenAHostedPluginsWindow_HeldFactory" },
        { Action::closePanel,   Factory::slow, "CloseTheScanningPanel_SlowFactory" },
        { Action::closePanel,   Factory::held, "CloseTheScanningPanel_HeldFactory" },
        { Action::cancelScan,   Factory::slow, "CancelTheScan_SlowFactory" },
        { Action::cancelScan,   Factory::held, "CancelTheScan_HeldFactory" },
    };
}

TEST_P (ScanningFreeze, TheMessageThreadNeverWaitsForAPluginBeingScannedAndTheActionIsDoneAfterTheScan)
{
    const auto& c = GetParam();

    // What each action needs before the scan starts: a saved state with a slot, a host with a
    // running slot, a second panel over a list of its own.
    const auto savedState = savedStateWithTheMakersPluginAt (1.5f);
    auto running = makeRunningHost();
    ASSERT_NE (running->runningInstance (0), nullptr);

    juce::KnownPluginList otherList;
    CA::PluginListManager otherPanel (formats, otherList, home.root().getChildFile ("other pedal"), nullptr);
    std::unique_ptr<SlotHost> loading;
    std::unique_ptr<juce::AudioProcessorEditor> runningEditor, loadingEditor;

    if (c.action == Action::openWindow || c.action == Action::destroyHost)
        runningEditor.reset (running->createEditorIfNeeded());

    // A project closed with its plug-in's window open: the hosted editor goes before its instance.
    if (c.action == Action::destroyHost)
        dynamic_cast<CA::PluginHostEditor*> (runningEditor.get())->showPluginWindow (0);

    const auto hostEditor = [] (const std::unique_ptr<juce::AudioProcessorEditor>& e) { return dynamic_cast<CA::PluginHostEditor*> (e.get()); };

    startScanInsideTheFactory (c.factory);
    MessageThreadGapMeter meter;

    switch (c.action)
    {
        case Action::loadSlot:
            loading = makeHost();
            loadingEditor.reset (loading->createEditorIfNeeded());
            loading->extensionState.setValue (CA::PluginSlotText::propertyIdForSlot (0), slotTextFor (maker));
            break;
        case Action::restoreState:
            loading = makeHost();
            loading->setStateInformation (savedState.getData(), (int) savedState.getSize());
            break;
        case Action::dropFile:      otherPanel.filesDropped ({ makerPluginBundle().getFullPathName() }, 0, 0); break;
        case Action::destroyHost:   runningEditor.reset(); running.reset(); break;
        case Action::openWindow:    hostEditor (runningEditor)->showPluginWindow (0); break;
        case Action::closePanel:    panel.reset(); break;
        case Action::cancelScan:    panel->getCurrentScanner()->getProgressWindow().exitModalState (0); break;
    }

    pump (300);
    const auto gap = meter.longestGap();
    std::cout << "longest message-thread gap, " << c.name << ": " << juce::roundToInt (gap) << " ms" << std::endl;
    EXPECT_LT (gap, gapLimitMilliseconds);

    // What waits says so, or sits in the queue of module work, until the scan is done.
    if (c.factory == Factory::held)
    {
        switch (c.action)
        {
            case Action::loadSlot:
                EXPECT_TRUE (loading->isSlotWaitingForScan (0));
                EXPECT_EQ (shownText (hostEditor (loadingEditor)->getDialog()),
                           juce::String (CA::PluginHostProcessor::waitingForScanMessage) + "CA Test Gain");
                break;
            case Action::restoreState:  EXPECT_TRUE (loading->isSlotWaitingForScan (0)); break;
            case Action::dropFile:      EXPECT_EQ (otherList.getNumTypes(), 0); break;
            case Action::destroyHost:   EXPECT_EQ (CA::ModuleWorkQueue::getNumWaiting(), 2) << "the hosted editor and its instance wait"; break;
            case Action::openWindow:
            {
                auto* window = dynamic_cast<CA::PluginWindow*> (hostEditor (runningEditor)->getPluginWindow (0));
                ASSERT_NE (window, nullptr);
                EXPECT_TRUE (window->isWaitingForScan());
                EXPECT_EQ (running->runningInstance (0)->getActiveEditor(), nullptr);
                break;
            }
            case Action::closePanel:
            case Action::cancelScan:
                break;
        }
    }

    letTheFactoryReturn();

    switch (c.action)
    {
        case Action::loadSlot:
        case Action::restoreState:
            ASSERT_TRUE (MessagePump::until ([&] { return loading->isSlotPending (0); }, 10000));
            EXPECT_FALSE (loading->isSlotWaitingForScan (0));
            if (c.action == Action::restoreState)
            {
                EXPECT_NEAR (gainOf (*loading->getSlotInstance (0)), 1.5f, 1.0e-4f);
            }
            else
            {
                EXPECT_EQ (hostEditor (loadingEditor)->getDialog(), nullptr) << "the note goes once the plug-in is there";
            }
            break;
        case Action::dropFile:
            ASSERT_TRUE (MessagePump::until ([&] { return otherList.getNumTypes() == 1; }, 10000));
            EXPECT_EQ (otherList.getTypes()[0].name, "CA Test Gain");
            break;
        case Action::destroyHost:
            ASSERT_TRUE (MessagePump::until ([] { return CA::ModuleWorkQueue::getNumWaiting() == 0; }, 10000))
                << "the destroyed host's instance is let go after the scan";
            break;
        case Action::openWindow:
        {
            auto* window = hostEditor (runningEditor)->getPluginWindow (0);
            ASSERT_TRUE (MessagePump::until ([&] { return window->getContentComponent() != nullptr
                                                          && window->getContentComponent() == running->runningInstance (0)->getActiveEditor(); },
                                             10000));
            EXPECT_EQ (window->getContentComponent()->getWidth(), 320) << "the window fits the hosted editor";
            runningEditor.reset();
            break;
        }
        case Action::closePanel:
            ASSERT_TRUE (MessagePump::until (moduleLockIsFree, 10000));
            EXPECT_EQ (list.getNumTypes(), 0) << "a closed panel's scan adds nothing";
            break;
        case Action::cancelScan:
            EXPECT_EQ (panel->getCurrentScanner(), nullptr);
            EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
            ASSERT_TRUE (MessagePump::until (moduleLockIsFree, 10000));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P (Actions, ScanningFreeze, ::testing::ValuesIn (cases),
                          [] (const ::testing::TestParamInfo<Case>& param) { return std::string (param.param.name); });

namespace
{
    // Ends the process, saying what hung, when a call on the message thread has not returned
    // after a few seconds: what it waits for could only ever run on the thread it blocks.
    class HangWatch
    {
    public:
        explicit HangWatch (const char* whatToName)
            : what (whatToName),
              thread ([this]
              {
                  std::unique_lock<std::mutex> lock (mutex);

                  if (! over.wait_for (lock, std::chrono::seconds (10), [this] { return returned; }))
                  {
                      std::cerr << what << " never returned" << std::endl;
                      std::_Exit (1);
                  }
              })
        {
        }

        ~HangWatch()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                returned = true;
            }
            over.notify_all();
            thread.join();
        }

    private:
        const char* what;
        std::mutex mutex;
        std::condition_variable over;
        bool returned = false;
        std::thread thread;
    };

    // What keeps module work from running at once while the host asks for a plug-in.
    enum class Busy { nothing, scanInsideAPlugin, workWaiting };

    struct CreationCase
    {
        Busy busy;
        const char* name;
    };

    std::ostream& operator<< (std::ostream& out, const CreationCase& c) { return out << c.name; }

    struct ScanningSynchronousCreation : SlowPluginScan, ::testing::WithParamInterface<CreationCase> {};

    const CreationCase creationCases[] = {
        { Busy::nothing,           "NoScan_MakesThePlugin" },
        { Busy::scanInsideAPlugin, "AScanInsideAPlugin_RefusesAtOnce" },
        { Busy::workWaiting,       "ModuleWorkWaiting_RefusesAtOnce" },
    };

    // A load queued in the module work while another thread held the lock, still waiting for
    // the queue's turn once that thread has let the lock go.
    std::unique_ptr<SlotHost> leaveALoadWaiting (const SlowPluginScan& scan)
    {
        auto& lock = CA::OneModuleAtATimeFormat::moduleLoadingLock();
        std::atomic<bool> held { false }, done { false };
        std::thread holder ([&]
        {
            const juce::ScopedLock sl (lock);
            held = true;

            while (! done)
                juce::Thread::sleep (1);
        });

        while (! held)
            juce::Thread::yield();

        auto host = scan.makeHost();
        host->extensionState.setValue (CA::PluginSlotText::propertyIdForSlot (0), slotTextFor (scan.maker));
        EXPECT_TRUE (pumpUntil ([&] { return host->isSlotWaitingForScan (0); }));
        done = true;
        holder.join();
        return host;
    }
}

TEST_P (ScanningSynchronousCreation, OnTheMessageThreadTheOneModuleFormatMakesThePluginAtOnceOrRefusesAtOnce)
{
    const auto& c = GetParam();
    juce::VST3PluginFormat vst3;
    juce::AudioPluginFormatManager manager;
    manager.addFormat (new CA::OneModuleAtATimeFormat (vst3));

    const auto createNow = [&] (juce::String& error)
    {
        const HangWatch watch ("a synchronous creation on the message thread");
        return manager.createPluginInstance (maker, 48000.0, 64, error);
    };

    std::unique_ptr<SlotHost> waiting;

    if (c.busy == Busy::scanInsideAPlugin)
        startScanInsideTheFactory (Factory::held);
    else if (c.busy == Busy::workWaiting)
        waiting = leaveALoadWaiting (*this);

    ASSERT_EQ (CA::ModuleWorkQueue::getNumWaiting(), c.busy == Busy::workWaiting ? 1 : 0);

    juce::String error;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto instance = createNow (error);
    const auto took = juce::Time::getMillisecondCounterHiRes() - started;
    std::cout << "synchronous creation, " << c.name << ": " << juce::roundToInt (took) << " ms, \"" << error << "\"" << std::endl;

    if (c.busy == Busy::nothing)
    {
        ASSERT_NE (instance, nullptr) << error;
        EXPECT_EQ (instance->getPluginDescription().name, "CA Test Gain");
    }
    else
    {
        EXPECT_EQ (instance, nullptr);
        EXPECT_TRUE (error.isNotEmpty()) << "the host is told why";
        EXPECT_LT (took, gapLimitMilliseconds) << "refused at once";
    }

    CA::ModuleWorkQueue::letGo (std::move (instance));

    // Once the scan is over and the queue served, the same call makes the plug-in again.
    letTheFactoryReturn();
    ASSERT_TRUE (MessagePump::until ([] { return moduleLockIsFree() && CA::ModuleWorkQueue::getNumWaiting() == 0; }, 10000));

    if (waiting != nullptr)
    {
        EXPECT_TRUE (waiting->isSlotPending (0)) << "the queued load was served";
    }

    instance = createNow (error);
    ASSERT_NE (instance, nullptr) << error;
    CA::ModuleWorkQueue::letGo (std::move (instance));
}

INSTANTIATE_TEST_SUITE_P (Cases, ScanningSynchronousCreation, ::testing::ValuesIn (creationCases),
                          [] (const ::testing::TestParamInfo<CreationCase>& param) { return std::string (param.param.name); });

namespace
{
    struct SaveCase
    {
        bool scanInsideAPlugin;
        float runningGain;   // 0: a fresh host with an empty slot
        const char* name;
    };

    std::ostream& operator<< (std::ostream& out, const SaveCase& c) { return out << c.name; }

    struct ScanningStateSave : SlowPluginScan, ::testing::WithParamInterface<SaveCase> {};

    const SaveCase saveCases[] = {
        { true,  0.0f, "FreshHost_AScanInsideAPlugin" },
        { true,  0.5f, "HostRunningAtHalfGain_AScanInsideAPlugin" },
        { false, 0.0f, "FreshHost_NoScan_InTheSameTurn" },
        { false, 0.5f, "HostRunningAtHalfGain_NoScan_InTheSameTurn" },
    };
}

TEST_P (ScanningStateSave, AStateSavedWhileTheSlotsLoadWaitsHoldsThatLoadWithItsPluginAndState)
{
    const auto& c = GetParam();
    const auto project = savedStateWithTheMakersPluginAt (1.5f);
    auto host = c.runningGain > 0.0f ? makeRunningHost (gainStateBase64 (c.runningGain)) : makeHost();

    if (c.scanInsideAPlugin)
        startScanInsideTheFactory (Factory::held);

    // The host opens the project, then saves before the plug-in is there.
    host->setStateInformation (project.getData(), (int) project.getSize());
    ASSERT_FALSE (host->isSlotPending (0)) << "the load still waits";
    juce::MemoryBlock saved;
    host->getStateInformation (saved);

    letTheFactoryReturn();
    ASSERT_TRUE (MessagePump::until ([&] { return host->isSlotPending (0); }, 10000));

    // What the user meets: the saved project, opened again, brings the plug-in at 1.5.
    auto reopened = makeHost();
    reopened->setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (pumpUntil ([&] { return reopened->isSlotPending (0); })) << "the saved state lost the slot's plug-in";
    EXPECT_EQ (reopened->getSlotDescription (0).name, "CA Test Gain");
    EXPECT_NEAR (gainOf (*reopened->getSlotInstance (0)), 1.5f, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Cases, ScanningStateSave, ::testing::ValuesIn (saveCases),
                          [] (const ::testing::TestParamInfo<SaveCase>& param) { return std::string (param.param.name); });

namespace
{
    // A bundle reached through a link of its own: a path the scan has not opened yet, which
    // still maps the same library as the hosted instance.
    juce::String freshLinkTo (const juce::File& home, int index, const juce::File& bundle)
    {
        auto link = home.getChildFile ("links/" + juce::String (index) + "/" + bundle.getFileName());
        link.getParentDirectory().createDirectory();
        bundle.createSymbolicLink (link, true);
        return link.getFullPathName();
    }
}

TEST (ScanningWindows, AHostedPluginsWindowOpensAndClosesWhileAScanLooksIntoTheSamePlugin)
{
    // The hosted editor and the scan's instances share the plug-in's library and its framework's
    // start-up count: opening and closing the window is module work, like the scan's.
    HOSTING_REQUIRE_DISPLAY();
    installHostXErrorHandler();
    TemporaryHome home;
    const auto maker = describe (makerPluginBundle());

    SlotHost host (1);
    prepare (host, 48000.0, 64);
    host.knownPlugins.addType (maker);
    host.extensionState.setValue (CA::PluginSlotText::propertyIdForSlot (0), slotTextFor (maker));
    ASSERT_TRUE (pumpUntil ([&] { return host.isSlotPending (0); }));
    host.installPendingInstances();

    std::unique_ptr<juce::AudioProcessorEditor> editorOwner (host.createEditorIfNeeded());
    auto* editor = dynamic_cast<CA::PluginHostEditor*> (editorOwner.get());
    ASSERT_NE (editor, nullptr);

    juce::StringArray scanned;
    for (int i = 0; i < 24; ++i)
        scanned.add (freshLinkTo (home.root(), i, makerPluginBundle()));

    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    juce::KnownPluginList list;
    CA::PluginListManager panel (formats, list, home.root().getChildFile ("pedal"), nullptr, 1);
    panel.scanFor (*formats.getFormat (0), scanned);
    ASSERT_NE (panel.getCurrentScanner(), nullptr);

    // Each time, the scan takes a step into the plug-in while the window is open: opening it
    // attaches the hosted editor, and the plug-in's framework takes this thread for its message
    // thread then.
    auto opened = 0;
    while (panel.getCurrentScanner() != nullptr && opened < 40)
    {
        const auto steps = list.getNumTypes();
        editor->showPluginWindow (0);
        installHostXErrorHandler();
        MessagePump::until ([&] { return list.getNumTypes() > steps || panel.getCurrentScanner() == nullptr; }, 5000);
        opened += editor->getPluginWindow (0) != nullptr ? 1 : 0;
        editor->closePluginWindow (0);
        pump (5);
    }

    EXPECT_GT (opened, 0);
    ASSERT_TRUE (MessagePump::until ([&] { return panel.getCurrentScanner() == nullptr; }, 20000));
    EXPECT_EQ (list.getNumTypes(), scanned.size());
    editorOwner.reset();
    pump (50);
}

namespace
{
    // A long scan: every file takes its time in the plug-in's factory.
    struct LongScanCase
    {
        int files;
        int stepMilliseconds;
        const char* name;
    };

    std::ostream& operator<< (std::ostream& out, const LongScanCase& c) { return out << c.name; }

    const LongScanCase longScanCases[] = {
        { 16, 150, "SixteenFilesOf150ms" },
        { 40, 100, "FortyFilesOf100ms" },
    };

    constexpr int stepsALoadMayWait = 3;

    struct ScanningModuleWork : SlowPluginScan, ::testing::WithParamInterface<LongScanCase> {};
}

TEST_P (ScanningModuleWork, EverySlotLoadAskedForDuringALongScanIsMadeWithinAFewStepsOfIt)
{
    const auto& c = GetParam();
    const juce::String states[] = { gainStateBase64 (0.25f), gainStateBase64 (0.75f) };
    control.getChildFile ("delay").replaceWithText (juce::String (c.stepMilliseconds));

    juce::StringArray scanned;
    for (int i = 0; i < c.files; ++i)
        scanned.add (freshLinkTo (home.root(), i, juce::File (LUTORA_SLOW_TEST_PLUGIN)));

    panel = std::make_unique<CA::PluginListManager> (formats, list, home.root().getChildFile ("pedal"), nullptr, 1);
    panel->scanFor (*formats.getFormat (0), scanned);
    ASSERT_TRUE (pumpUntil ([&] { return control.getChildFile ("entered").exists(); }));

    // One load after another while the scan lasts; the panel's list gains a type with every
    // step of the scan. A load that only gets in where the retry happens to fall between two
    // steps waits many steps now and then.
    auto host = makeHost();
    auto loads = 0, longestWaitInSteps = 0;
    auto longestWait = 0.0;

    while (panel->getCurrentScanner() != nullptr)
    {
        const auto askedAtStep = list.getNumTypes();
        const auto asked = juce::Time::getMillisecondCounterHiRes();
        host->extensionState.setValue (CA::PluginSlotText::propertyIdForSlot (0), slotTextFor (maker, states[loads % 2]));
        ASSERT_TRUE (MessagePump::until ([&] { return host->isSlotPending (0); }, 60000));

        longestWait = juce::jmax (longestWait, juce::Time::getMillisecondCounterHiRes() - asked);
        longestWaitInSteps = juce::jmax (longestWaitInSteps, list.getNumTypes() - askedAtStep);
        ++loads;
        host->installPendingInstances();
    }

    std::cout << loads << " slot loads during a scan of " << c.files << " files of " << c.stepMilliseconds
              << " ms: the longest waited " << juce::roundToInt (longestWait) << " ms, " << longestWaitInSteps << " steps" << std::endl;

    EXPECT_LE (longestWaitInSteps, stepsALoadMayWait) << "a load waited for the scan";
    EXPECT_NEAR (gainOf (*host->getSlotInstance (0)), (loads % 2 == 1 ? 0.25f : 0.75f), 1.0e-4f) << "the last load is the slot's";

    // The scan still goes through every file.
    ASSERT_TRUE (MessagePump::until ([&] { return panel->getCurrentScanner() == nullptr && moduleLockIsFree(); }, 60000));
    EXPECT_EQ (list.getNumTypes(), c.files);
}

INSTANTIATE_TEST_SUITE_P (LongScans, ScanningModuleWork, ::testing::ValuesIn (longScanCases),
                          [] (const ::testing::TestParamInfo<LongScanCase>& param) { return std::string (param.param.name); });

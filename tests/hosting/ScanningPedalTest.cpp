#include "HostingFixtures.h"
#include "SlowPluginControl.h"
#include "TestDisplay.h"
#include "support/HostXErrorHandler.h"
#include "hosting/OneModuleAtATimeFormat.h"
#include "hosting/PluginListManager.h"
#include "platform/ModuleKeepAlive.h"

using namespace HostingTest;

// The dead man's pedal names the file a scan is looking into, so that the next scan after a
// crash leaves that file out as failed. A scan that was cancelled or whose panel was closed
// while its thread was inside a slow plug-in did not end the process: the plug-in stays
// scannable.
namespace
{
    enum class Ending { cancelled, panelClosed, processEnded };
    enum class NextScan { sameFileAtOnce, otherFileAtOnce, sameFileAfterTheFactoryReturned };

    struct PedalCase
    {
        Ending ending;
        NextScan next;
        bool failed;   // what the user finds at the end: the plug-in failed, or it is in the list
        const char* name;
    };

    std::ostream& operator<< (std::ostream& out, const PedalCase& c) { return out << c.name; }

    const PedalCase pedalCases[] = {
        { Ending::cancelled,    NextScan::sameFileAtOnce,                  false, "Cancelled_SameFileScannedAtOnce" },
        { Ending::panelClosed,  NextScan::otherFileAtOnce,                 false, "PanelClosed_OtherFileScannedAtOnce" },
        { Ending::cancelled,    NextScan::otherFileAtOnce,                 false, "Cancelled_OtherFileScannedAtOnce" },
        { Ending::panelClosed,  NextScan::sameFileAfterTheFactoryReturned, false, "PanelClosed_SameFileScannedAfterItReturned" },
        { Ending::processEnded, NextScan::sameFileAfterTheFactoryReturned, true,  "ProcessEndedInsideIt" },
    };

    bool modulesAreFree()
    {
        auto& lock = CA::OneModuleAtATimeFormat::moduleLoadingLock();

        if (! lock.tryEnter())
            return false;

        lock.exit();
        return CA::ModuleKeepAlive::threadsRunning() == 0;
    }

    struct ScanningAfterAnAbandonedScan : ::testing::TestWithParam<PedalCase>
    {
        TemporaryHome home;
        SlowPluginControl slow { home.root().getChildFile ("slow plug-in") };
        juce::File pedal = home.root().getChildFile ("pedal");
        juce::String slowPlugin = juce::File (LUTORA_SLOW_TEST_PLUGIN).getFullPathName();
        juce::AudioPluginFormatManager formats;
        juce::KnownPluginList list;
        std::unique_ptr<CA::PluginListManager> panel;

        void SetUp() override
        {
            HOSTING_REQUIRE_DISPLAY();
            installHostXErrorHandler();
            formats.addDefaultFormats();
            openPanel();
        }

        void TearDown() override
        {
            slow.release();
            MessagePump::until (modulesAreFree, 10000);
            closeModalBoxes();
            panel.reset();
            pump (50);
        }

        // The list window of a host: a panel over the host's list, with one scan thread.
        void openPanel()    { panel = std::make_unique<CA::PluginListManager> (formats, list, pedal, nullptr, 1); }

        void scan (const juce::String& file)
        {
            closeModalBoxes();
            panel->scanFor (*formats.getFormat (0), { file });
            ASSERT_NE (panel->getCurrentScanner(), nullptr);
        }

        bool waitForTheScanAndItsThreads()
        {
            return MessagePump::until ([&] { return panel->getCurrentScanner() == nullptr && modulesAreFree(); }, 10000);
        }

        static void closeModalBoxes()
        {
            while (auto* box = juce::Component::getCurrentlyModalComponent())
            {
                box->exitModalState (0);
                pump (20);
            }
        }

        // What the dead man's pedal names, read as the framework reads it.
        juce::StringArray namedByThePedal() const
        {
            juce::StringArray lines;
            pedal.readLines (lines);
            lines.removeEmptyStrings();
            return lines;
        }
    };
}

TEST_P (ScanningAfterAnAbandonedScan, OnlyAScanThatEndedTheProcessMarksThePluginItWasInAsFailed)
{
    const auto& c = GetParam();

    if (c.ending == Ending::processEnded)
    {
        // What a process that died inside the plug-in's factory leaves behind.
        pedal.replaceWithText (slowPlugin, true, true);
    }
    else
    {
        slow.hold();
        scan (slowPlugin);
        ASSERT_TRUE (pumpUntil ([&] { return slow.entered(); })) << "the scan never went into the plug-in";

        if (c.ending == Ending::cancelled)
        {
            panel->getCurrentScanner()->getProgressWindow().exitModalState (0);
            ASSERT_TRUE (pumpUntil ([&] { return panel->getCurrentScanner() == nullptr; }));
        }
        else
        {
            panel.reset();
            openPanel();
        }
    }

    if (c.next == NextScan::sameFileAfterTheFactoryReturned)
    {
        slow.release();
        ASSERT_TRUE (MessagePump::until (modulesAreFree, 10000));
    }

    // The plug-in stays held until the next scan has set up (its threads start then), or for a
    // good many of its turns: a set-up that reads the pedal while the abandoned scan's thread is
    // still inside finds the plug-in named there.
    const auto threadsBefore = CA::ModuleKeepAlive::threadsRunning();
    scan (c.next == NextScan::otherFileAtOnce ? makerPluginBundle().getFullPathName() : slowPlugin);
    MessagePump::until ([&] { return CA::ModuleKeepAlive::threadsRunning() > threadsBefore; }, 500);
    slow.reset();
    ASSERT_TRUE (waitForTheScanAndItsThreads());

    // A later scan of the plug-in, with nothing in its way.
    slow.reset();
    scan (slowPlugin);
    ASSERT_TRUE (waitForTheScanAndItsThreads());

    juce::StringArray known;
    for (const auto& type : list.getTypes())
        known.add (type.name);

    if (c.failed)
    {
        EXPECT_EQ (list.getBlacklistedFiles().joinIntoString ("\n"), slowPlugin);
        EXPECT_FALSE (known.contains ("CA Test Slow Start"));
    }
    else
    {
        EXPECT_EQ (list.getBlacklistedFiles().joinIntoString ("\n"), juce::String()) << "a scan that ended quietly marked the plug-in as failed";
        EXPECT_TRUE (known.contains ("CA Test Slow Start")) << known.joinIntoString (", ");
    }

    EXPECT_EQ (namedByThePedal().joinIntoString ("\n"), juce::String()) << "the pedal still names a plug-in once every scan is over";
}

INSTANTIATE_TEST_SUITE_P (Endings, ScanningAfterAnAbandonedScan, ::testing::ValuesIn (pedalCases),
                          [] (const ::testing::TestParamInfo<PedalCase>& param) { return std::string (param.param.name); });

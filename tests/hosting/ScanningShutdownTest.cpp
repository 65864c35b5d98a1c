#include "HostingFixtures.h"
#include "SlowPluginControl.h"
#include "TestDisplay.h"
#include "support/HostXErrorHandler.h"
#include "hosting/PluginListManager.h"
#include "hosting/PluginScanShutdown.h"
#include "platform/ModuleKeepAlive.h"

#include <cstdio>
#include <cstdlib>

using namespace HostingTest;

// A host closes our last instance while a scan thread is inside a plug-in's factory: the list
// panel goes, and the framework is shut down and started again, as a host does. Its module
// cache lets the plug-ins go at shutdown.
namespace
{
    // Where the plug-in takes its time, and for how long; the entry point's row is the first look
    // into any plug-in of the process, when the look itself makes the framework's module cache.
    enum class Factory { returnsWithinTheBound, neverReturnsWithinTheBound, entryPointReturnsWithinTheBound };

    struct ShutdownCase
    {
        Factory factory;
        const char* temporaryFolder;   // the process's own when null
        const char* name;
    };

    std::ostream& operator<< (std::ostream& out, const ShutdownCase& c) { return out << c.name; }

    constexpr int slowFactoryMilliseconds = 2000;
    constexpr int slowEntryPointMilliseconds = 1500;

    double millisecondsSince (double start)     { return juce::Time::getMillisecondCounterHiRes() - start; }

    // Runs in a child process of its own, so that a crash fails the test instead of ending the
    // run. Prints what it saw and exits with 0 when the shutdown waited no longer than its bound,
    // a factory that returned within the bound did so before the framework went, and the scan
    // thread then ended without a crash.
    [[noreturn]] void closeTheHostWhileAScanIsInsideAPlugin (const ShutdownCase& c)
    {
        const auto factory = c.factory;
        installHostXErrorHandler();
        auto home = std::make_unique<TemporaryHome>();
        SlowPluginControl slow (home->root().getChildFile ("slow plug-in"));

        if (c.temporaryFolder != nullptr)
            ::setenv ("TMPDIR", c.temporaryFolder, 1);

        // The system's loader keeps the first plug-in of a process loaded for good, through its
        // unique symbols: the host has loaded another plug-in before, as a host that runs one has,
        // unless the scan is the process's first look into a plug-in.
        const auto firstLook = factory == Factory::entryPointReturnsWithinTheBound;

        if (! firstLook && describe (makerPluginBundle()).name != "CA Test Gain")
        {
            std::fprintf (stderr, "could not load the first plug-in\n");
            std::_Exit (2);
        }

        if (factory == Factory::returnsWithinTheBound)
            slow.takeMilliseconds (slowFactoryMilliseconds);
        else if (firstLook)
            slow.takeMillisecondsInTheEntryPoint (slowEntryPointMilliseconds);
        else
            slow.hold();

        {
            juce::AudioPluginFormatManager formats;
            formats.addDefaultFormats();
            juce::KnownPluginList list;
            auto panel = std::make_unique<CA::PluginListManager> (formats, list, home->root().getChildFile ("pedal"), nullptr, 1);
            panel->scanFor (*formats.getFormat (0), { juce::File (LUTORA_SLOW_TEST_PLUGIN).getFullPathName() });

            if (! MessagePump::until ([&] { return slow.entered(); }, 10000))
            {
                std::fprintf (stderr, "the scan never went into the plug-in\n");
                std::_Exit (3);
            }
        }

        const auto start = juce::Time::getMillisecondCounterHiRes();
        juce::shutdownJuce_GUI();
        const auto waited = millisecondsSince (start);
        const auto returnedFirst = slow.returned();
        juce::initialiseJuce_GUI();
        std::fprintf (stderr, "the shutdown waited %.0f ms; the factory had %sreturned\n", waited, returnedFirst ? "" : "not ");
        std::fflush (stderr);

        slow.release();
        const auto end = juce::Time::getMillisecondCounterHiRes() + 10000.0;
        while (CA::ModuleKeepAlive::threadsRunning() > 0 && juce::Time::getMillisecondCounterHiRes() < end)
            juce::Thread::sleep (5);

        const auto ended = CA::ModuleKeepAlive::threadsRunning() == 0;
        juce::Thread::sleep (500);   // what is left of the thread gets its time to crash
        std::fprintf (stderr, "the scan thread %s\n", ended ? "ended" : "did not end");
        std::fflush (stderr);

        const auto withinBound = waited < CA::PluginScanShutdown::waitMilliseconds + 1000.0;
        const auto waitedForTheFactory = returnedFirst || factory == Factory::neverReturnsWithinTheBound;
        home->root().deleteRecursively();
        std::_Exit (ended && withinBound && waitedForTheFactory ? 0 : 1);
    }

    struct ScanningShutdown : ::testing::TestWithParam<ShutdownCase> {};

    const ShutdownCase shutdownCases[] = {
        { Factory::returnsWithinTheBound,      nullptr, "FactoryReturnsWithinTheBound" },
        { Factory::neverReturnsWithinTheBound, nullptr, "FactoryReturnsLongAfter" },
        { Factory::entryPointReturnsWithinTheBound, nullptr, "FirstLookOfTheProcess_EntryPointReturnsWithinTheBound" },
        // Nothing can be made in the temporary folder (full, read-only or missing).
        { Factory::entryPointReturnsWithinTheBound, "/proc/self", "FirstLookOfTheProcess_TemporaryFolderUnwritable" },
    };
}

TEST_P (ScanningShutdown, TheFrameworkWaitsABoundedTimeForAPluginBeingScannedAndNothingCrashesWhenItReturns)
{
    HOSTING_REQUIRE_DISPLAY();
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (closeTheHostWhileAScanIsInsideAPlugin (GetParam()), ::testing::ExitedWithCode (0),
                 "the shutdown waited .*the scan thread ended");
}

INSTANTIATE_TEST_SUITE_P (Factories, ScanningShutdown, ::testing::ValuesIn (shutdownCases),
                          [] (const ::testing::TestParamInfo<ShutdownCase>& param) { return std::string (param.param.name); });

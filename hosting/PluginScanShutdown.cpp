#include "hosting/PluginScanShutdown.h"

#include "hosting/PluginScanTurns.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace CA::PluginScanShutdown
{
namespace
{
    std::atomic<int> run { 0 };
    std::atomic<bool> lookedIntoSincePlaced { false };

    void waitForScansToLeavePlugins()
    {
        // First the run ends, so that a scan thread that takes the step lock from now on lets it
        // go at once instead of going into another plug-in.
        ++run;

        auto& lock = PluginScanTurns::stepLock();
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + waitMilliseconds;
        auto free = lock.tryEnter();

        while (! free && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            juce::Thread::sleep (5);
            free = lock.tryEnter();
        }

        if (free)
            lock.exit();
    }

    // Deleted with the framework's other shutdown objects; only the one in place waits.
    struct ShutdownWait : private juce::DeletedAtShutdown
    {
        ~ShutdownWait() override;
        bool replaced = false;
    };

    ShutdownWait* inPlace = nullptr;   // message thread

    ShutdownWait::~ShutdownWait()
    {
        if (replaced)
            return;

        inPlace = nullptr;
        waitForScansToLeavePlugins();
    }
}

void placeAheadOfTheModuleCache()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! lookedIntoSincePlaced.exchange (false) && inPlace != nullptr)
        return;

    if (inPlace != nullptr)
    {
        inPlace->replaced = true;
        delete inPlace;
    }

    inPlace = new ShutdownWait();
}

void pluginLookedInto() noexcept
{
    lookedIntoSincePlaced = true;
}

int currentRun() noexcept
{
    return run.load();
}
}

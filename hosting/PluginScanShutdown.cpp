#include "hosting/PluginScanShutdown.h"

#include "hosting/OneModuleAtATimeFormat.h"

#include <atomic>

namespace CA::PluginScanShutdown
{
namespace
{
    std::atomic<int> run { 0 };
    std::atomic<bool> lookedIntoSincePlaced { false };

    void waitForScansToLeavePlugins()
    {
        auto& lock = OneModuleAtATimeFormat::moduleLoadingLock();
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + waitMilliseconds;
        auto free = lock.tryEnter();

        while (! free && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            juce::Thread::sleep (5);
            free = lock.tryEnter();
        }

        // Inside the lock when it was had: the next scan thread to take it sees its run is over.
        ++run;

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

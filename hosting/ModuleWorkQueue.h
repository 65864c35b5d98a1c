#pragma once

#include "hosting/PluginScanTurns.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <functional>
#include <memory>

namespace CA
{
// Work of the message thread that opens, uses or lets go of plug-in modules: making hosted
// instances and letting them go, making and deleting their editors, looking into dropped files.
// It runs inside OneModuleAtATimeFormat::moduleLoadingLock(), but the message thread never waits
// for that lock: a scan thread can hold it for as long as a plug-in's factory takes, and can
// itself wait there for the message thread (a plug-in's wrapper taking the message manager's
// lock). So the work runs at once when the lock is free and nothing queued is ahead of it;
// otherwise it waits, in order, in one queue of the process that a timer serves once the lock
// is free; while work waits, scan threads leave a gap before each step (PluginScanTurns), so it
// gets its turn between two steps of a scan rather than after the scan. The queue outlives
// whoever queued the work, so their destructors return at once.
class ModuleWorkQueue : private juce::Timer,
                        private juce::DeletedAtShutdown
{
public:
    // Message thread. True if the work ran now; false if it waits in the queue.
    static bool run (std::function<void()> work);

    // Message thread. Runs the work now if the lock is free and nothing waits, and answers
    // whether it ran; it never queues it. For a caller that cannot wait for the queue.
    static bool runNowOrNot (const std::function<void()>& work);

    // Message thread. True when work would run now: the lock is free and nothing waits.
    static bool wouldRunNow();

    // Lets an object of a plug-in's module go as module work. From any thread but the audio
    // thread; off the message thread it is handed to the message thread first.
    template <typename Object>
    static void letGo (std::unique_ptr<Object> object)
    {
        if (object != nullptr)
            letGoOf (std::shared_ptr<void> (std::move (object)));
    }

    // How much work waits for the lock; message thread.
    static int getNumWaiting();

    ~ModuleWorkQueue() override;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ModuleWorkQueue)

private:
    ModuleWorkQueue() = default;

    static void letGoOf (std::shared_ptr<void> object);
    void timerCallback() override;

    std::deque<std::function<void()>> waiting;
    PluginScanTurns::Waiting waitingForTurn;   // while anything waits

    JUCE_DECLARE_NON_COPYABLE (ModuleWorkQueue)
};
}

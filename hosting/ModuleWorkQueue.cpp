#include "hosting/ModuleWorkQueue.h"

#include "hosting/OneModuleAtATimeFormat.h"

namespace CA
{
JUCE_IMPLEMENT_SINGLETON (ModuleWorkQueue)

namespace
{
    constexpr int retryMilliseconds = 20;
}

ModuleWorkQueue::~ModuleWorkQueue()
{
    stopTimer();
    auto& lock = OneModuleAtATimeFormat::moduleLoadingLock();

    if (lock.tryEnter())
    {
        while (! waiting.empty())
        {
            auto work = std::move (waiting.front());
            waiting.pop_front();
            work();
        }

        lock.exit();
    }
    else
    {
        // The framework shuts down while a scan thread is still inside a plug-in: letting the
        // instances go now could run into it, so they stay until the process ends.
        new std::deque<std::function<void()>> (std::move (waiting));
    }

    clearSingletonInstance();
}

bool ModuleWorkQueue::runNowOrNot (const std::function<void()>& work)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& queue = *getInstance();
    auto& lock = OneModuleAtATimeFormat::moduleLoadingLock();

    if (! queue.waiting.empty() || ! lock.tryEnter())
        return false;

    work();
    lock.exit();
    return true;
}

bool ModuleWorkQueue::wouldRunNow()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& lock = OneModuleAtATimeFormat::moduleLoadingLock();

    if (getNumWaiting() > 0 || ! lock.tryEnter())
        return false;

    lock.exit();
    return true;
}

bool ModuleWorkQueue::run (std::function<void()> work)
{
    if (runNowOrNot (work))
        return true;

    auto& queue = *getInstance();
    queue.waiting.push_back (std::move (work));
    queue.waitingForTurn.wait (true);

    if (! queue.isTimerRunning())
        queue.startTimer (retryMilliseconds);

    return false;
}

void ModuleWorkQueue::letGoOf (std::shared_ptr<void> object)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync ([object]() mutable { letGoOf (std::move (object)); });
        return;
    }

    run ([owned = std::move (object)]() mutable { owned.reset(); });
}

int ModuleWorkQueue::getNumWaiting()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* queue = getInstanceWithoutCreating();
    return queue != nullptr ? (int) queue->waiting.size() : 0;
}

void ModuleWorkQueue::timerCallback()
{
    auto& lock = OneModuleAtATimeFormat::moduleLoadingLock();

    if (! lock.tryEnter())
        return;

    // One piece of work per turn of the message loop: the framework's VST3 host deletes its run
    // loop with the last instance, and a plug-in's event handler that the same turn already
    // picked up would then run into it; a hosted editor let go in an earlier turn has taken its
    // handlers with it.
    auto work = std::move (waiting.front());
    waiting.pop_front();
    work();
    lock.exit();

    if (waiting.empty())
    {
        stopTimer();
        waitingForTurn.wait (false);
    }
}
}

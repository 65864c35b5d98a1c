#include "hosting/ResponseAnalysisThread.h"

#include <algorithm>

#if defined (__GLIBC__)
 #include <malloc.h>
#endif

namespace CA
{
std::shared_ptr<ResponseAnalysisThread> ResponseAnalysisThread::getShared()
{
    static std::mutex sharing;
    static std::weak_ptr<ResponseAnalysisThread> shared;

    const std::lock_guard<std::mutex> hold (sharing);
    auto thread = shared.lock();

    if (thread == nullptr)
    {
        thread.reset (new ResponseAnalysisThread());
        shared = thread;
    }

    return thread;
}

ResponseAnalysisThread::ResponseAnalysisThread()
    : juce::Thread ("Response analysis")
{
    startThread();
}

ResponseAnalysisThread::~ResponseAnalysisThread()
{
    {
        // Under the lock, so that the thread cannot miss the signal between its check and its wait.
        const std::lock_guard<std::mutex> hold (lock);
        signalThreadShouldExit();
    }

    changed.notify_all();
    stopThread (-1);
}

void ResponseAnalysisThread::add (Job& job)
{
    {
        const std::lock_guard<std::mutex> hold (lock);

        if (std::find (queue.begin(), queue.end(), &job) != queue.end())
            return;

        queue.push_back (&job);
    }

    changed.notify_all();
}

void ResponseAnalysisThread::remove (Job& job)
{
    std::unique_lock<std::mutex> hold (lock);
    queue.erase (std::remove (queue.begin(), queue.end(), &job), queue.end());
    changed.wait (hold, [this, &job] { return running != &job; });
}

void ResponseAnalysisThread::run()
{
    std::unique_lock<std::mutex> hold (lock);

    for (;;)
    {
        changed.wait (hold, [this] { return threadShouldExit() || ! queue.empty(); });

        if (threadShouldExit())
            return;

        auto* job = queue.front();
        queue.pop_front();
        running = job;

        hold.unlock();
        job->run();
        hold.lock();

        running = nullptr;
        changed.notify_all();

       #if defined (__GLIBC__)
        // The allocator keeps what a thread freed for that thread's next allocations; an
        // analysis at the cap frees about 100 MB of transform buffers, which go back at once.
        // Outside the lock, so that a graph going away never waits for it.
        hold.unlock();
        malloc_trim (0);
        hold.lock();
       #endif
    }
}
}

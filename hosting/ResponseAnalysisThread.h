#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace CA
{
// The one thread on which every response graph analyses the responses too long to analyse at
// once: one job at a time, in the order asked. A thread per graph would keep, in each thread's
// allocator arena, the working buffers of the last analysis made there. It runs while a graph
// holds it and ends with the last one, so that none of our code runs once every graph is gone.
class ResponseAnalysisThread : private juce::Thread
{
public:
    // What a graph queues: it takes the graph's latest response when it runs, and stops at its
    // next step once a newer one arrives.
    class Job
    {
    public:
        virtual ~Job() = default;
        virtual void run() = 0;
    };

    // The thread the graphs share, started for the first that asks.
    static std::shared_ptr<ResponseAnalysisThread> getShared();
    ~ResponseAnalysisThread() override;

    // Queued once however often it is added while it waits; added while it runs, it runs again.
    void add (Job& job);
    // Out of the queue; if it runs, waits until it returns.
    void remove (Job& job);

private:
    ResponseAnalysisThread();
    void run() override;

    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job*> queue;
    Job* running = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ResponseAnalysisThread)
};
}

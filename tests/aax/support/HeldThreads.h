#pragma once
// Threads that each run a step and then stay alive until let go: a host's threads that asked a
// chunk's size and have not yet written or ended.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace aaxtest
{
    class HeldThreads
    {
    public:
        // Returns once every thread has run its step (given the thread's index).
        HeldThreads (int count, std::function<void (int)> step)
        {
            for (int i = 0; i < count; ++i)
                threads.emplace_back ([this, step, i]
                {
                    step (i);
                    std::unique_lock<std::mutex> lock (mutex);
                    ++arrived;
                    changed.notify_all();
                    changed.wait (lock, [this] { return released; });
                });
            std::unique_lock<std::mutex> lock (mutex);
            changed.wait (lock, [this, count] { return arrived == count; });
        }

        ~HeldThreads() { letGo(); }

        // Lets every thread end without waiting for them.
        void release()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            released = true;
            changed.notify_all();
        }

        // Lets every thread end and waits until they have.
        void letGo()
        {
            release();
            for (auto& thread : threads)
                if (thread.joinable())
                    thread.join();
        }

    private:
        std::mutex mutex;
        std::condition_variable changed;
        int arrived = 0;
        bool released = false;
        std::vector<std::thread> threads;
    };
}

#pragma once
// The lock of the AAX packet dispatcher: a mutex that remembers its owning thread, so that the
// owner passes through nested locks without counting them (only the outermost lock releases).
#include <atomic>
#include <cstdint>
#include <mutex>

class OwnerMutex
{
public:
    OwnerMutex() = default;
    ~OwnerMutex() = default;

    // True when this call acquired the mutex; false at once when the calling thread owns it.
    bool Lock();
    // Releases only when the calling thread owns the mutex.
    void Unlock();

    bool IsOwnedByCallingThread() const;

    // A small non-zero id of the calling thread (0 stands for no owner).
    static uint32_t CurrentThreadId();

    class ScopedLock
    {
    public:
        explicit ScopedLock (OwnerMutex* m) : mutex (m), acquired (m != nullptr && m->Lock()) {}
        ~ScopedLock()
        {
            if (acquired && mutex->IsOwnedByCallingThread())
                mutex->Unlock();
        }
        ScopedLock (const ScopedLock&) = delete;
        ScopedLock& operator= (const ScopedLock&) = delete;

    private:
        OwnerMutex* mutex;
        bool acquired;
    };

private:
    std::atomic<uint32_t> owner { 0 };
    std::mutex mutex;

    OwnerMutex (const OwnerMutex&) = delete;
    OwnerMutex& operator= (const OwnerMutex&) = delete;
};

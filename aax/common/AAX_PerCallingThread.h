#pragma once
// One value for each thread that calls an object, without a lock: hosts call an instance's chunk
// operations from several threads at once, and a size that one thread was answered must never
// decide what another thread writes. Threads are told apart by OwnerMutex's thread ids, which
// no later thread gets again, so a thread that ends leaves nothing that a new one could take up
// as its own.
#include "platform/aax/OwnerMutex.h"
#include <atomic>
#include <cstdint>

template <typename T>
class AAX_PerCallingThread
{
public:
    AAX_PerCallingThread() = default;

    ~AAX_PerCallingThread()
    {
        for (Slot* slot = first.load(); slot != nullptr;)
        {
            Slot* next = slot->next;
            delete slot;
            slot = next;
        }
    }

    // The calling thread's value; a thread's first call, and its first after Release, finds T().
    T& Get()
    {
        const uint32_t self = OwnerMutex::CurrentThreadId();

        // A slot that names this thread was claimed by this thread.
        for (Slot* slot = first.load (std::memory_order_acquire); slot != nullptr; slot = slot->next)
            if (slot->owner.load (std::memory_order_relaxed) == self)
                return slot->value;

        for (Slot* slot = first.load (std::memory_order_acquire); slot != nullptr; slot = slot->next)
        {
            uint32_t none = 0;
            if (slot->owner.compare_exchange_strong (none, self, std::memory_order_acquire, std::memory_order_relaxed))
                return slot->value;
        }

        auto* slot = new Slot (self);
        slot->next = first.load (std::memory_order_relaxed);
        while (! first.compare_exchange_weak (slot->next, slot, std::memory_order_release, std::memory_order_relaxed)) {}
        return slot->value;
    }

    // Gives the calling thread's slot up, its value back to T(), for any thread to take.
    void Release()
    {
        const uint32_t self = OwnerMutex::CurrentThreadId();

        for (Slot* slot = first.load (std::memory_order_acquire); slot != nullptr; slot = slot->next)
            if (slot->owner.load (std::memory_order_relaxed) == self)
            {
                slot->value = T();
                slot->owner.store (0, std::memory_order_release);
                return;
            }
    }

private:
    struct Slot
    {
        explicit Slot (uint32_t ownerId) : owner (ownerId) {}

        std::atomic<uint32_t> owner;   // 0: free
        Slot* next = nullptr;
        T value {};
    };

    std::atomic<Slot*> first { nullptr };

    AAX_PerCallingThread (const AAX_PerCallingThread&) = delete;
    AAX_PerCallingThread& operator= (const AAX_PerCallingThread&) = delete;
};

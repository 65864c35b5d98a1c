#pragma once
// One value for each thread that calls an object, without a lock: hosts call an instance's chunk
// operations from several threads at once, and a size that one thread was answered must never
// decide what another thread writes. Threads are told apart by OwnerMutex's thread ids, which
// no later thread gets again, so a thread that ends leaves nothing that a new one could take up
// as its own.
//
// A thread's entry is freed when it releases it or when the thread ends, and its slot goes back
// to T() for any later thread to take; a host that calls from a new thread each time therefore
// leaves the store as small as the most threads that held an entry at once. Past a bound of
// entries held at once, a new thread is refused one rather than the store growing without limit.
#include "aax/common/AAX_ThreadEndRelease.h"
#include "platform/aax/OwnerMutex.h"
#include <atomic>
#include <cstdint>
#include <memory>

template <typename T>
class AAX_PerCallingThread
{
public:
    // Far more threads than a host keeps waiting between a size request and its write.
    static constexpr int defaultMaxEntries = 256;

    explicit AAX_PerCallingThread (int maxEntries = defaultMaxEntries) : table (std::make_shared<Table> (maxEntries)) {}

    // Threads that still hold entries find the table gone at their end, or keep it alive until
    // they have let go of it.
    ~AAX_PerCallingThread() = default;

    // The calling thread's value, claiming an entry when it holds none (its value then T()):
    // null when the store already holds its bound of entries.
    T* Claim()
    {
        const uint32_t self = OwnerMutex::CurrentThreadId();
        if (T* own = table->find (self))
            return own;
        T* claimed = table->claim (self);
        if (claimed != nullptr)
            AAX_ThreadEndRelease::Register (table);
        return claimed;
    }

    // The calling thread's value, or null when it holds no entry; claims nothing.
    T* Find() { return table->find (OwnerMutex::CurrentThreadId()); }

    // Gives the calling thread's entry up, its value back to T(), for any thread to take.
    void Release() { table->ReleaseThread (OwnerMutex::CurrentThreadId()); }

    // The entries threads hold now.
    int Entries() const { return table->held.load (std::memory_order_acquire); }

private:
    struct Slot
    {
        explicit Slot (uint32_t ownerId) : owner (ownerId) {}

        std::atomic<uint32_t> owner;   // 0: free
        Slot* next = nullptr;
        T value {};
    };

    // The slots, shared with the threads that hold entries so that a thread's end may release
    // its entry whether or not the store is still there. Slots are only ever added, at most
    // maxSlots of them, so a list read without a lock never meets a deleted one.
    struct Table final : AAX_ThreadEndRelease::Holder
    {
        explicit Table (int maxEntries) : maxSlots (maxEntries) {}

        ~Table() override
        {
            for (Slot* slot = first.load(); slot != nullptr;)
            {
                Slot* next = slot->next;
                delete slot;
                slot = next;
            }
        }

        // A slot that names this thread was claimed by this thread.
        Slot* findSlot (uint32_t self) const
        {
            for (Slot* slot = first.load (std::memory_order_acquire); slot != nullptr; slot = slot->next)
                if (slot->owner.load (std::memory_order_relaxed) == self)
                    return slot;
            return nullptr;
        }

        T* find (uint32_t self) const
        {
            Slot* slot = findSlot (self);
            return slot != nullptr ? &slot->value : nullptr;
        }

        T* claim (uint32_t self)
        {
            for (Slot* slot = first.load (std::memory_order_acquire); slot != nullptr; slot = slot->next)
            {
                uint32_t none = 0;
                if (slot->owner.compare_exchange_strong (none, self, std::memory_order_acquire, std::memory_order_relaxed))
                {
                    held.fetch_add (1, std::memory_order_release);
                    return &slot->value;
                }
            }

            for (int count = slots.load (std::memory_order_relaxed);;)
            {
                if (count >= maxSlots)
                    return nullptr;
                if (slots.compare_exchange_weak (count, count + 1, std::memory_order_relaxed))
                    break;
            }

            auto* slot = new Slot (self);
            slot->next = first.load (std::memory_order_relaxed);
            while (! first.compare_exchange_weak (slot->next, slot, std::memory_order_release, std::memory_order_relaxed)) {}
            held.fetch_add (1, std::memory_order_release);
            return &slot->value;
        }

        // Only the thread that holds the entry calls this, so nothing else touches the value.
        void ReleaseThread (uint32_t threadId) noexcept override
        {
            if (Slot* slot = findSlot (threadId))
            {
                slot->value = T();
                slot->owner.store (0, std::memory_order_release);
                held.fetch_sub (1, std::memory_order_release);
            }
        }

        const int maxSlots;
        std::atomic<Slot*> first { nullptr };
        std::atomic<int> slots { 0 };
        std::atomic<int> held { 0 };
    };

    std::shared_ptr<Table> table;

    AAX_PerCallingThread (const AAX_PerCallingThread&) = delete;
    AAX_PerCallingThread& operator= (const AAX_PerCallingThread&) = delete;
};

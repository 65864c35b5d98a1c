#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace CA
{
// A control value written from any thread (automation, editor, message thread) and read by
// the audio thread once per block. Relaxed: only the latest value matters, never an order.
template <typename T>
class AtomicTarget
{
public:
    explicit AtomicTarget (T initial = T()) noexcept : value (initial) {}

    void set (T newValue) noexcept      { value.store (newValue, std::memory_order_relaxed); }
    T get() const noexcept              { return value.load (std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};

// A set of N values that must arrive together (filter coefficients, a pair of delay times).
// Writers serialise among themselves with a spin lock and publish under a sequence counter;
// the audio thread never waits: it takes a consistent snapshot or, while a write is in
// flight, keeps what it has and looks again next block.
template <typename T, int N>
class SnapshotHandoff
{
public:
    using Values = std::array<T, static_cast<size_t> (N)>;

    void publish (const Values& newValues, int count = N) noexcept
    {
        const juce::SpinLock::ScopedLockType writerLock (writers);
        const auto seq = sequence.load (std::memory_order_relaxed);
        sequence.store (seq + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);

        for (size_t i = 0; i < values.size(); ++i)
            values[i].store (newValues[i], std::memory_order_relaxed);
        size.store (count, std::memory_order_relaxed);

        sequence.store (seq + 2, std::memory_order_release);
    }

    // Audio thread: true when a complete set newer than the last one taken was copied out.
    bool takeIfNew (Values& out, int& count) noexcept
    {
        const auto before = sequence.load (std::memory_order_acquire);

        if ((before & 1u) != 0 || before == lastTaken)
            return false;

        Values copy;
        for (size_t i = 0; i < values.size(); ++i)
            copy[i] = values[i].load (std::memory_order_relaxed);
        const auto copiedCount = size.load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);

        if (sequence.load (std::memory_order_relaxed) != before)
            return false;

        out = copy;
        count = copiedCount;
        lastTaken = before;
        return true;
    }

    // Marks everything published so far as taken (used when a block snaps to its targets).
    void forget() noexcept    { lastTaken = sequence.load (std::memory_order_acquire); }

private:
    juce::SpinLock writers;
    std::atomic<uint32_t> sequence { 0 };
    std::array<std::atomic<T>, static_cast<size_t> (N)> values {};
    std::atomic<int> size { 0 };
    uint32_t lastTaken = 0;   // audio thread only
};
}

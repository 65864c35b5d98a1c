#pragma once

#include <atomic>
#include <cstddef>

// Counts calls of the global operator new, and of malloc and its kin where the C library lets a
// program replace them (glibc without a sanitizer), made on the calling thread while a scope is
// open; and likewise the frees (operator delete, free) of anything but a null pointer. The replacements live in AllocationCounter.cpp and are linked into every test program;
// counting is per thread, so a message-thread allocation does not spoil an audio-thread
// measurement.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    std::size_t count() const;
    std::size_t frees() const;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

private:
    std::size_t startCount, startFrees;
    bool wasCounting;
};

/*
 * Counts heap allocations and frees per thread while a ScopedAllocationCounter is alive. It
 * replaces every global operator new and delete, and on glibc without a sanitizer that owns malloc
 * it replaces malloc and its relatives too. A counter saves the thread's totals and counting flag,
 * switches counting on, and restores the flag when it is destroyed, so nested counters each see
 * their own window. When malloc is replaced, new and delete count nothing themselves, because the
 * malloc and free they call already count. Totals are thread_local, so work on other threads is
 * never seen.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// Where the C library lets a program replace malloc (glibc, without a sanitizer that replaces it
// already), malloc and its kin are counted too: the framework's buffers, for one, allocate with
// them, not with operator new. Operator new then counts through the malloc it calls.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define LUTORA_SANITIZER_OWNS_MALLOC 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer) || __has_feature (realtime_sanitizer)
  #define LUTORA_SANITIZER_OWNS_MALLOC 1
 #endif
#endif

#if defined (__GLIBC__) && ! defined (LUTORA_SANITIZER_OWNS_MALLOC)
 #define LUTORA_COUNTS_MALLOC 1
#else
 #define LUTORA_COUNTS_MALLOC 0
#endif

namespace
{
    // Counting is on only within a counter's lifetime. The totals only grow, and each counter
    // reports differences from the values it started with.
    thread_local bool counting = false;
    thread_local std::size_t allocations = 0;
    thread_local std::size_t releases = 0;

    void countOne() noexcept
    {
        if (counting)
            ++allocations;
    }

    // Freeing null is not counted, so delete on nullptr leaves frees() unchanged.
    void countFree (void* p) noexcept
    {
        if (counting && p != nullptr)
            ++releases;
    }

    void release (void* p) noexcept
    {
       #if ! LUTORA_COUNTS_MALLOC
        countFree (p);
       #endif
        std::free (p);
    }

    void* allocate (std::size_t size)
    {
       #if ! LUTORA_COUNTS_MALLOC
        countOne();
       #endif

        // A zero-byte request gets one byte, so each new returns a distinct, non-null pointer.
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
       #if ! LUTORA_COUNTS_MALLOC
        countOne();
       #endif

        const auto align = static_cast<std::size_t> (alignment);
        // Rounds the size up to a multiple of the alignment: size 10 with alignment 16 becomes 16,
        // and size 0 becomes one alignment unit.
        const auto rounded = (size + align - 1) / align * align;

        if (auto* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
            return p;

        throw std::bad_alloc();
    }
}

// Totals are captured before counting is enabled, so count() and frees() start at 0.
ScopedAllocationCounter::ScopedAllocationCounter()
    : startCount (allocations), startFrees (releases), wasCounting (counting)
{
    counting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    // Restores the previous flag rather than clearing it, so an enclosing counter keeps counting.
    counting = wasCounting;
}

std::size_t ScopedAllocationCounter::count() const
{
    return allocations - startCount;
}

std::size_t ScopedAllocationCounter::frees() const
{
    return releases - startFrees;
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms turn the bad_alloc thrown by allocate into nullptr.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

#if LUTORA_COUNTS_MALLOC
extern "C"
{
    // These are glibc's own entry points; the replacements forward to them instead of calling
    // themselves recursively.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        countOne();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        countOne();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        // Every realloc call counts as one allocation, whatever it does with the block.
        countOne();
        return __libc_realloc (p, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        countOne();
        return __libc_memalign (alignment, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        countOne();
        return __libc_memalign (alignment, size);
    }

    void free (void* p)
    {
        countFree (p);
        __libc_free (p);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        countOne();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12;   // ENOMEM
    }
}
#endif

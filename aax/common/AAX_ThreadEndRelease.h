#pragma once
// Gives back, when a thread ends, what it holds in stores that keep a value per calling thread,
// so that a host that calls from a new thread each time leaves nothing behind. The thread keeps
// only weak references: a store may go before the thread ends, or while it ends.
#include <cstdint>
#include <memory>

class AAX_ThreadEndRelease
{
public:
    class Holder
    {
    public:
        virtual ~Holder() = default;
        // Frees the given thread's entry; called on that thread as it ends.
        virtual void ReleaseThread (uint32_t threadId) noexcept = 0;
    };

    // Asks holder to release the calling thread's entry when the thread ends, once however often
    // the thread registers it. Allocates: never on the audio thread.
    static void Register (const std::shared_ptr<Holder>& holder);

private:
    AAX_ThreadEndRelease() = delete;
};

/*
 * Thread ids come from a process-wide counter starting at 1, so 0 can mark no owner. Lock returns
 * false on a nested lock, and Unlock ignores callers that do not own the mutex.
 */
#include "platform/aax/OwnerMutex.h"

uint32_t OwnerMutex::CurrentThreadId()
{
    static std::atomic<uint32_t> nextId { 1 };
    thread_local const uint32_t id = nextId.fetch_add (1);
    return id;
}

bool OwnerMutex::Lock()
{
    const uint32_t self = CurrentThreadId();
    if (owner.load() == self)
        return false;
    mutex.lock();
    owner.store (self);
    return true;
}

void OwnerMutex::Unlock()
{
    if (owner.load() != CurrentThreadId())
        return;
    owner.store (0);
    mutex.unlock();
}

bool OwnerMutex::IsOwnedByCallingThread() const
{
    return owner.load() == CurrentThreadId();
}

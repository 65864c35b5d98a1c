#include "aax/common/AAX_ThreadEndRelease.h"
#include "platform/aax/OwnerMutex.h"
#include <algorithm>
#include <vector>

namespace
{
    // The holders the calling thread registered with; released in its thread_local destructor.
    class ThreadEndGuard
    {
    public:
        ~ThreadEndGuard()
        {
            for (const auto& holder : holders)
                if (const auto alive = holder.lock())
                    alive->ReleaseThread (threadId);
        }

        void add (const std::shared_ptr<AAX_ThreadEndRelease::Holder>& holder)
        {
            auto sameAs = [&holder] (const std::weak_ptr<AAX_ThreadEndRelease::Holder>& w)
            {
                return ! w.owner_before (holder) && ! holder.owner_before (w);
            };
            if (std::any_of (holders.begin(), holders.end(), sameAs))
                return;

            // Stores that are gone stay out of the list, so a thread that outlives many instances
            // keeps no more than those alive.
            holders.erase (std::remove_if (holders.begin(), holders.end(), [] (const auto& w) { return w.expired(); }),
                           holders.end());
            holders.push_back (holder);
        }

    private:
        // Read once here: the id must not be looked up while the thread's storage is torn down.
        const uint32_t threadId = OwnerMutex::CurrentThreadId();
        std::vector<std::weak_ptr<AAX_ThreadEndRelease::Holder>> holders;
    };
}

void AAX_ThreadEndRelease::Register (const std::shared_ptr<Holder>& holder)
{
    thread_local ThreadEndGuard guard;
    guard.add (holder);
}

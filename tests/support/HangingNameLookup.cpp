#include "support/HangingNameLookup.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>
#include <strings.h>

namespace
{
    struct LookupState
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool hanging = false;           // an instance lives
        int holdMs = 0;
        unsigned releases = 0;          // bumped by each release of the waiting lookups
        unsigned lastAnswer = 0;        // the last release that answered
        int started = 0;
    };

    // Never destroyed: a library's thread may look a name up while the program exits.
    LookupState& state()
    {
        static auto* instance = new LookupState();
        return *instance;
    }

    using LookupFunction = int (*) (const char*, const char*, const addrinfo*, addrinfo**);

    LookupFunction realLookup()
    {
        static const auto function = reinterpret_cast<LookupFunction> (dlsym (RTLD_NEXT, "getaddrinfo"));
        return function;
    }

    bool isInDomain (const char* name)
    {
        if (name == nullptr)
            return false;

        const auto* domain = HangingNameLookup::domain;
        const auto nameLength = std::strlen (name);
        const auto domainLength = std::strlen (domain);

        // Matches the domain itself, or any name ending in a dot plus the domain, ignoring case.
        // "a.HANG.invalid" (14 letters) compares from offset 2 and finds '.' at offset 1, while
        // "xhang.invalid" fails on the 'x'.
        if (nameLength < domainLength || strcasecmp (name + nameLength - domainLength, domain) != 0)
            return false;

        return nameLength == domainLength || name[nameLength - domainLength - 1] == '.';
    }

    int hangingLookup (const char* service, const addrinfo* hints, addrinfo** result)
    {
        auto& s = state();
        std::unique_lock<std::mutex> lock (s.mutex);

        if (! s.hanging)
            return EAI_NONAME;

        ++s.started;
        s.changed.notify_all();

        const auto releasesBefore = s.releases;
        const auto released = s.changed.wait_for (lock, std::chrono::milliseconds (s.holdMs),
                                                  [&] { return s.releases != releasesBefore; });

        // A waiter is answered only if an answering release came after it began. With releases 3
        // and lastAnswer 2 at its start, answerWaiting makes both 4 and it answers. The destructor
        // then makes releases 5, so a lookup begun at 4 sees lastAnswer 4 and fails.
        if (! released || s.lastAnswer <= releasesBefore)
            return EAI_AGAIN;

        lock.unlock();
        // The lock is dropped first so the real lookup of a numeric address does not hold up other
        // waiters.
        return realLookup() ("127.0.0.1", service, hints, result);
    }

    void releaseWaiting (bool answer)
    {
        auto& s = state();
        const std::lock_guard<std::mutex> lock (s.mutex);
        ++s.releases;

        if (answer)
            s.lastAnswer = s.releases;

        s.changed.notify_all();
    }
}

extern "C" int getaddrinfo (const char* __restrict name, const char* __restrict service,
                            const addrinfo* __restrict hints, addrinfo** __restrict result)
{
    if (isInDomain (name))
        return hangingLookup (service, hints, result);

    return realLookup() (name, service, hints, result);
}

HangingNameLookup::HangingNameLookup (int holdMs)
{
    auto& s = state();
    const std::lock_guard<std::mutex> lock (s.mutex);
    jassert (! s.hanging);   // one at a time
    s.hanging = true;
    s.holdMs = holdMs;
    s.started = 0;
}

HangingNameLookup::~HangingNameLookup()
{
    releaseWaiting (false);

    auto& s = state();
    const std::lock_guard<std::mutex> lock (s.mutex);
    s.hanging = false;
}

void HangingNameLookup::answerWaiting()
{
    releaseWaiting (true);
}

int HangingNameLookup::lookupsStarted() const
{
    auto& s = state();
    const std::lock_guard<std::mutex> lock (s.mutex);
    return s.started;
}

juce::String HangingNameLookup::address (int port, const juce::String& path)
{
    return "http://" + juce::String (domain) + ":" + juce::String (port) + path;
}

#include "platform/ModuleKeepAlive.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <link.h>

namespace CA::ModuleKeepAlive
{
namespace
{
    std::atomic<bool> kept { false };
    std::atomic<int> running { 0 };
    std::mutex pinning;

    struct Search
    {
        std::uintptr_t address = 0;
        bool found = false;
        std::string name;
    };

    // Finds the loaded object whose segments hold the address: its path, or "" for the program.
    int findContainingObject (dl_phdr_info* object, size_t, void* context)
    {
        auto& search = *static_cast<Search*> (context);
        for (int i = 0; i < object->dlpi_phnum; ++i)
        {
            const auto& segment = object->dlpi_phdr[i];
            const auto start = static_cast<std::uintptr_t> (object->dlpi_addr + segment.p_vaddr);
            if (segment.p_type == PT_LOAD && search.address >= start && search.address < start + segment.p_memsz)
            {
                search.found = true;
                search.name = object->dlpi_name != nullptr ? object->dlpi_name : "";
                return 1;
            }
        }
        return 0;
    }

    bool pinThisModule()
    {
        Search search;
        search.address = reinterpret_cast<std::uintptr_t> (&findContainingObject);
        dl_iterate_phdr (findContainingObject, &search);
        if (! search.found)
            return false;

        // The program itself is never unloaded.
        if (search.name.empty())
            return true;

        // RTLD_NOLOAD finds the already mapped object; RTLD_NODELETE marks it so that no dlclose,
        // the host's included, ever unmaps it. The extra reference is never given back.
        return dlopen (search.name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }
}

bool keepLoaded()
{
    if (kept.load (std::memory_order_acquire))
        return true;

    const std::lock_guard<std::mutex> lock (pinning);
    if (! kept.load (std::memory_order_relaxed) && pinThisModule())
        kept.store (true, std::memory_order_release);

    return kept.load (std::memory_order_relaxed);
}

bool isKept()
{
    return kept.load (std::memory_order_acquire);
}

void threadStarted()
{
    running.fetch_add (1, std::memory_order_relaxed);
}

void threadEnded()
{
    running.fetch_sub (1, std::memory_order_relaxed);
}

int threadsRunning()
{
    return running.load (std::memory_order_relaxed);
}
}

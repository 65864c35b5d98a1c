#pragma once

namespace CA
{
// What a shutdown of the framework, as a host does when it closes our last instance, does to the
// plug-in scans of this process. The framework's module cache lets every plug-in module go at
// shutdown, unloading it, and a scan thread may be inside one. So, before the cache goes, every
// scan started before stops at its next file, and the shutdown waits up to waitMilliseconds for
// the scans' step lock (PluginScanTurns), which a scan thread holds while it is inside a
// plug-in. Past the bound the shutdown goes on; the thread's own reference to the plug-in's
// shared object (ModulePin) keeps the plug-in's code mapped until the thread has returned.
namespace PluginScanShutdown
{
    // How long a closing host waits for a plug-in being scanned.
    constexpr int waitMilliseconds = 4000;

    // Message thread, as a scan starts and on its turns. The framework deletes its shutdown
    // objects newest first, and makes its module cache with the first look into a plug-in: so
    // the cache is made first, before any scan looks into a plug-in, and the wait after it. While
    // another thread holds the module lock, the wait is made anew on a later turn, once the cache
    // could be made or a look has returned.
    void placeAheadOfTheModuleCache();

    // How long a look from a scan thread waits for the message thread to place the wait.
    constexpr int lookWaitMilliseconds = 10000;

    // Any thread, before a look into a plug-in file. A look from another thread that makes the
    // module cache itself would leave the cache newer than the wait, so the shutdown would delete
    // the cache first while the look goes on. Such a look waits until the wait stands ahead of the
    // cache; false, and the look must not start, once no empty bundle could be made anywhere to
    // make the cache with, when the framework shuts down meanwhile, or past lookWaitMilliseconds.
    bool mayLookIntoAPlugin();

    // Any thread, after a look into a plug-in file.
    void pluginLookedInto() noexcept;

    // Any thread: which run of the framework this is. A scan stops once it is no longer the one
    // it started in.
    int currentRun() noexcept;
}
}

#pragma once

namespace CA::ModuleKeepAlive
{
    // Keeps the shared object that holds this code mapped until the process ends. A thread of
    // ours that can outlive the host's dlclose (a scan left inside a plug-in, a network request
    // waiting on a name lookup) calls this before it starts, so the host may unload us at any
    // time and the thread still returns into mapped code; unloading never waits for it.
    // Cheap after the first call, safe from any thread. Returns false only when the module
    // could not be pinned (the thread should then not be started).
    bool keepLoaded();

    // True once keepLoaded() has pinned the module (or found it to be the main program).
    bool isKept();

    // Count such a thread from just before it starts until it ends. While any is counted, a
    // host that asks whether it may unload us is told "not now" (it may unload us all the same).
    void threadStarted();
    void threadEnded();
    int threadsRunning();
}

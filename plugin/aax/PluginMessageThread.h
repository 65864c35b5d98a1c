#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace AAXClasses
{
// The AAX host on this platform runs no JUCE message loop for the plug-in, so the plug-in runs
// its own, as JUCE's Linux plug-in wrappers do: a thread that makes itself the message thread
// and dispatches timers, asynchronous updates and window events. Every plug-in object holds it
// through a SharedResourcePointer; the last holder stops it, before the framework shuts down.
class PluginMessageThread : private juce::Thread
{
public:
    PluginMessageThread();
    ~PluginMessageThread() override;

    bool isRunning() const noexcept     { return isThreadRunning(); }

    // Runs work on the message thread and waits for it; runs it at once when called there.
    static void runOnMessageThread (const std::function<void()>& work);

private:
    void run() override;

    juce::WaitableEvent started;

    JUCE_DECLARE_NON_COPYABLE (PluginMessageThread)
};
} // namespace AAXClasses

/*
 * Runs a thread that makes itself JUCE's message thread and dispatches the system queue until told
 * to exit. When no message is pending, it sleeps 1 ms before trying again. The constructor waits
 * until the thread has claimed that role. runOnMessageThread then either runs the work in place or
 * blocks while the MessageManager calls it on that thread.
 */
#include "plugin/aax/PluginMessageThread.h"

namespace juce
{
// The framework's Linux message queue; its plug-in wrappers drive it the same way.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace AAXClasses
{
PluginMessageThread::PluginMessageThread() : juce::Thread ("Lutora AAX msgs")   // at most 15 characters, the system's limit
{
    startThread (juce::Thread::Priority::high);
    // Waits at most 10 seconds; if the thread has not signalled by then, construction goes on
    // regardless.
    started.wait (10000);
}

PluginMessageThread::~PluginMessageThread()
{
    signalThreadShouldExit();
    stopThread (-1);
}

void PluginMessageThread::run()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    started.signal();

    while (! threadShouldExit())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

void PluginMessageThread::runOnMessageThread (const std::function<void()>& work)
{
    auto* messageManager = juce::MessageManager::getInstance();

    if (messageManager->isThisTheMessageThread())
    {
        work();
        return;
    }

    // The lambda captures nothing, so it fits the plain function-pointer callback. The
    // std::function travels as its data pointer and outlives the call because the call blocks
    // until done.
    messageManager->callFunctionOnMessageThread ([] (void* data) -> void*
                                                 {
                                                     (*static_cast<const std::function<void()>*> (data))();
                                                     return nullptr;
                                                 },
                                                 const_cast<std::function<void()>*> (&work));
}
} // namespace AAXClasses

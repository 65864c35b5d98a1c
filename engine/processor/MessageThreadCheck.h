#pragma once

#include <juce_events/juce_events.h>

// Tells the message thread apart from any other without the framework's own check, which takes
// a lock and so must not run on the audio thread. The framework is asked at every call: a Linux
// VST3 host that attaches its run loop to the editor makes its own UI thread the message thread,
// and the plug-in's own thread takes over again when the host lets go, so an id taken once goes
// stale. The framework's getter reads the id without its lock, as the framework's own lock check
// does: only the thread that becomes the message thread writes it, so no other thread's answer
// depends on the moment it reads.
class MessageThreadCheck
{
public:
    bool isMessageThread() const noexcept
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        return messageManager != nullptr && juce::Thread::getCurrentThreadId() == messageManager->getCurrentMessageThread();
    }
};

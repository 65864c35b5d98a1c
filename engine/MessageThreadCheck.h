#pragma once

#include <juce_events/juce_events.h>

// Tells the message thread apart from any other without the framework's own check, which takes
// a lock and so must not run on the audio thread. The message thread's id is taken once, when
// the owner is built, after the framework has made its message manager.
class MessageThreadCheck
{
public:
    MessageThreadCheck()
    {
        if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
            messageThread = messageManager->getCurrentMessageThread();
    }

    bool isMessageThread() const noexcept
    {
        return messageThread != nullptr && juce::Thread::getCurrentThreadId() == messageThread;
    }

private:
    juce::Thread::ThreadID messageThread = nullptr;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

// Runs the message loop on the calling (message) thread, as a host's event loop would.
namespace MessagePump
{
    // Every message already waiting, such as the click that a button's triggerClick posts.
    inline void dispatchPending()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    // A button click as the framework delivers it, listeners included.
    inline void click (juce::Button& button)
    {
        button.triggerClick();
        dispatchPending();
    }

    // For the given time.
    inline void run (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Until the condition holds or the time is up; answers the condition. The limit only keeps a
    // broken test from hanging, it measures nothing.
    inline bool until (const std::function<bool()>& condition, int limitMilliseconds = 20000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return condition();

            run (5);
        }

        return true;
    }
}

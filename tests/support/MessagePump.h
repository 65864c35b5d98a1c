#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Runs the message loop on the calling (message) thread, as a host's event loop would.
namespace MessagePump
{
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

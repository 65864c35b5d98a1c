#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace TreeFlush
{
    // The parameter tree writes parameter values, and so its undo actions, from its own timer:
    // pumps the message loop until the tree holds the plain value.
    inline bool waitUntilTreeHolds (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float value)
    {
        const auto holds = [&]
        {
            const auto node = parameters.state.getChildWithProperty ("id", id);
            return std::abs ((float) node.getProperty ("value") - value) < 1.0e-3f;
        };

        for (int i = 0; i < 500 && ! holds(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        return holds();
    }
}

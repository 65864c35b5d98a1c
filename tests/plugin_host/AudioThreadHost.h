#pragma once

// A host's audio thread for the tests that count what the built plug-ins allocate: each block
// on a thread of its own, every parameter moved from that thread inside the block, the message
// thread dispatching meanwhile. The counter sees malloc as well as operator new in these
// (Release) programs, so the framework's buffers count too.
#include <juce_events/juce_events.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

namespace AudioThreadHost
{
constexpr int blockSize = 256;
constexpr int blocksPerParameter = 8;

// Runs `audio` on its own thread while this (the message) thread dispatches messages.
inline void run (const std::function<void()>& audio)
{
    std::atomic<bool> done { false };
    std::thread thread ([&] { audio(); done = true; });

    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);

    thread.join();
}

// The value a parameter takes in a block; it ends on 1, so switches (power among them) end on.
inline float automationValue (int parameter, int block)
{
    return block == blocksPerParameter - 1 ? 1.0f : (float) std::fmod (0.41 * block + 0.13 * parameter, 1.0);
}

struct ParameterCount
{
    std::string name;
    std::size_t allocations;
};
}

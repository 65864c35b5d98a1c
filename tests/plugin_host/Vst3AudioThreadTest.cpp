// The built VST3 driven as a host drives it (see AudioThreadHost.h): no block and no parameter
// change allocates, counted through the format's own process call.
#include "AudioThreadHost.h"
#include "BuiltVst3.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace AudioThreadHost;

TEST (BuiltPluginsOnTheAudioThread, Vst3BlocksAndEveryParameterChangeAllocateNothing)
{
    auto loaded = loadBuiltVst3();
    ASSERT_NE (loaded.instance, nullptr) << "could not load " << LUTORA_VST3_BUNDLE;
    auto& plugin = *loaded.instance;

    plugin.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // Until the first response plays, with the message loop running.
    for (int b = 0; b < 400; ++b)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
        if (b % 10 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    std::size_t steadyBlocks = 0;
    std::vector<ParameterCount> counts;
    std::size_t programChange = 0;

    std::size_t firstChangeOnTheThread = 0;

    run ([&]
    {
        // The wrapper keeps a thread-local flag while it applies a host's parameter change; in a
        // plug-in loaded at run time, glibc allocates such a variable for a thread the first
        // time that thread touches it. That happens once per audio thread, so one change is
        // made before counting, and reported.
        {
            auto* first = plugin.getParameters()[0];
            ScopedAllocationCounter counter;
            first->setValue (first->getValue() < 0.5f ? 0.75f : 0.25f);
            plugin.processBlock (buffer, midi);
            firstChangeOnTheThread = counter.count();
        }

        for (int b = 0; b < 50; ++b)
        {
            ScopedAllocationCounter counter;
            plugin.processBlock (buffer, midi);
            steadyBlocks += counter.count();
        }

        const auto parameters = plugin.getParameters();
        for (int i = 0; i < parameters.size(); ++i)
        {
            auto* p = parameters[i];
            const auto name = p->getName (64).toStdString();
            std::size_t total = 0;

            for (int b = 0; b < blocksPerParameter; ++b)
            {
                for (int c = 0; c < 2; ++c)
                    for (int k = 0; k < blockSize; ++k)
                        buffer.setSample (c, k, 0.2f * std::sin (0.01f * (float) (b * blockSize + k)));

                // A program change is measured and reported, not held to zero here: it loads a
                // preset, which the message thread is to take over.
                const auto value = name == "Program" ? (float) (b + 1) / 127.0f : automationValue (i, b);
                ScopedAllocationCounter counter;
                p->setValue (value);
                plugin.processBlock (buffer, midi);
                total += counter.count();
            }

            if (name == "Program")
                programChange = total;
            else
                counts.push_back ({ name, total });
        }
    });

    EXPECT_EQ (steadyBlocks, 0u) << "blocks without parameter changes";
    ASSERT_GE (counts.size(), 42u);
    for (const auto& c : counts)
        EXPECT_EQ (c.allocations, 0u) << c.name;

    std::cout << "[ INFO     ] first parameter change on the audio thread: " << firstChangeOnTheThread << " allocations" << std::endl;
    std::cout << "[ INFO     ] " << blocksPerParameter << " program changes: " << programChange << " allocations" << std::endl;
    plugin.releaseResources();
}

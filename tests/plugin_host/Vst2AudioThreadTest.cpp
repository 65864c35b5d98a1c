// The built VST2 driven as a host drives it (see AudioThreadHost.h): no block and no parameter
// change allocates, counted through the format's own process call.
#include "AudioThreadHost.h"
#include "Vst2Host.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace AudioThreadHost;

TEST (BuiltPluginsOnTheAudioThread, Vst2BlocksAndEveryParameterChangeAllocateNothing)
{
    Vst2Library library (LUTORA_VST2_LIBRARY);
    ASSERT_TRUE (library.isLoaded()) << library.error();
    auto* effect = library.createEffect();
    ASSERT_NE (effect, nullptr);
    Vst2Instance plugin (effect);
    auto& fx = plugin.effect();

    plugin.prepare (48000.0f, blockSize);
    std::vector<std::vector<float>> in (2, std::vector<float> (blockSize)), out (2, std::vector<float> (blockSize));

    for (int b = 0; b < 400; ++b)
    {
        plugin.process (in, out, blockSize);
        if (b % 10 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    std::size_t steadyBlocks = 0;
    std::vector<ParameterCount> counts;

    run ([&]
    {
        for (int b = 0; b < 50; ++b)
        {
            ScopedAllocationCounter counter;
            plugin.process (in, out, blockSize);
            steadyBlocks += counter.count();
        }

        // The framework's VST2 wrapper keeps a thread-local flag for parameter changes, whose
        // slot is allocated the first time a thread changes a parameter: once per audio thread,
        // before the host's first automation, never again.
        fx.setParameter (&fx, 0, fx.getParameter (&fx, 0) > 0.5f ? 0.25f : 0.75f);

        for (int i = 0; i < fx.numParams; ++i)
        {
            std::size_t total = 0;

            for (int b = 0; b < blocksPerParameter; ++b)
            {
                for (auto& channel : in)
                    for (int k = 0; k < blockSize; ++k)
                        channel[(size_t) k] = 0.2f * std::sin (0.01f * (float) (b * blockSize + k));

                ScopedAllocationCounter counter;
                fx.setParameter (&fx, i, automationValue (i, b));
                plugin.process (in, out, blockSize);
                total += counter.count();
            }

            counts.push_back ({ std::to_string (i), total });
        }
    });

    EXPECT_EQ (steadyBlocks, 0u) << "blocks without parameter changes";
    ASSERT_EQ ((int) counts.size(), fx.numParams);
    for (const auto& c : counts)
        EXPECT_EQ (c.allocations, 0u) << "parameter " << c.name << " " << plugin.stringFrom (effGetParamName, std::stoi (c.name));
}

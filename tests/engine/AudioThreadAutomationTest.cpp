// Hosts deliver automation on their audio thread, inside the call that processes the block
// (the VST3 wrapper applies a block's parameter changes just before processBlock). Every
// parameter moves there, block after block, while the message thread runs its timers and
// rebuilds; nothing on the audio thread may allocate. Built with the real-time sanitizer, the
// processor's parameter handling on that thread is checked like processBlock itself.
#include "EngineFixtures.h"
#include "support/AllocationCounter.h"
#include "support/MessagePump.h"

#include "engine/LutoraParameters.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace EngineTest;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    // Routes the parameter changes that arrive on the audio thread through a non-blocking
    // function, so the real-time sanitizer checks the processor's handling of them.
    class AudioThreadCheckedProcessor : public LutoraAudioProcessor
    {
    public:
        std::atomic<std::thread::id> audioThread {};

        void parameterChanged (const juce::String& parameterID, float newValue) override
        {
            if (std::this_thread::get_id() == audioThread.load())
                changedOnAudioThread (parameterID, newValue);
            else
                LutoraAudioProcessor::parameterChanged (parameterID, newValue);
        }

    private:
        void changedOnAudioThread (const juce::String& parameterID, float newValue) LUTORA_NONBLOCKING
        {
            LutoraAudioProcessor::parameterChanged (parameterID, newValue);
        }
    };

    void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
    }
}

TEST (AudioThreadAutomation, EveryParameterMovedInsideTheBlockAllocatesNothing)
{
    TemporaryHome home;
    AudioThreadCheckedProcessor processor;
    prepare (processor, rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (23);
    auto& section = processor.getSignalChain().getMicSection();

    // Until the first response plays, as long before steady state in a host.
    for (int b = 0; b < 400 || section.getCurrentIrLength() <= 1; ++b)
    {
        MessagePump::dispatchPending();
        fillNoise (buffer, random);
        processor.processBlock (buffer, midi);
        if (b % 20 == 0)
            juce::Thread::sleep (1);
        ASSERT_LT (b, 20000) << "no impulse response arrived";
    }

    const auto parameters = processor.getParameters();
    ASSERT_EQ ((int) parameters.size(), LutoraParameters::numParameters);
    std::vector<std::size_t> allocations ((size_t) parameters.size(), 0);
    const auto rebuildsBefore = section.getNumRebuilds();
    std::atomic<bool> done { false };
    bool outputFinite = true;

    std::thread audio ([&]
    {
        processor.audioThread = std::this_thread::get_id();
        constexpr int blocksPerParameter = 12;

        for (int i = 0; i < parameters.size(); ++i)
        {
            auto* p = parameters[i];

            for (int b = 0; b < blocksPerParameter; ++b)
            {
                fillNoise (buffer, random);
                // Every block a new value; the power switch ends switched on.
                const auto value = b == blocksPerParameter - 1 ? 1.0f : (float) std::fmod (0.37 * b + 0.11 * i, 1.0);

                ScopedAllocationCounter counter;
                p->setValueNotifyingHost (value);
                processor.processBlock (buffer, midi);
                allocations[(size_t) i] += counter.count();

                for (int c = 0; c < 2; ++c)
                    for (int k = 0; k < blockSize; ++k)
                        outputFinite = outputFinite && std::isfinite (buffer.getSample (c, k));

                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        }

        processor.audioThread = std::thread::id();
        done = true;
    });

    while (! done)
    {
        MessagePump::dispatchPending();
        juce::Thread::sleep (1);
    }
    audio.join();
    MessagePump::dispatchPending();

    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (allocations[(size_t) i], 0u) << parameters[i]->getName (64);

    EXPECT_TRUE (outputFinite);
    // The selection changes made on the audio thread reached the message thread's rebuild.
    EXPECT_GT (section.getNumRebuilds(), rebuildsBefore);
}

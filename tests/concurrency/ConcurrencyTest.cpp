// The processor with every thread a host brings at once: the audio callback, automation from a
// host thread, a microphone sweep from a third thread and the message thread running the
// impulse-response rebuilds. Meant to run under ThreadSanitizer; in any build the output must
// stay finite.
#include "engine/LutoraAudioProcessor.h"
#include "engine/LutoraParameters.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    juce::RangedAudioParameter& parameterNamed (LutoraAudioProcessor& processor, const juce::String& id)
    {
        auto* p = processor.valueTreeState.getParameter (id);
        if (p == nullptr)
            throw std::runtime_error (("no parameter " + id).toStdString());
        return *p;
    }

    void setPlain (LutoraAudioProcessor& processor, const juce::String& id, float plain)
    {
        auto& p = parameterNamed (processor, id);
        p.setValueNotifyingHost (p.convertTo0to1 (plain));
    }

    void pumpMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }
}

TEST (Concurrency, AudioAutomationMicSweepAndMessageThreadAtOnce_KeepTheOutputFinite)
{
    TemporaryHome home;
    LutoraAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    // Every section on, so every stage runs while its controls move.
    for (const auto* id : { "ModPower", "DelayPower", "ReverbPower" })
        setPlain (processor, id, 1.0f);
    setPlain (processor, "Grit", 100.0f);
    setPlain (processor, "Comp", 100.0f);

    // Everything but the power switch (which would stop the chain) and the microphone
    // position (the sweep's own).
    std::vector<juce::RangedAudioParameter*> automated;
    for (const auto& row : LutoraParameters::table())
        if (juce::String (row.id) != "power" && juce::String (row.id) != "MicPos")
            automated.push_back (&parameterNamed (processor, row.id));

    auto& micPosition = parameterNamed (processor, "MicPos");
    auto& section = processor.getSignalChain().getMicSection();
    const auto loadsBefore = section.getNumLoads();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, nonFiniteBlocks { 0 }, automationRounds { 0 }, sweepSteps { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (! stop.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

            processor.processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                    {
                        nonFiniteBlocks.fetch_add (1);
                        c = 2;
                        break;
                    }

            blocks.fetch_add (1);
        }
    });

    std::thread automation ([&]
    {
        for (int round = 0; ! stop.load(); ++round)
        {
            for (size_t i = 0; i < automated.size(); ++i)
                automated[i]->setValueNotifyingHost ((float) std::fmod (0.137 * round + 0.291 * (double) i, 1.0));

            automationRounds.fetch_add (1);
            std::this_thread::yield();
        }
    });

    std::thread sweep ([&]
    {
        for (int step = 0; ! stop.load(); ++step)
        {
            micPosition.setValueNotifyingHost (0.5f + 0.5f * (float) std::sin (0.05 * step));
            sweepSteps.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // This thread is the message thread: it runs the rebuilds the sweep and the automation ask for.
    const auto end = juce::Time::getMillisecondCounterHiRes() + 2000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        pumpMessages();
        juce::Thread::sleep (1);
    }

    stop.store (true);
    audio.join();
    automation.join();
    sweep.join();
    pumpMessages();

    RecordProperty ("blocks", blocks.load());
    RecordProperty ("automationRounds", automationRounds.load());
    RecordProperty ("sweepSteps", sweepSteps.load());
    RecordProperty ("rebuilds", section.getNumRebuilds());
    RecordProperty ("loads", section.getNumLoads());

    EXPECT_EQ (nonFiniteBlocks.load(), 0);
    EXPECT_GT (blocks.load(), 10);
    EXPECT_GT (automationRounds.load(), 10);
    EXPECT_GT (sweepSteps.load(), 10);
    EXPECT_GT (section.getNumRebuilds(), 1);
    EXPECT_GT (section.getNumLoads(), loadsBefore);
}

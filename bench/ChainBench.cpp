// The whole processor (LutoraAudioProcessor::processBlock), stereo in and out, at 44.1, 48 and
// 96 kHz in blocks of 32, 128 and 512 frames: with the default settings, with every section on,
// and switched off (after its fade). Each block is timed on its own, so besides the mean cost
// per frame the figures give the fraction of one core the processor takes in real time and the
// worst single block. The input is noise, refilled outside the timed region.
#include "engine/LutoraAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
    enum class Settings { defaults, everySectionOn, powerOff };

    // The settings file and presets of the processors made here go to a throw-away folder.
    class BenchHome
    {
    public:
        BenchHome()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lutora-bench-home", "", false))
        {
            folder.createDirectory();
            for (const auto* variable : { "CA_APPDATA_DIR", "CA_DOCUMENTS_DIR", "CA_PROGRAM_FILES_DIR" })
                ::setenv (variable, folder.getChildFile (variable).getFullPathName().toRawUTF8(), 1);
        }

        ~BenchHome()    { folder.deleteRecursively(); }

    private:
        juce::File folder;
    };

    void pumpMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    void setPlain (LutoraAudioProcessor& processor, const char* id, float plain)
    {
        if (auto* p = processor.valueTreeState.getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            auto* data = buffer.getWritePointer (c);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                data[i] = 0.5f * (random.nextFloat() * 2.0f - 1.0f);
        }
    }
}

static void Chain (benchmark::State& state, Settings settings)
{
    const auto rate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    BenchHome home;
    LutoraAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    if (settings == Settings::everySectionOn)
    {
        for (const auto* id : { "ModPower", "DelayPower", "ReverbPower" })
            setPlain (processor, id, 1.0f);
        setPlain (processor, "Grit", 100.0f);
        setPlain (processor, "Comp", 100.0f);
    }
    else if (settings == Settings::powerOff)
    {
        setPlain (processor, CA::PluginProcessor::powerParameterID, 0.0f);
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (5);

    // Until the first impulse response plays and every ramp (and the power fade) has ended:
    // at least a second of audio, with the message loop and the convolution's loader running.
    auto& section = processor.getSignalChain().getMicSection();
    const auto settleBlocks = (int) rate / blockSize + 1;

    for (int b = 0; b < settleBlocks || section.getNumLoads() == 0; ++b)
    {
        pumpMessages();
        fillNoise (buffer, random);
        processor.processBlock (buffer, midi);
        if (b % 16 == 0)
            juce::Thread::sleep (1);
    }

    for (int b = 0; b < settleBlocks; ++b)
    {
        fillNoise (buffer, random);
        processor.processBlock (buffer, midi);
    }

    double totalSeconds = 0.0, worstSeconds = 0.0;
    int64_t blocks = 0;

    for (auto _ : state)
    {
        fillNoise (buffer, random);

        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        benchmark::ClobberMemory();
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        state.SetIterationTime (seconds);
        totalSeconds += seconds;
        worstSeconds = std::max (worstSeconds, seconds);
        ++blocks;
    }

    const auto frames = (double) blocks * blockSize;
    const auto blockSeconds = blockSize / rate;
    state.counters["ns_per_frame"] = 1.0e9 * totalSeconds / frames;
    state.counters["core_fraction"] = totalSeconds / (frames / rate);
    state.counters["worst_block_us"] = 1.0e6 * worstSeconds;
    state.counters["worst_block_core"] = worstSeconds / blockSeconds;
}

#define LUTORA_CHAIN_BENCHMARK(name, settings) \
    BENCHMARK_CAPTURE (Chain, name, settings) \
        ->ArgNames ({ "rate", "block" }) \
        ->ArgsProduct ({ { 44100, 48000, 96000 }, { 32, 128, 512 } }) \
        ->UseManualTime() \
        ->Unit (benchmark::kMicrosecond)

LUTORA_CHAIN_BENCHMARK (defaults, Settings::defaults);
LUTORA_CHAIN_BENCHMARK (everySectionOn, Settings::everySectionOn);
LUTORA_CHAIN_BENCHMARK (powerOff, Settings::powerOff);

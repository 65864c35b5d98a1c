// The whole processor (LutoraAudioProcessor::processBlock), stereo in and out, at 44.1, 48 and
// 96 kHz in blocks of 32, 128 and 512 frames: with the default settings, with every section on,
// and switched off (after its fade). Each block is timed on its own, so besides the mean cost
// per frame the figures give the fraction of one core the processor takes in real time and the
// worst single block. The input is noise, refilled outside the timed region.
#include "ProcessorBenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace ProcessorBench;

namespace
{
    enum class Settings { defaults, everySectionOn, powerOff };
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
        switchEverySectionOn (processor);
    else if (settings == Settings::powerOff)
        setPlain (processor, CA::PluginProcessor::powerParameterID, 0.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (5);
    settle (processor, buffer, blockSize, rate);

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

// Microphone section figures: building the grids, one rebuild, the delay from a MicPos change
// until the new response is fully heard, and the grids' memory per plug-in instance.
// The figures run on in-memory stand-ins of the embedded WAVs (24-bit mono, 44.1 kHz, half of
// them 4096 and half 4095 samples long); construction and memory also run on the real embedded
// resources when the build provides them.

#include <benchmark/benchmark.h>

#include "engine/ImpulseResponseTable.h"
#include "engine/dsp/MicSection.h"
#include "tests/dsp/ImpulseResponseWavs.h"

#include <malloc.h>

#if __has_include("BinaryData.h")
 #include "BinaryData.h"
 #define LUTORA_BENCH_EMBEDDED_RESOURCES 1
#endif

#include <chrono>
#include <cmath>
#include <thread>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
    constexpr double hostRate = 44100.0;
    constexpr int blockSize = 512;

    const ImpulseResponseWavs::ResourceStore& embeddedStandIns()
    {
        static const auto store = []
        {
            ImpulseResponseWavs::ResourceStore s;
            int seed = 0;
            for (int g = 0; g < MicSection::numGuitars; ++g)
                for (int m = 0; m < MicSection::numMics; ++m)
                    for (int x = 0; x < 3; ++x)
                        for (int y = 0; y < 3; ++y)
                            for (const auto piezo : { false, true })
                                for (const auto side : { false, true })
                                {
                                    const auto length = (seed % 2 == 0) ? ImpulseResponseWavs::fullLength
                                                                        : ImpulseResponseWavs::shortLength;
                                    const auto name = ImpulseResponseTable::resourceName (g, m, piezo, x, y, side);
                                    s.resources[name.toStdString()] = ImpulseResponseWavs::makeWav (ImpulseResponseWavs::responseSteps (seed++, length));
                                }
            return s;
        }();
        return store;
    }

    ImpulseResponseTable::ResourceLookup standInLookup()
    {
        const auto& store = embeddedStandIns();
        return [&store] (const char* name, int& size) { return store.lookup (name, size); };
    }

    void pumpMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    // Small blocks live in the arena, large ones (a grid's tables) in their own mappings.
    std::size_t heapInUse()
    {
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }
}

static void MicSection_ConstructAndDecodeAllGrids (benchmark::State& state, ImpulseResponseTable::ResourceLookup lookup)
{

    for (auto _ : state)
    {
        MicSection section (ImpulseResponseWavs::measuredRate);
        ImpulseResponseTable::fill (section, lookup);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE (MicSection_ConstructAndDecodeAllGrids, standIns, standInLookup())->Unit (benchmark::kMillisecond);
#if LUTORA_BENCH_EMBEDDED_RESOURCES
BENCHMARK_CAPTURE (MicSection_ConstructAndDecodeAllGrids, embedded, BinaryData::getNamedResource)->Unit (benchmark::kMillisecond);
#endif

static void MicSection_RebuildOnMessageThread (benchmark::State& state)
{
    MicSection section (ImpulseResponseWavs::measuredRate);
    ImpulseResponseTable::fill (section, standInLookup());
    section.prepare ({ hostRate, (juce::uint32) blockSize, 2 });

    int step = 0;
    for (auto _ : state)
    {
        section.micPosition.set ((float) (step++ % 101) / 100.0f);
        section.handleAsyncUpdate();
    }

    state.counters["rebuilds"] = section.getNumRebuilds();
}
BENCHMARK (MicSection_RebuildOnMessageThread)->Unit (benchmark::kMicrosecond);

// Real-time simulation: the audio thread runs one 512-sample block per 11.6 ms and feeds a
// constant signal, so the output settles at the sum of whichever response is playing. The
// change is fully heard once the output sits at the new response's sum: that includes the
// rebuild, the hand-over, the convolution's background build, its 50 ms crossfade and the new
// engine's first response length of input.
static void MicSection_MicPosChangeUntilFullyAudible (benchmark::State& state)
{
    MicSection section (ImpulseResponseWavs::measuredRate);
    ImpulseResponseTable::fill (section, standInLookup());
    section.prepare ({ hostRate, (juce::uint32) blockSize, 2 });

    const auto responseSum = [&] (float x)
    {
        const auto ir = section.pzMidGrids[0][0].interpolateIr (x, 0.5f);
        double sum = 0;
        for (int k = 0; k < ir.getNumSamples(); ++k)
            sum += ir.getSample (0, k);
        return sum;
    };

    const float positions[] { 0.0f, 1.0f };
    const double sums[] { responseSum (positions[0]), responseSum (positions[1]) };
    if (std::abs (sums[0] - sums[1]) < 1.0e-3 * (std::abs (sums[0]) + std::abs (sums[1])))
    {
        state.SkipWithError ("the two responses are not told apart by their sums");
        return;
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::dsp::AudioBlock<float> block (buffer);
    const auto blockPeriod = std::chrono::duration<double> (blockSize / hostRate);

    section.pickupMode.set (1);
    section.guitarIndex.set (0);
    section.micIndex.set (0);
    section.micDistance.set (0.5f);

    const auto runUntilSettled = [&] (double target, int& blocks)
    {
        auto deadline = std::chrono::steady_clock::now();
        for (blocks = 0; blocks < 1000; ++blocks)
        {
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, blockSize);

            section.process (juce::dsp::ProcessContextReplacing<float> (block));

            if (std::abs (buffer.getSample (0, blockSize - 1) - target) < 1.0e-4 * std::abs (target) + 1.0e-6)
                return true;

            deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockPeriod);
            std::this_thread::sleep_until (deadline);
        }
        return false;
    };

    // Start from a settled first response.
    int blocks = 0;
    section.micPosition.set (positions[0]);
    section.updateImpulseResponse();
    pumpMessages();
    runUntilSettled (sums[0], blocks);

    int which = 1;
    double totalBlocks = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();

        section.micPosition.set (positions[which]);
        section.updateImpulseResponse();
        pumpMessages();

        if (! runUntilSettled (sums[which], blocks))
        {
            state.SkipWithError ("the new response never settled");
            return;
        }

        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        totalBlocks += blocks + 1;
        which = 1 - which;
    }

    state.counters["blocksUntilHeard"] = totalBlocks / (double) state.iterations();
}
BENCHMARK (MicSection_MicPosChangeUntilFullyAudible)->UseManualTime()->Iterations (20)->Unit (benchmark::kMillisecond);

static void MicSection_GridMemoryPerInstance (benchmark::State& state, ImpulseResponseTable::ResourceLookup lookup)
{
    double heapBytes = 0;
    int decodedGrids = 0;

    for (auto _ : state)
    {
        const auto before = heapInUse();
        auto section = std::make_unique<MicSection> (ImpulseResponseWavs::measuredRate);
        ImpulseResponseTable::fill (*section, lookup);
        heapBytes = (double) (heapInUse() - before);
        benchmark::DoNotOptimize (section.get());

        // Grids whose responses were found and decoded (an unknown name plays as a unit impulse).
        decodedGrids = 0;
        for (auto* family : { &section->pkMidGrids, &section->pzMidGrids, &section->pkSideGrids, &section->pzSideGrids })
            for (auto& guitar : *family)
                for (auto& grid : guitar)
                {
                    const auto ir = grid.interpolateIr (0.5f, 0.5f);
                    decodedGrids += juce::FloatVectorOperations::findMaximum (ir.getReadPointer (0, 1), ir.getNumSamples() - 1) != 0.0f ? 1 : 0;
                }
    }

    const auto tableBytes = 72.0 * MicSection::irLength * 9 * sizeof (float);
    state.counters["heapMiB"] = heapBytes / (1024.0 * 1024.0);
    state.counters["tablesMiB"] = tableBytes / (1024.0 * 1024.0);
    state.counters["perGridKiB"] = tableBytes / 72.0 / 1024.0;
    state.counters["gridsWithData"] = decodedGrids;
}
BENCHMARK_CAPTURE (MicSection_GridMemoryPerInstance, standIns, standInLookup())->Iterations (1)->Unit (benchmark::kMillisecond);
#if LUTORA_BENCH_EMBEDDED_RESOURCES
BENCHMARK_CAPTURE (MicSection_GridMemoryPerInstance, embedded, BinaryData::getNamedResource)->Iterations (1)->Unit (benchmark::kMillisecond);
#endif

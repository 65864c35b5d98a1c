// Cabinet section figures: the cost of building a response in each mode on the owner's
// thread, and the cost per stereo frame of convolving with a 4096-sample response at 48 kHz.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "hosting/CabSectionV2.h"

#include <thread>

namespace
{
    // Gives one cabinet two primary grids, an empty alternate grid list, a 4096-sample
    // unit-impulse cabinet response on both channels and three stored copies of it, so every
    // cabMode has data to rebuild from.
    void fillCabinet (CA::CabSectionV2& cab)
    {
        cab.numCabinets = 1;
        cab.primaryGrids.resize (1);
        cab.altGrids.resize (1);

        for (int i = 0; i < 2; ++i)
        {
            auto grid = std::make_unique<IrGrid>();
            grid->init (44100.0);
            grid->decodeIrGrid();   // empty cells: unit impulses of 4096 samples
            cab.primaryGrids[0].push_back (std::move (grid));
        }

        cab.micType[1] = 1;
        juce::AudioBuffer<float> cabinet (2, 4096);
        cabinet.clear();
        // A single 1.0 at sample 0 on each channel makes the response an identity, so the process
        // figures measure the convolution's cost rather than any particular sound.
        cabinet.setSample (0, 0, 1.0f);
        cabinet.setSample (1, 0, 1.0f);
        cab.cabinetIrs = { cabinet };

        // Indices 0 to 2 all hold the same impulse at 44.1 kHz, the rate the grids were
        // initialised with.
        for (int k = 0; k < 3; ++k)
            cab.setStoredIr (k, cabinet, 44100.0);
    }

    void BM_CabSectionRebuild (benchmark::State& state)
    {
        CA::CabSectionV2 cab;
        fillCabinet (cab);
        cab.prepare (BenchSupport::spec);
        // Argument 0, 1 or 2 picks the mode; it is set once after prepare, so each timed rebuildIr
        // repeats the same mode's work.
        cab.cabMode = (int) state.range (0);

        for (auto _ : state)
            cab.rebuildIr();

        state.SetLabel (cab.cabMode == 0 ? "microphones" : cab.cabMode == 1 ? "stored responses" : "impulse");
    }

    void BM_CabSectionProcess (benchmark::State& state)
    {
        CA::CabSectionV2 cab;
        fillCabinet (cab);
        cab.prepare (BenchSupport::spec);
        // One rebuild before processing gives the loader thread a response to build an engine from
        // during the untimed warm-up.
        cab.rebuildIr();

        juce::AudioBuffer<float> buffer (2, BenchSupport::blockFrames);
        juce::Random random (3);
        const auto refill = [&]
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
        };

        // Lets the loader thread build the engine and the crossfade finish before timing.
        for (int i = 0; i < 100; ++i)
        {
            refill();
            juce::dsp::AudioBlock<float> block (buffer);
            cab.process (juce::dsp::ProcessContextReplacing<float> (block));
            // The 1 ms sleep per block gives the warm-up at least 100 ms of wall time for the
            // background work.
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        for (auto _ : state)
        {
            refill();
            juce::dsp::AudioBlock<float> block (buffer);
            cab.process (juce::dsp::ProcessContextReplacing<float> (block));
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        // kIsRate with kInvert divides elapsed seconds by iterations times 128 times 1e-9, so 1000
        // blocks in 12.8 ms give 100 ns per frame.
        state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * BenchSupport::blockFrames * 1.0e-9,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        // This is elapsed time over the audio it covers, times 100: 1000 blocks are 2.667 s of
        // audio at 48 kHz, so 26.7 ms of work reads as 1 percent of a core.
        state.counters["core_share_percent"] = benchmark::Counter ((double) state.iterations() * BenchSupport::blockFrames
                                                                       / BenchSupport::rate * 1.0e-2,
                                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

BENCHMARK (BM_CabSectionRebuild)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_CabSectionProcess)->Unit (benchmark::kMicrosecond);

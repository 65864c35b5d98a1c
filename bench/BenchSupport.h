#pragma once

#include "engine/dsp/InterleavedBuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// What the block benchmarks share: 48 kHz stereo in 128-frame blocks, fed with noise or with
// silence after loud input (where subnormal state would show up as a slowdown).
namespace BenchSupport
{
constexpr double rate = 48000.0;
constexpr int blockFrames = 128;
const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockFrames, 2 };

enum class Input { noise, silenceAfterLoud };

// The work block, refilled before every call from a stock of noise (or with zeros); the
// refill is a plain copy of 1 KiB and is timed with the block.
struct NoiseBlocks
{
    static constexpr int stockBlocks = 64;
    std::vector<float> stock = std::vector<float> ((size_t) (2 * blockFrames * stockBlocks));
    std::vector<float> block = std::vector<float> (2 * blockFrames);
    int next = 0;

    explicit NoiseBlocks (int seed)
    {
        juce::Random random (seed);
        for (auto& v : stock)
            v = random.nextFloat() * 2.0f - 1.0f;
    }

    CA::InterleavedView<float, 2> fill (Input input)
    {
        if (input == Input::noise)
        {
            const auto* src = stock.data() + (size_t) (2 * blockFrames * next);
            std::copy (src, src + 2 * blockFrames, block.begin());
            next = (next + 1) % stockBlocks;
        }
        else
        {
            std::fill (block.begin(), block.end(), 0.0f);
        }

        return { block.data(), blockFrames };
    }
};

// Runs `processBlock` on blocks of noise from the given seed or, after 2 s of loud noise, on
// silence, and reports the cost per stereo frame as "ns_per_frame".
template <typename ProcessBlock>
void runBlocks (benchmark::State& state, Input input, int noiseSeed, ProcessBlock&& processBlock)
{
    NoiseBlocks blocks (noiseSeed);

    if (input == Input::silenceAfterLoud)
        for (int i = 0; i < (int) (2 * rate) / blockFrames; ++i)
            processBlock (blocks.fill (Input::noise));

    for (auto _ : state)
    {
        processBlock (blocks.fill (input));
        benchmark::DoNotOptimize (blocks.block.data());
        benchmark::ClobberMemory();
    }

    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockFrames * 1.0e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}

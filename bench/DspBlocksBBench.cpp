// Cost of the gain, meter, mixer, compressor, delay and reverb blocks per stereo frame at
// 48 kHz in 128-frame blocks, on noise and on silence after loud input (where subnormal
// state would show up as a slowdown).
#include "engine/dsp/BasicCompressor.h"
#include "engine/dsp/DelaySmooth.h"
#include "engine/dsp/DryWetMixerInterleave.h"
#include "engine/dsp/InterleaveGain.h"
#include "engine/dsp/LevelMeasurement.h"
#include "engine/dsp/ReverbInterleave.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockFrames = 128;
const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockFrames, 2 };

enum class Input { noise, silenceAfterLoud };

// The work block, refilled before every call from a stock of noise (or with zeros); the
// refill is a plain copy of 1 KiB and is timed with the block.
struct Signal
{
    static constexpr int stockBlocks = 64;
    std::vector<float> stock = std::vector<float> ((size_t) (2 * blockFrames * stockBlocks));
    std::vector<float> frames = std::vector<float> (2 * blockFrames);
    int next = 0;

    Signal()
    {
        juce::Random random (3);
        for (auto& v : stock)
            v = random.nextFloat() * 2.0f - 1.0f;
    }

    CA::InterleavedView<float, 2> fill (Input input)
    {
        if (input == Input::noise)
        {
            const auto* src = stock.data() + (size_t) (2 * blockFrames * next);
            std::copy (src, src + 2 * blockFrames, frames.begin());
            next = (next + 1) % stockBlocks;
        }
        else
        {
            std::fill (frames.begin(), frames.end(), 0.0f);
        }

        return { frames.data(), blockFrames };
    }
};

// Runs `processBlock` on blocks of noise or, after 2 s of loud noise, on silence.
template <typename ProcessBlock>
void runBlocks (benchmark::State& state, Input input, ProcessBlock&& processBlock)
{
    Signal signal;

    if (input == Input::silenceAfterLoud)
        for (int b = 0; b < 2 * (int) rate / blockFrames; ++b)
            processBlock (signal.fill (Input::noise));

    int64_t frames = 0;

    for (auto _ : state)
    {
        processBlock (signal.fill (input));
        benchmark::ClobberMemory();
        frames += blockFrames;
    }

    state.counters["ns_per_frame"] = benchmark::Counter ((double) frames * 1.0e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_InterleaveGain (benchmark::State& state, Input input)
{
    CA::InterleaveGain<float, 2> gain;
    gain.prepare (spec);
    int block = 0;

    runBlocks (state, input, [&] (auto view)
    {
        if (++block % 64 == 0)   // keep the ramp busy now and then
            gain.setGainDecibels ((block / 64) % 2 == 0 ? -6.0f : 3.0f);

        gain.process (view);
    });
}

void BM_LevelMeasurement (benchmark::State& state, Input input)
{
    CA::LevelMeasurement<float, 2> meter (1.0);
    meter.prepare (spec);
    runBlocks (state, input, [&] (auto view) { meter.process (view); });
}

void BM_DryWetMixerInterleave (benchmark::State& state, Input input)
{
    CA::DryWetMixerInterleave<float, 2> mixer;
    mixer.setMixingRule (5);
    mixer.setMix (0.5f);
    mixer.prepare (spec);
    std::vector<float> wet (2 * blockFrames, 0.25f);
    runBlocks (state, input, [&] (auto view) { mixer.mixWet (view, { wet.data(), blockFrames }); });
}

void BM_BasicCompressor (benchmark::State& state, Input input)
{
    CA::BasicCompressor<float, 2> compressor;
    compressor.setAttack ((float) std::exp (-1.0 / (rate * 300.0e-6)));
    compressor.setRelease ((float) std::exp (-1.0 / (rate * 0.35)));
    compressor.setSlope (17.0f / 27.0f);
    compressor.setThreshold (0.1f);
    compressor.setMakeup (2.0f);
    compressor.setMix (1.0f);
    compressor.prepare (spec);
    runBlocks (state, input, [&] (auto view) { compressor.process (view); });
}

void BM_DelaySmooth (benchmark::State& state, Input input)
{
    CA::DelaySmooth<float, 2> delay;
    delay.setFeedback (0.9f);
    delay.prepare (spec);
    delay.setPendingDelay (4800);
    runBlocks (state, input, [&] (auto view) { delay.process (view); });
}

void BM_ReverbInterleave (benchmark::State& state, Input input)
{
    ReverbInterleave reverb;
    reverb.setParameters ({ 0.9f, 0.73f, 1.0f, 0.0f, 1.0f, 0.0f });
    reverb.prepare (spec);
    runBlocks (state, input, [&] (auto view) { reverb.process (view); });
}
}

BENCHMARK_CAPTURE (BM_InterleaveGain, noise, Input::noise);
BENCHMARK_CAPTURE (BM_InterleaveGain, silence_after_loud, Input::silenceAfterLoud);
BENCHMARK_CAPTURE (BM_LevelMeasurement, noise, Input::noise);
BENCHMARK_CAPTURE (BM_LevelMeasurement, silence_after_loud, Input::silenceAfterLoud);
BENCHMARK_CAPTURE (BM_DryWetMixerInterleave, noise, Input::noise);
BENCHMARK_CAPTURE (BM_DryWetMixerInterleave, silence_after_loud, Input::silenceAfterLoud);
BENCHMARK_CAPTURE (BM_BasicCompressor, noise, Input::noise);
BENCHMARK_CAPTURE (BM_BasicCompressor, silence_after_loud, Input::silenceAfterLoud);
BENCHMARK_CAPTURE (BM_DelaySmooth, noise, Input::noise);
BENCHMARK_CAPTURE (BM_DelaySmooth, silence_after_loud, Input::silenceAfterLoud);
BENCHMARK_CAPTURE (BM_ReverbInterleave, noise, Input::noise);
BENCHMARK_CAPTURE (BM_ReverbInterleave, silence_after_loud, Input::silenceAfterLoud);

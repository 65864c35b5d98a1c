// Cost of the gain, meter, mixer, compressor, delay and reverb blocks per stereo frame at
// 48 kHz in 128-frame blocks, on noise and on silence after loud input (where subnormal
// state would show up as a slowdown).
#include "engine/dsp/BasicCompressor.h"
#include "engine/dsp/DelaySmooth.h"
#include "engine/dsp/DryWetMixerInterleave.h"
#include "engine/dsp/InterleaveGain.h"
#include "engine/dsp/LevelMeasurement.h"
#include "engine/dsp/ReverbInterleave.h"

#include "BenchSupport.h"

#include <vector>

namespace
{
using namespace BenchSupport;

// This seed differs from the other block file's and is shared by every benchmark here.
constexpr int noiseSeed = 3;

void BM_InterleaveGain (benchmark::State& state, Input input)
{
    CA::InterleaveGain<float, 2> gain;
    gain.prepare (spec);
    int block = 0;

    // The counter lives outside the lambda, so in the silence case the 750 untimed warm-up blocks
    // advance it too.
    runBlocks (state, input, noiseSeed, [&] (auto view)
    {
        // Every 64th block flips the target: block 64 gives (64 / 64) % 2 = 1, so 3 dB; block 128
        // gives 0, so -6 dB.
        if (++block % 64 == 0)   // keep the ramp busy now and then
            gain.setGainDecibels ((block / 64) % 2 == 0 ? -6.0f : 3.0f);

        gain.process (view);
    });
}

void BM_LevelMeasurement (benchmark::State& state, Input input)
{
    CA::LevelMeasurement<float, 2> meter (1.0);
    meter.prepare (spec);
    runBlocks (state, input, noiseSeed, [&] (auto view) { meter.process (view); });
}

void BM_DryWetMixerInterleave (benchmark::State& state, Input input)
{
    CA::DryWetMixerInterleave<float, 2> mixer;
    mixer.setMixingRule (5);
    mixer.setMix (0.5f);
    mixer.prepare (spec);
    // The wet side is a constant 0.25 on both interleaved channels for all 128 frames; only the
    // dry view is refilled per block.
    std::vector<float> wet (2 * blockFrames, 0.25f);
    runBlocks (state, input, noiseSeed, [&] (auto view) { mixer.mixWet (view, { wet.data(), blockFrames }); });
}

void BM_BasicCompressor (benchmark::State& state, Input input)
{
    CA::BasicCompressor<float, 2> compressor;
    // These are one-pole coefficients exp(-1 / (rate * T)): T = 300 us is 14.4 samples at 48 kHz,
    // giving about 0.933; the 0.35 s release spans 16,800 samples, giving about 0.99994.
    compressor.setAttack ((float) std::exp (-1.0 / (rate * 300.0e-6)));
    compressor.setRelease ((float) std::exp (-1.0 / (rate * 0.35)));
    compressor.setSlope (17.0f / 27.0f);
    compressor.setThreshold (0.1f);
    compressor.setMakeup (2.0f);
    compressor.setMix (1.0f);
    compressor.prepare (spec);
    runBlocks (state, input, noiseSeed, [&] (auto view) { compressor.process (view); });
}

void BM_DelaySmooth (benchmark::State& state, Input input)
{
    CA::DelaySmooth<float, 2> delay;
    delay.setFeedback (0.9f);
    delay.prepare (spec);
    // Unlike the other setters here, the pending delay is set after prepare, before the first
    // timed block.
    delay.setPendingDelay (4800);
    runBlocks (state, input, noiseSeed, [&] (auto view) { delay.process (view); });
}

void BM_ReverbInterleave (benchmark::State& state, Input input)
{
    ReverbInterleave reverb;
    reverb.setParameters ({ 0.9f, 0.73f, 1.0f, 0.0f, 1.0f, 0.0f });
    reverb.prepare (spec);
    runBlocks (state, input, noiseSeed, [&] (auto view) { reverb.process (view); });
}
}

// This is the same pairing as the other block file, but the silence case is registered under the
// name silence_after_loud.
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

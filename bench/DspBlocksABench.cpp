// Cost of the filter stages, the oversampler, Grit and the modulation stage per stereo frame
// at 48 kHz in 128-frame blocks, on noise and on silence after loud input (where subnormal
// state would show up as a slowdown).
#include "engine/dsp/GritStage.h"
#include "engine/dsp/IirOversampler.h"
#include "engine/dsp/InterleavedIirFilter.h"
#include "engine/dsp/ModulationStage.h"
#include "engine/dsp/SmoothedLatticeFilter.h"
#include "engine/dsp/VoicingFilters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockFrames = 128;
const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockFrames, 2 };

enum class Input { noise, silenceAfterLoud };

struct Frames
{
    static constexpr int stockBlocks = 64;
    std::vector<float> stock = std::vector<float> ((size_t) (2 * blockFrames * stockBlocks));
    std::vector<float> block = std::vector<float> (2 * blockFrames);
    int next = 0;

    Frames()
    {
        juce::Random random (11);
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

template <typename ProcessBlock>
void runBlocks (benchmark::State& state, Input input, ProcessBlock&& processBlock)
{
    Frames frames;

    if (input == Input::silenceAfterLoud)
        for (int i = 0; i < (int) (2 * rate) / blockFrames; ++i)
            processBlock (frames.fill (Input::noise));

    for (auto _ : state)
    {
        processBlock (frames.fill (input));
        benchmark::DoNotOptimize (frames.block.data());
        benchmark::ClobberMemory();
    }

    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockFrames * 1.0e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LatticeBell (benchmark::State& state, Input input)
{
    SmoothedLatticeFilter<float, 2> filter;
    filter.prepare (spec);
    filter.setCoefficients (*CA::CoeffLattice<float>::makeBell (rate, 1550.0f, 0.9f, 2.0f));
    filter.reset();
    runBlocks (state, input, [&] (auto v) { filter.process (v); });
}

// Coefficients moving all the time: every block starts a new glide.
void LatticeBellGliding (benchmark::State& state, Input input)
{
    SmoothedLatticeFilter<float, 2> filter;
    filter.prepare (spec);
    const auto low = CA::CoeffLattice<float>::makeBell (rate, 59.0f, 0.64f, 0.316f);
    const auto high = CA::CoeffLattice<float>::makeBell (rate, 59.0f, 0.64f, 3.16f);
    bool up = false;
    runBlocks (state, input, [&] (auto v) {
        filter.setCoefficients (up ? *high : *low);
        up = ! up;
        filter.process (v);
    });
}

void VoicingBiquad (benchmark::State& state, Input input)
{
    InterleavedIirFilter<float, 2> filter;
    filter.setCoefficients (*designVoicingFilters (rate)[6].coefficients);
    filter.prepare (spec);
    runBlocks (state, input, [&] (auto v) { filter.processBiquadInterleaved (v); });
}

void OversamplerRoundTrip (benchmark::State& state, Input input)
{
    IirOversampler<float, 2> os (IirOversampler<float, 2>::factorForSampleRate (rate));
    os.prepare (spec);
    runBlocks (state, input, [&] (auto v) {
        os.processSamplesUp (v);
        os.processSamplesDown (v);
    });
}

void Grit (benchmark::State& state, Input input)
{
    GritStage<float, 2> grit;
    grit.setAmount (0.5f);
    grit.prepare (spec);
    runBlocks (state, input, [&] (auto v) { grit.process (v); });
}

void Modulation (benchmark::State& state, Input input, int mode)
{
    ModulationStage<float, 2> modulation;
    modulation.setPower (true);
    modulation.setMode (mode);
    modulation.setDepth (0.5f);
    modulation.setRateHz (5.1f);
    modulation.prepare (spec);
    runBlocks (state, input, [&] (auto v) { modulation.process (v); });
}

void Chorus (benchmark::State& state, Input input)     { Modulation (state, input, 0); }
void Tremolo (benchmark::State& state, Input input)    { Modulation (state, input, 1); }
}

BENCHMARK_CAPTURE (LatticeBell, noise, Input::noise);
BENCHMARK_CAPTURE (LatticeBell, silenceAfterLoud, Input::silenceAfterLoud);
BENCHMARK_CAPTURE (LatticeBellGliding, noise, Input::noise);
BENCHMARK_CAPTURE (LatticeBellGliding, silenceAfterLoud, Input::silenceAfterLoud);
BENCHMARK_CAPTURE (VoicingBiquad, noise, Input::noise);
BENCHMARK_CAPTURE (VoicingBiquad, silenceAfterLoud, Input::silenceAfterLoud);
BENCHMARK_CAPTURE (OversamplerRoundTrip, noise, Input::noise);
BENCHMARK_CAPTURE (OversamplerRoundTrip, silenceAfterLoud, Input::silenceAfterLoud);
BENCHMARK_CAPTURE (Grit, noise, Input::noise);
BENCHMARK_CAPTURE (Grit, silenceAfterLoud, Input::silenceAfterLoud);
BENCHMARK_CAPTURE (Chorus, noise, Input::noise);
BENCHMARK_CAPTURE (Chorus, silenceAfterLoud, Input::silenceAfterLoud);
BENCHMARK_CAPTURE (Tremolo, noise, Input::noise);
BENCHMARK_CAPTURE (Tremolo, silenceAfterLoud, Input::silenceAfterLoud);

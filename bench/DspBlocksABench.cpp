// Cost of the filter stages, the oversampler, Grit and the modulation stage per stereo frame
// at 48 kHz in 128-frame blocks, on noise and on silence after loud input (where subnormal
// state would show up as a slowdown).
#include "engine/dsp/GritStage.h"
#include "engine/dsp/IirOversampler.h"
#include "engine/dsp/InterleavedIirFilter.h"
#include "engine/dsp/ModulationStage.h"
#include "engine/dsp/SmoothedLatticeFilter.h"
#include "engine/dsp/VoicingFilters.h"

#include "BenchSupport.h"

namespace
{
using namespace BenchSupport;

// One seed serves every benchmark in this file, so each one draws the same noise stock in the same
// order.
constexpr int noiseSeed = 11;

void LatticeBell (benchmark::State& state, Input input)
{
    SmoothedLatticeFilter<float, 2> filter;
    filter.prepare (spec);
    filter.setCoefficients (*CA::CoeffLattice<float>::makeBell (rate, 1550.0f, 0.9f, 2.0f));
    filter.reset();
    runBlocks (state, input, noiseSeed, [&] (auto v) { filter.process (v); });
}

// Coefficients moving all the time: every block starts a new glide.
void LatticeBellGliding (benchmark::State& state, Input input)
{
    SmoothedLatticeFilter<float, 2> filter;
    filter.prepare (spec);
    const auto low = CA::CoeffLattice<float>::makeBell (rate, 59.0f, 0.64f, 0.316f);
    const auto high = CA::CoeffLattice<float>::makeBell (rate, 59.0f, 0.64f, 3.16f);
    bool up = false;
    // The two sets differ only in their last argument, and up flips after each set, so blocks
    // alternate low, high, low and the filter is always mid-glide.
    runBlocks (state, input, noiseSeed, [&] (auto v) {
        filter.setCoefficients (up ? *high : *low);
        up = ! up;
        filter.process (v);
    });
}

void VoicingBiquad (benchmark::State& state, Input input)
{
    InterleavedIirFilter<float, 2> filter;
    // This uses entry 6 of the voicing set designed for 48 kHz; the coefficients go in before
    // prepare here, unlike the lattice filters.
    filter.setCoefficients (*designVoicingFilters (rate)[6].coefficients);
    filter.prepare (spec);
    runBlocks (state, input, noiseSeed, [&] (auto v) { filter.processBiquadInterleaved (v); });
}

void OversamplerRoundTrip (benchmark::State& state, Input input)
{
    // The factor is whatever factorForSampleRate picks for 48 kHz, so this figure follows that
    // choice.
    IirOversampler<float, 2> os (IirOversampler<float, 2>::factorForSampleRate (rate));
    os.prepare (spec);
    runBlocks (state, input, noiseSeed, [&] (auto v) {
        // Up and down run in turn on the same view, and both passes are timed together.
        os.processSamplesUp (v);
        os.processSamplesDown (v);
    });
}

void Grit (benchmark::State& state, Input input)
{
    GritStage<float, 2> grit;
    grit.setAmount (0.5f);
    grit.prepare (spec);
    runBlocks (state, input, noiseSeed, [&] (auto v) { grit.process (v); });
}

// Chorus and Tremolo share this: everything but the mode is fixed and set before prepare, so the
// two figures differ only by mode 0 or 1.
void Modulation (benchmark::State& state, Input input, int mode)
{
    ModulationStage<float, 2> modulation;
    modulation.setPower (true);
    modulation.setMode (mode);
    modulation.setDepth (0.5f);
    modulation.setRateHz (5.1f);
    modulation.prepare (spec);
    runBlocks (state, input, noiseSeed, [&] (auto v) { modulation.process (v); });
}

// These fixed-mode wrappers give BENCHMARK_CAPTURE functions that take just the state and the
// Input.
void Chorus (benchmark::State& state, Input input)     { Modulation (state, input, 0); }
void Tremolo (benchmark::State& state, Input input)    { Modulation (state, input, 1); }
}

// Each stage is registered once per Input; the silence case first runs 2 * 48000 / 128 = 750
// untimed noise blocks through the same lambda.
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

/*
 * Drives six DSP blocks through one common interface. It checks that processing never allocates,
 * that ten seconds of silence after loud noise leave no subnormal output or state, and that output
 * stays finite and bounded while another thread changes controls. Blocks owns the processors, and
 * all() wraps each one in prepare, process and visitState closures that capture this. The returned
 * list is therefore usable only while its Blocks lives, and prepare must run before process.
 */
#include "dsp/FilterTestHelpers.h"
#include "engine/dsp/GritStage.h"
#include "engine/dsp/IirOversampler.h"
#include "engine/dsp/InterleavedIirFilter.h"
#include "engine/dsp/ModulationStage.h"
#include "engine/dsp/SmoothedLatticeFilter.h"
#include "engine/dsp/VoicingFilters.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace FilterTestHelpers;
using Lattice = CA::CoeffLattice<float>;

namespace
{
constexpr double rate = 48000;
constexpr int blockFrames = 128;

const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockFrames, 2 };

// One of this area's blocks, driven block by block through a common face.
struct BlockUnderTest
{
    const char* name;
    std::function<void()> prepare;
    std::function<void (CA::InterleavedView<float, 2>)> process;
    // Calls the given function once for each state value, as a double, so the subnormal check can
    // inspect filter memories as well as the output.
    std::function<void (const std::function<void (double)>&)> visitState;
};

struct Blocks
{
    SmoothedLatticeFilter<float, 2> lowCut, lowBell;
    std::array<InterleavedIirFilter<float, 2>, numVoicingFilters> voicing;
    // Filled with each design's kind in prepare, so process can pass the matching kind to
    // processVoicingFilter for each filter.
    std::array<VoicingFilterKind, numVoicingFilters> kinds {};
    IirOversampler<float, 2> oversampler { 4 };
    GritStage<float, 2> grit;
    ModulationStage<float, 2> chorus, tremolo;

    std::vector<BlockUnderTest> all()
    {
        return {
            { "lattice filters",
              [this] {
                  for (auto* f : { &lowCut, &lowBell })
                      f->prepare (spec);
                  lowCut.setCoefficients (*Lattice::makeHighPass2 (rate, 10.0f, 0.70710677f, 1.0f));
                  lowBell.setCoefficients (*Lattice::makeBell (rate, 59.0f, 0.64f, 0.316f));
              },
              [this] (auto v) { lowCut.process (v); lowBell.process (v); },
              [this] (auto& visit) { for (auto* f : { &lowCut, &lowBell }) for (auto s : f->getState()) visit (s); } },
            { "voicing filters",
              [this] {
                  const auto designs = designVoicingFilters (rate);
                  for (size_t i = 0; i < voicing.size(); ++i)
                  {
                      voicing[i].setCoefficients (*designs[i].coefficients);
                      voicing[i].prepare (spec);
                      kinds[i] = designs[i].kind;
                  }
              },
              [this] (auto v) { for (size_t i = 0; i < voicing.size(); ++i) processVoicingFilter (voicing[i], kinds[i], v); },
              [this] (auto& visit) { for (auto& f : voicing) for (auto s : f.getState()) visit (s); } },
            { "oversampler",
              [this] { oversampler.prepare (spec); },
              [this] (auto v) {
                  // Scaling the raised-rate buffer puts some processing between the up and down
                  // steps; processSamplesDown then writes the result back into v.
                  auto up = oversampler.processSamplesUp (v);
                  for (int i = 0; i < up.numSamples(); ++i)
                      up.data[i] *= 0.5f;
                  oversampler.processSamplesDown (v);
              },
              [this] (auto& visit) { oversampler.visitState (visit); } },
            { "grit",
              [this] { grit.setAmount (1.0f); grit.prepare (spec); },
              [this] (auto v) { grit.process (v); },
              [this] (auto& visit) { grit.visitState (visit); } },
            { "chorus",
              [this] { chorus.setPower (true); chorus.setMode (0); chorus.setDepth (1.0f); chorus.setRateHz (5.1f); chorus.prepare (spec); },
              [this] (auto v) { chorus.process (v); },
              [this] (auto& visit) { chorus.visitState (visit); } },
            { "tremolo",
              [this] { tremolo.setPower (true); tremolo.setMode (1); tremolo.setDepth (0.7f); tremolo.setRateHz (3.0f); tremolo.prepare (spec); },
              [this] (auto v) { tremolo.process (v); },
              [this] (auto& visit) { tremolo.visitState (visit); } },
        };
    }
};

// Runs 2000 blocks of the same noise through processBlock while another thread calls
// changeControls (0, 1, 2, ...) until they are done; true if every output sample stayed finite
// and below limit.
template <typename ChangeControls, typename ProcessBlock>
bool staysBoundedWhileControlsChange (float limit, ChangeControls&& changeControls, ProcessBlock&& processBlock)
{
    // The control thread keeps calling changeControls until done is set after the last block, and
    // join comes before returning so the captured references stay valid while that thread runs.
    std::atomic<bool> done { false };
    std::thread controls ([&] {
        for (int i = 0; ! done.load(); ++i)
            changeControls (i);
    });

    auto signal = stereoNoise (blockFrames, 0.5f);
    bool bounded = true;

    for (int i = 0; i < 2000; ++i)
    {
        // Each block works on a fresh copy of the same noise, so output never feeds back into the
        // input, and bounded stays false once any sample fails.
        auto copy = signal;
        processBlock (CA::InterleavedView<float, 2> { copy.data(), blockFrames });
        for (auto s : copy)
            bounded = bounded && std::isfinite (s) && std::abs (s) < limit;
    }

    done = true;
    controls.join();
    return bounded;
}
}

TEST (DspBlocksRealtime, ProcessingAllocatesNothing)
{
    Blocks blocks;

    for (auto& block : blocks.all())
    {
        // Preparing before the counter starts keeps setup allocations out of the count.
        block.prepare();
        auto signal = stereoNoise (blockFrames, 0.8f);

        // A coefficient change in flight must not allocate on the audio side either.
        blocks.lowBell.setCoefficients (*Lattice::makeBell (rate, 59.0f, 0.37f, 3.16f));
        // These changes are made before counting starts, so the counted blocks include picking
        // them up on the audio side; only the block under test is processed.
        blocks.grit.setAmount (0.3f);
        blocks.chorus.setRateHz (0.3f);
        blocks.chorus.setDepth (0.2f);

        ScopedAllocationCounter counter;
        // The same buffer is processed in place 50 times, so each pass takes the previous output
        // as its input.
        for (int i = 0; i < 50; ++i)
            block.process ({ signal.data(), blockFrames });
        EXPECT_EQ (counter.count(), 0u) << block.name;
    }
}

TEST (DspBlocksRealtime, TenSecondsOfSilenceAfterLoudInputLeaveNoSubnormals)
{
    Blocks blocks;

    for (auto& block : blocks.all())
    {
        SCOPED_TRACE (block.name);
        block.prepare();

        auto loud = stereoNoise (blockFrames, 1.0f);
        // 375 blocks of 128 frames make 48000 frames, one second at 48 kHz; the 3750 blocks below
        // make ten seconds.
        for (int i = 0; i < 375; ++i)   // one second
        {
            auto copy = loud;
            block.process ({ copy.data(), blockFrames });
        }

        int subnormalOutputs = 0, subnormalStates = 0;
        std::vector<float> silence ((size_t) (2 * blockFrames));

        for (int i = 0; i < 3750; ++i)  // ten seconds
        {
            std::fill (silence.begin(), silence.end(), 0.0f);
            block.process ({ silence.data(), blockFrames });

            for (auto s : silence)
                subnormalOutputs += isSubnormal (s) ? 1 : 0;

            // State is checked on blocks 0, 25, ..., 3725 and on the last block, 3749, which is
            // 151 visits in all.
            if (i % 25 == 0 || i == 3749)
                block.visitState ([&] (double s) { subnormalStates += isSubnormal (s) ? 1 : 0; });
        }

        EXPECT_EQ (subnormalOutputs, 0);
        EXPECT_EQ (subnormalStates, 0);
    }
}

TEST (DspBlocksRealtime, LatticeTakesCoefficientSetsFromAnotherThread)
{
    SmoothedLatticeFilter<float, 2> filter;
    filter.prepare (spec);
    filter.setCoefficients (*Lattice::makeBell (rate, 1550.0f, 0.9f, 1.0f));

    // The centre frequency runs over 400 to 1599 Hz and the gain alternates between 3.0 and 0.33
    // on each call, so the audio thread keeps receiving new coefficient sets mid-stream.
    const auto finite = staysBoundedWhileControlsChange (100.0f,
        [&] (int i) { filter.setCoefficients (*Lattice::makeBell (rate, 400.0f + (float) (i % 1200), 0.9f, (i % 2) ? 3.0f : 0.33f)); },
        [&] (CA::InterleavedView<float, 2> v) { filter.process (v); });

    EXPECT_TRUE (finite);
    EXPECT_EQ (filter.getOrder(), 2);
}

TEST (DspBlocksRealtime, GritAndModulationControlsChangeFromAnotherThread)
{
    GritStage<float, 2> grit;
    ModulationStage<float, 2> modulation;
    grit.prepare (spec);
    modulation.prepare (spec);

    const auto bounded = staysBoundedWhileControlsChange (10.0f,
        [&] (int i)
        {
            grit.setAmount ((float) (i % 101) / 100.0f);
            // Power is off on every third call and the mode alternates between 0 and 1, so the
            // stages are also switched while processing.
            modulation.setPower (i % 3 != 0);
            modulation.setMode (i % 2);
            modulation.setDepth ((float) (i % 11) / 10.0f);
            modulation.setRateHz (0.3f + (float) (i % 57) / 10.0f);
        },
        [&] (CA::InterleavedView<float, 2> v)
        {
            grit.process (v);
            modulation.process (v);
        });

    EXPECT_TRUE (bounded);
}

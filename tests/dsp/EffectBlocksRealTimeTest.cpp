/*
 * Builds the gain, meter, compressor, delay, reverb and two dry/wet mixers as one chain. It checks
 * that processing and control changes allocate nothing, and that ten seconds of silence after loud
 * noise leave no subnormal output or state without flush-to-zero. It also checks that output stays
 * finite while another thread changes controls. Blocks::process runs the chain in place on the
 * interleaved block, with the delay and reverb working on copies that their mixers blend back in.
 */
#include "engine/dsp/BasicCompressor.h"
#include "engine/dsp/DelaySmooth.h"
#include "engine/dsp/DryWetMixerInterleave.h"
#include "engine/dsp/InterleaveGain.h"
#include "engine/dsp/LevelMeasurement.h"
#include "engine/dsp/ReverbInterleave.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#if defined (__SSE__)
 #include <xmmintrin.h>
#endif

namespace
{
constexpr double rate = 48000.0;
constexpr int blockFrames = 128;
const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockFrames, 2 };

// The gain, meter, compressor, delay, reverb and mixer set up as the chain uses them, run in
// the chain's order on one interleaved block.
struct Blocks
{
    CA::InterleaveGain<float, 2> gain;
    CA::LevelMeasurement<float, 2> meter { 1.0 };
    CA::BasicCompressor<float, 2> compressor;
    CA::DelaySmooth<float, 2> delay;
    CA::DryWetMixerInterleave<float, 2> delayMixer, reverbMixer;
    ReverbInterleave reverb;
    CA::InterleavedBuffer<float, 2> delayScratch, reverbScratch;

    Blocks()
    {
        gain.prepare (spec);
        meter.prepare (spec);
        compressor.prepare (spec);
        // These are one-pole coefficients exp(-1 / (rate * time)): 300 microseconds at 48 kHz is
        // 14.4 samples, giving about 0.933, and 0.35 s is 16800 samples, giving about 0.99994.
        compressor.setAttack ((float) std::exp (-1.0 / (rate * 300.0e-6)));
        compressor.setRelease ((float) std::exp (-1.0 / (rate * 0.35)));
        compressor.setSlope (17.0f / 27.0f);
        delay.prepare (spec);
        delayMixer.prepare (spec);
        reverbMixer.prepare (spec);
        reverb.prepare (spec);
        // The scratch buffers are sized once here for blockFrames frames, and every block passed
        // to process in this file has that length.
        delayScratch.allocate (blockFrames);
        reverbScratch.allocate (blockFrames);

        // Control changes as the parameter mapping makes them.
        gain.setGainDecibels (-3.0f);
        compressor.setThreshold (0.1f);
        compressor.setMakeup (2.0f);
        compressor.setMix (1.0f);
        delay.setFeedback (0.9f);
        delay.setPendingDelay (100);
        delayMixer.setMixingRule (5);
        delayMixer.setMix (0.5f);
        reverbMixer.setMixingRule (5);
        reverbMixer.setMix (0.4f);
        reverb.setParameters ({ 0.9f, 0.73f, 1.0f, 0.0f, 1.0f, 0.0f });
    }

    void process (CA::InterleavedView<float, 2> block)
    {
        gain.process (block);
        meter.process (block);
        compressor.process (block);

        // The delay works on a copy, so block still holds the dry signal when mixWet blends the
        // delayed copy in; the reverb branch then copies the block after that delay mix.
        auto d = delayScratch.view (block.numFrames);
        std::copy (block.data, block.data + block.numSamples(), d.data);
        delay.process (d);
        delayMixer.mixWet (block, d);

        auto r = reverbScratch.view (block.numFrames);
        std::copy (block.data, block.data + block.numSamples(), r.data);
        reverb.process (r);
        reverbMixer.mixWet (block, r);
    }

    // Visits, for each channel, the meter level, the compressor envelope and the gain-meter level,
    // then every value the delay and reverb report.
    template <typename Function>
    void forEachStateValue (Function&& f)
    {
        for (int c = 0; c < 2; ++c)
        {
            f (meter.getLevel (c));
            f (compressor.getEnvelope (c));
            f (compressor.getGainMeter().getLevel (c));
        }

        delay.forEachStateValue (f);
        reverb.forEachStateValue (f);
    }
};

void fillNoise (juce::Random& random, std::vector<float>& frames, float amplitude)
{
    for (auto& v : frames)
        v = amplitude * (random.nextFloat() * 2.0f - 1.0f);
}
}

TEST (EffectBlocksRealTime, ProcessingAndControlChangesAllocateNothing)
{
    Blocks blocks;
    juce::Random random (1);
    std::vector<float> frames (2 * blockFrames);
    juce::AudioBuffer<float> planar (2, blockFrames);

    // Counting starts after construction, so preparation, the scratch buffers and the planar
    // buffer are not counted.
    ScopedAllocationCounter counter;

    for (int b = 0; b < 200; ++b)
    {
        // Every tenth block (20 times in 200) changes controls, including a new pending delay of
        // 50 + b samples, as the parameter mapping would.
        if (b % 10 == 0)
        {
            blocks.gain.setGainDecibels ((float) (b % 24) - 12.0f);
            blocks.compressor.setThreshold (0.05f + 0.001f * (float) b);
            blocks.delay.setPendingDelay (50 + b);
            blocks.delay.setFeedback (0.5f);
            blocks.delayMixer.setMix ((float) (b % 100) / 100.0f);
            blocks.reverb.setParameters ({ (float) (b % 100) / 100.0f, 0.73f, 1.0f, 0.0f, 1.0f, 0.0f });
        }

        fillNoise (random, frames, 0.8f);
        blocks.process ({ frames.data(), blockFrames });

        // Also runs the planar paths of the gain and meter, on a buffer allocated before counting.
        juce::dsp::AudioBlock<float> block (planar);
        blocks.gain.processPlanar (block);
        blocks.meter.processPlanar (block);
    }

    EXPECT_EQ (counter.count(), 0u);
}

TEST (EffectBlocksRealTime, TenSecondsOfSilenceAfterLoudInputLeaveNoSubnormalState)
{
   #if defined (__SSE__)
    // The blocks must manage without flush-to-zero: make sure none is in force here.
    ASSERT_EQ (_mm_getcsr() & 0x8040u, 0u);
   #endif

    Blocks blocks;
    juce::Random random (2);
    std::vector<float> frames (2 * blockFrames);

    // 48000 / 128 gives 375 blocks, one second; the silent loop below runs 3750 blocks, ten
    // seconds.
    for (int b = 0; b < (int) rate / blockFrames; ++b)
    {
        fillNoise (random, frames, 1.0f);
        blocks.process ({ frames.data(), blockFrames });
    }

    int subnormalOutputs = 0;

    for (int b = 0; b < 10 * (int) rate / blockFrames; ++b)
    {
        std::fill (frames.begin(), frames.end(), 0.0f);
        blocks.process ({ frames.data(), blockFrames });

        for (auto v : frames)
            subnormalOutputs += std::fpclassify (v) == FP_SUBNORMAL ? 1 : 0;
    }

    EXPECT_EQ (subnormalOutputs, 0);

    int subnormalStates = 0, states = 0;
    blocks.forEachStateValue ([&] (float v)
    {
        ++states;
        subnormalStates += std::fpclassify (v) == FP_SUBNORMAL ? 1 : 0;
    });

    // This is far more than the six per-channel values, so the delay and reverb state really is
    // visited.
    EXPECT_GT (states, 100000);
    EXPECT_EQ (subnormalStates, 0);
}

TEST (EffectBlocksRealTime, ControlChangesFromAnotherThreadKeepTheOutputFinite)
{
    Blocks blocks;
    std::atomic<bool> stop { false };

    std::thread controls ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            const auto v = (float) (i % 101) / 100.0f;
            blocks.gain.setGainDecibels (-24.0f + 30.0f * v);
            blocks.compressor.setThreshold (0.01f + v);
            blocks.compressor.setMakeup (1.0f + 4.0f * v);
            blocks.compressor.setMix (v > 0.5f ? 1.0f : 0.0f);
            // Delay times cycle through 10 to 4009 samples and the compressor mix flips between 0
            // and 1, giving the audio side abrupt changes.
            blocks.delay.setPendingDelay (10 + i % 4000);
            blocks.delay.setFeedback (v);
            blocks.delayMixer.setMix (v);
            blocks.reverbMixer.setMixingRule (i % 7);
            auto p = blocks.reverb.getParameters();
            p.roomSize = v;
            blocks.reverb.setParameters (p);
        }
    });

    juce::Random random (4);
    std::vector<float> frames (2 * blockFrames);
    int nonFinite = 0;

    for (int b = 0; b < 2000; ++b)
    {
        fillNoise (random, frames, 0.8f);
        blocks.process ({ frames.data(), blockFrames });

        for (auto v : frames)
            nonFinite += std::isfinite (v) ? 0 : 1;
    }

    // The control thread is stopped and joined before the result is checked, because it still
    // touches blocks.
    stop = true;
    controls.join();
    EXPECT_EQ (nonFinite, 0);
}

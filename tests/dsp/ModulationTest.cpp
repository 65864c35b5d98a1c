/*
 * Checks ModulationStage<float, 2>, a stereo chorus and tremolo stage, and the TableLfo it drives.
 * Each test sets the stage up through its four setters, calls prepare, then feeds interleaved
 * stereo frames through process in fixed-size blocks. Every test that calls prepare configures the
 * stage first. Power and mode changes made after prepare are used to observe the crossfade. Chorus
 * tests find where a delayed impulse reappears and compare that with the base delay and the sweep.
 * Tremolo tests read the gain off a constant input of ones, and the last tests compare internal
 * state, and an LFO, sample by sample with a reference.
 */
#include "dsp/FilterTestHelpers.h"
#include "engine/dsp/ModulationStage.h"

#include <gtest/gtest.h>

using namespace FilterTestHelpers;
using Modulation = ModulationStage<float, 2>;

namespace
{
// Two channels at the given rate, with the block size as the maximum block; run's default block of
// 128 matches the default here, so no call in these tests exceeds the prepared maximum.
juce::dsp::ProcessSpec specAt (double rate, int block = 128)    { return { rate, (juce::uint32) block, 2 }; }

// Values passed to setMode; the tests rely on 0 selecting chorus and 1 selecting tremolo.
enum Mode { chorus = 0, tremolo = 1 };

// The defaults give a powered chorus at full depth and 1 Hz; tests build it with brace lists in
// field order: power, mode, depth, rate.
struct Settings
{
    bool power = true;
    int mode = chorus;
    float depth = 1.0f;
    float rateHz = 1.0f;
};

// Sets all four values but does not call prepare, so callers choose whether a change lands before
// or after preparation.
void configure (Modulation& m, const Settings& s)
{
    m.setPower (s.power);
    m.setMode (s.mode);
    m.setDepth (s.depth);
    m.setRateHz (s.rateHz);
}

// Sends the interleaved samples to process in calls of at most `block` frames, each with a pointer
// to its first frame and a frame count; 4000 frames at block 128 give 31 full calls and a last one
// of 32 frames.
void run (Modulation& m, std::vector<float>& signal, int block = 128)
{
    const int frames = (int) signal.size() / 2;
    for (int start = 0; start < frames; start += block)
        m.process ({ signal.data() + 2 * start, juce::jmin (block, frames - start) });
}

// First frame after the impulse at `impulseFrame` where the delayed copy shows up.
int onsetAfter (const std::vector<float>& out, int impulseFrame)
{
    // Scans only the left channel and starts after the impulse frame, so the dry impulse is
    // skipped; any nonzero value counts, so even a small interpolated fraction of the copy marks
    // the onset.
    for (int i = impulseFrame + 1; i < (int) out.size() / 2; ++i)
        if (out[(size_t) (2 * i)] != 0.0f)
            return i;

    // No nonzero sample after the impulse within the signal.
    return -1;
}
}

// The triangle runs from -1 at ±pi to +1 at 0, and the raised cosine from 0 to 2 at the same
// points, each checked at five points across one period.
TEST (ModulationStage, LfoShapes)
{
    struct Row { float x; float triangle; float raisedCosine; };
    const float pi = juce::MathConstants<float>::pi;
    const Row rows[] = { { -pi, -1.0f, 0.0f }, { -pi / 2, 0.0f, 1.0f }, { 0.0f, 1.0f, 2.0f }, { pi / 2, 0.0f, 1.0f }, { pi, -1.0f, 0.0f } };

    for (const auto& row : rows)
    {
        EXPECT_NEAR (Modulation::triangleWave (row.x), row.triangle, 1.0e-6f) << row.x;
        EXPECT_NEAR (Modulation::raisedCosineWave (row.x), row.raisedCosine, 1.0e-6f) << row.x;
    }
}

// With power off the output must equal the input exactly in both modes, even at full depth and a
// fast 5.1 Hz rate.
TEST (ModulationStage, PowerOffLeavesSignalUnchanged)
{
    for (int mode : { chorus, tremolo })
    {
        Modulation m;
        configure (m, { false, mode, 1.0f, 5.1f });
        m.prepare (specAt (44100));

        auto signal = stereoNoise (44100, 0.8f);
        const auto original = signal;
        run (m, signal);
        EXPECT_EQ (signal, original) << "mode " << mode;
    }
}

TEST (ModulationStage, ChorusLineSizedFromMaximumDelayAndBlock)
{
    // The base delay comes from the float 0.02, just below 0.02: one sample short at 48 kHz.
    struct Row { double rate; int block; int baseDelay; int lineLength; };
    // Each length is a rate-dependent maximum delay plus the block size, so a larger block
    // lengthens the line by exactly its size.
    const Row rows[] = { { 44100, 128, 881, 1190 + 128 }, { 48000, 512, 959, 1296 + 512 }, { 96000, 64, 1919, 2592 + 64 } };

    for (const auto& row : rows)
    {
        Modulation m;
        m.prepare (specAt (row.rate, row.block));
        EXPECT_EQ (m.getChorusBaseDelay(), row.baseDelay) << row.rate;
        EXPECT_EQ (m.getChorusLineLength(), row.lineLength) << row.rate;
    }
}

// Depth 0 removes the sweep, so an impulse in frame 0 reappears exactly at the base delay.
TEST (ModulationStage, ChorusWithoutDepthReadsAtTheBaseDelay)
{
    Modulation m;
    configure (m, { true, chorus, 0.0f, 5.1f });
    m.prepare (specAt (44100));

    std::vector<float> signal (2 * 4000, 0.0f);
    signal[0] = signal[1] = 1.0f;
    run (m, signal);

    // 881 samples at 44.1 kHz: the float 0.02 lies just below 0.02.
    EXPECT_EQ (onsetAfter (signal, 0), 881);
}

TEST (ModulationStage, ChorusDelaySweepsFrom13To27MillisecondsAtFullDepth)
{
    const double rate = 44100;
    // The full-depth sweep in samples, about 308.7 at 44.1 kHz; the delay is expected to span the
    // base delay minus to plus this value, 20 ± 7 ms.
    const double sweep = rate * 0.007f;

    // Rate 0 holds the LFO at its start (-1): the shortest delay.
    {
        Modulation m;
        configure (m, { true, chorus, 1.0f, 0.0f });
        m.prepare (specAt (rate));
        std::vector<float> signal (2 * 4000, 0.0f);
        signal[0] = 1.0f;
        run (m, signal);
        // A delay of 572.3 samples: frame 572 already takes 0.7 of the impulse, read between
        // the line's last frame and its first.
        const int expected = (int) std::floor (881 - sweep);
        EXPECT_EQ (onsetAfter (signal, 0), expected);
        // 572 / 44100 ≈ 12.97 ms, which is within 0.2 ms of 13 ms.
        EXPECT_NEAR (expected / rate, 0.013, 0.0002);
    }

    // At 0.5 Hz the LFO reaches +1 after one second: the longest delay.
    {
        Modulation m;
        configure (m, { true, chorus, 1.0f, 0.5f });
        m.prepare (specAt (rate));
        std::vector<float> signal (2 * 50000, 0.0f);
        // The impulse sits 1190 frames before the one-second mark, so its copy, arriving about
        // that many frames later, emerges near the LFO's peak.
        const int impulse = 44100 - 1190;
        signal[(size_t) (2 * impulse)] = 1.0f;
        run (m, signal);
        // The 128-point table has no node at the triangle's tip: it peaks at 1 - 2/127.
        const int delay = onsetAfter (signal, impulse) - impulse;
        // 881 + 308.7 × (1 - 2/127) ≈ 1184.8 samples, with 1.5 samples of slack.
        EXPECT_NEAR (delay, 881 + sweep * (1.0 - 2.0 / 127.0), 1.5);
        // 1184.8 / 44100 ≈ 26.9 ms.
        EXPECT_NEAR (delay / rate, 0.027, 0.0002);
    }
}

TEST (ModulationStage, TremoloGainSwingsWithDepth)
{
    struct Row { float depth; float lowest; float highest; };
    // Each row expects a gain swinging over 1 ± depth; at depth 0 every sample must also stay
    // exactly 1, which is checked bit for bit below.
    const Row rows[] = { { 1.0f, 0.0f, 2.0f }, { 0.5f, 0.5f, 1.5f }, { 0.0f, 1.0f, 1.0f } };

    for (const auto& row : rows)
    {
        Modulation m;
        configure (m, { true, tremolo, row.depth, 2.0f });
        m.prepare (specAt (48000));

        // One second at 2 Hz covers two full LFO periods, so both extremes occur; with an input of
        // ones the output is the gain itself.
        std::vector<float> ones (2 * 48000, 1.0f);
        run (m, ones);

        // The range is taken over both channels together.
        const auto [lo, hi] = std::minmax_element (ones.begin(), ones.end());
        EXPECT_NEAR (*lo, row.lowest, 1.0e-3f) << row.depth;
        EXPECT_NEAR (*hi, row.highest, 1.0e-3f) << row.depth;

        if (row.depth == 0.0f)
        {
            for (auto s : ones)
                ASSERT_EQ (s, 1.0f);
        }
    }
}

TEST (ModulationStage, OneHertzRateRepeatsEverySecond)
{
    const double rate = 48000;
    Modulation m;
    configure (m, { true, tremolo, 1.0f, 1.0f });
    m.prepare (specAt (rate));

    // At 1 Hz and 48 kHz one period is 48000 frames; three periods are run.
    std::vector<float> ones (2 * 3 * 48000, 1.0f);
    run (m, ones);

    // Gain minimum at the start of every period, maximum half a period later.
    for (int period = 0; period < 3; ++period)
    {
        // The first frame of each period carries gain 0, the LFO's starting minimum; the frame
        // half a period later carries gain 2.
        EXPECT_NEAR (ones[(size_t) (2 * period * 48000)], 0.0f, 1.0e-3f) << period;
        EXPECT_NEAR (ones[(size_t) (2 * (period * 48000 + 24000))], 2.0f, 1.0e-3f) << period;
    }

    // The float phase drifts by a few milliradians a period, as any float oscillator does.
    for (int i = 0; i < 48000; i += 997)
        EXPECT_NEAR (ones[(size_t) (2 * i)], ones[(size_t) (2 * (i + 48000))], 2.0e-2f) << i;
}

TEST (ModulationStage, PowerAndModeCrossfadeOverTheRampTime)
{
    const int ramp = 2205;   // floor(44100 x 0.05)

    // Tremolo held at gain 0 (rate 0, full depth): the output is 1 - power.
    {
        Modulation m;
        // Power starts off and is switched on only after prepare, so the change ramps in from off.
        configure (m, { false, tremolo, 1.0f, 0.0f });
        m.prepare (specAt (44100));
        m.setPower (true);
        std::vector<float> ones (2 * 3000, 1.0f);
        run (m, ones);

        for (int i = 0; i < 3000; ++i)
            ASSERT_NEAR (ones[(size_t) (2 * i)], 1.0f - juce::jmin (1.0f, (float) (i + 1) / ramp), 5.0e-5f) << i;
    }

    // From chorus (the copy of a constant fades out through the high-pass) to that tremolo.
    {
        Modulation m;
        configure (m, { true, chorus, 1.0f, 0.0f });
        m.prepare (specAt (44100));
        // One second of ones lets the chorus settle before the mode switch.
        std::vector<float> settle (2 * 44100, 1.0f);
        run (m, settle);

        // Only the mode changes, and it crossfades over the same ramp as power.
        m.setMode (tremolo);
        std::vector<float> ones (2 * 3000, 1.0f);
        run (m, ones);

        for (int i = 0; i < 3000; ++i)
            ASSERT_NEAR (ones[(size_t) (2 * i)], 1.0f - juce::jmin (1.0f, (float) (i + 1) / ramp), 1.0e-4f) << i;
    }
}

// No prepare call: process must leave the samples untouched even with power on and tremolo at full
// depth.
TEST (ModulationStage, UnpreparedStageLeavesSignalUnchanged)
{
    Modulation m;
    configure (m, { true, tremolo, 1.0f, 1.0f });
    auto signal = stereoNoise (64, 0.5f);
    const auto original = signal;
    m.process ({ signal.data(), 64 });
    EXPECT_EQ (signal, original);
}

TEST (ModulationStage, SwitchedOffStageFillsItsChorusLineAsWhenOn)
{
    // Blocks of odd sizes make the line's write position wrap inside a block.
    const int sizes[] = { 1, 127, 128, 64, 33, 128, 5 };
    // Two stages whose settings differ only in power, fed identical random input at 8 kHz.
    Modulation on, off;
    configure (on, { true, chorus, 1.0f, 5.1f });
    configure (off, { false, chorus, 1.0f, 5.1f });
    on.prepare (specAt (8000));
    off.prepare (specAt (8000));

    juce::Random random (3);
    std::vector<float> a (256), b (256);

    // 60 rounds of the seven sizes, 486 frames a round.
    for (int round = 0; round < 60; ++round)
        for (int n : sizes)
        {
            for (int i = 0; i < 2 * n; ++i)
                a[(size_t) i] = b[(size_t) i] = random.nextFloat() - 0.5f;

            on.process ({ a.data(), n });
            off.process ({ b.data(), n });
        }

    // visitState walks every state value; converting each to float lets the two lists be compared
    // as vectors, and equality means the switched-off stage kept its state in step.
    std::vector<float> stateOn, stateOff;
    on.visitState ([&] (auto v) { stateOn.push_back ((float) v); });
    off.visitState ([&] (auto v) { stateOff.push_back ((float) v); });
    ASSERT_EQ (stateOn, stateOff);
}

// TableLfo must reproduce juce::dsp::Oscillator built from the same wave and table size exactly:
// through a forced start frequency, an unforced change at sample 1000 that both glide to, and a
// skip at sample 2000 equal to that many discarded samples.
TEST (TableLfo, MatchesFrameworkOscillatorBitForBitAndSkipsInStep)
{
    struct Row { double rate; float startHz; float nextHz; int skipped; };
    // A skip of 0 must change nothing; the 8 kHz row keeps its frequency and skips 4001 samples.
    const Row rows[] = { { 44100, 1.0f, 5.1f, 0 }, { 48000, 5.1f, 0.1f, 300 }, { 8000, 20.0f, 20.0f, 4001 }, { 192000, 0.1f, 10.0f, 9000 } };
    const auto wave = [] (float x) { return Modulation::raisedCosineWave (x); };

    for (const auto& row : rows)
    {
        juce::dsp::Oscillator<float> framework (wave, Modulation::lfoTablePoints);
        TableLfo<float> lfo;
        lfo.initialise (wave, Modulation::lfoTablePoints);

        framework.prepare ({ row.rate, 128, 1 });
        lfo.prepare ({ row.rate, 128, 1 });
        framework.setFrequency (row.startHz, true);
        lfo.setFrequency (row.startHz, true);

        for (int i = 0; i < 20000; ++i)
        {
            if (i == 1000)
            {
                framework.setFrequency (row.nextHz);
                lfo.setFrequency (row.nextHz);
            }

            if (i == 2000)
            {
                for (int k = 0; k < row.skipped; ++k)
                    framework.processSample (0.0f);

                lfo.skip (row.skipped);
            }

            // Exact equality, with no tolerance.
            ASSERT_EQ (lfo.processSample(), framework.processSample (0.0f)) << "rate " << row.rate << ", sample " << i;
        }
    }
}

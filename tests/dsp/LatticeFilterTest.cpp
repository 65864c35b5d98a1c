/*
 * Tests SmoothedLatticeFilter, which runs lattice coefficients over interleaved frames and glides
 * from one set to the next over a ramp, against direct-form InterleavedIirFilter results. It also
 * checks the voicing filter designs and InterleavedIirFilter's pair, stuffed and decimating paths.
 * Filters are prepared, given coefficients and reset before processing, and a set given after
 * reset glides in rather than jumping. Several tests compare a stereo filter with two one-channel
 * filters bit for bit through denormal-range values and NaN input, so running the pair together
 * must not change either channel's arithmetic.
 */
#include "dsp/FilterTestHelpers.h"
#include "engine/dsp/InterleavedIirFilter.h"
#include "engine/dsp/SmoothedLatticeFilter.h"
#include "engine/dsp/VoicingFilters.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace FilterTestHelpers;
using Direct = CA::CoeffIIR<float>;
using Lattice = CA::CoeffLattice<float>;

namespace
{
// Specs are always two channels, with a maximum block of 128 frames unless given, and runInBlocks
// never exceeds that.
juce::dsp::ProcessSpec specAt (double rate, int block = 128)    { return { rate, (juce::uint32) block, 2 }; }

void runInBlocks (SmoothedLatticeFilter<float, 2>& filter, std::vector<float>& signal, int block = 128)
{
    // The signal is interleaved stereo, so 4096 floats are 2048 frames, and the last block is cut
    // to what remains.
    const int frames = (int) signal.size() / 2;

    for (int start = 0; start < frames; start += block)
        filter.process ({ signal.data() + 2 * start, juce::jmin (block, frames - start) });
}

uint32_t bitsOf (float v)
{
    uint32_t bits;
    // Comparing bit patterns tells +0 from -0, which float equality treats as equal.
    std::memcpy (&bits, &v, sizeof (bits));
    return bits;
}

Lattice latticeOf (std::initializer_list<float> values)
{
    // Raw values with no design behind them, to set a filter's order and gains directly.
    Lattice l;
    l.coefficients = juce::Array<float> (values);
    return l;
}

// The product's DILow band at a given gain.
Lattice::Ptr diLowBell (double rate, float decibels)
{
    // Maps -10 dB to 0 and +10 dB to 1, then reads Q along the table at p = 4n: -10 dB gives 0.64
    // and 0 dB gives p 2 and 0.37. At +10 dB, i is held at 3 so p - i = 1 reaches the last entry,
    // 0.64.
    const float n = (decibels + 10.0f) / 20.0f;
    const float table[] = { 0.64f, 0.37f, 0.37f, 0.37f, 0.64f };
    const float p = 4.0f * n;
    const int i = juce::jmin (3, (int) p);
    const float q = table[i] + (table[i + 1] - table[i]) * (p - (float) i);
    return Lattice::makeBell (rate, 59.0f, q, std::pow (10.0f, decibels / 20.0f));
}
}

TEST (SmoothedLatticeFilter, ImpulseResponseEqualsDirectForm)
{
    struct Row
    {
        const char* name;
        Direct::Ptr design;
    };

    const Row rows[] = {
        { "high-pass 1", Direct::makeHighPass1 (48000, 460, 0.316f) },
        { "low shelf 1", Direct::makeLowShelf1 (44100, 40, 4.47f) },
        { "low-pass 2", Direct::makeLowPass2 (44100, 9600, 0.70710677f, 1.0f) },
        { "high-pass 2", Direct::makeHighPass2 (96000, 55, 0.70710677f, 1.0f) },
        { "narrow bell", Direct::makeBell (48000, 156, 15.0f, 0.73f) },
        { "wide bell", Direct::makeBell (44100, 3255, 0.55f, 3.0f) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        SmoothedLatticeFilter<float, 2> lattice;
        lattice.prepare (specAt (48000));
        // Calling reset after setCoefficients starts the run on this set instead of gliding into
        // it.
        lattice.setCoefficients (*Lattice::fromDirect (*row.design));
        lattice.reset();

        InterleavedIirFilter<float, 2> direct;
        direct.setCoefficients (*row.design);

        // An impulse of 1 on the left and -0.25 on the right tests both channels at once; the
        // lattice runs in 128-frame blocks, the direct form in one call.
        std::vector<float> a (2048 * 2, 0.0f);
        a[0] = 1.0f;
        a[1] = -0.25f;
        auto b = a;

        runInBlocks (lattice, a);
        direct.process ({ b.data(), 2048 });

        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR (a[i], b[i], 1.0e-5f) << "sample " << i;
    }
}

TEST (SmoothedLatticeFilter, IdentitySetPassesInputUnchanged)
{
    SmoothedLatticeFilter<float, 2> filter;
    filter.prepare (specAt (44100));
    // A first value of 1 with all others 0 is the identity set, and the check is exact.
    filter.setCoefficients (latticeOf ({ 1.0f, 0.0f, 0.0f, 0.0f, 0.0f }));
    filter.reset();

    auto signal = stereoNoise (1000, 0.9f);
    const auto original = signal;
    runInBlocks (filter, signal);
    EXPECT_EQ (signal, original);
}

TEST (SmoothedLatticeFilter, OrderFollowsValueCountAndLongSetsAreDropped)
{
    struct Row
    {
        std::initializer_list<float> values;
        int order;
        bool passesUnchanged;
    };

    // 4 values act as the first three (order 1), 6 as the first five (order 2), 7 or more
    // select no valid order and leave the audio untouched.
    const Row rows[] = {
        { { 0.5f, 0.0f, 0.0f, 123.0f }, 1, false },
        { { 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 123.0f }, 2, false },
        { { 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, 3, true },
        { { 0.5f }, 0, true },
    };

    for (const auto& row : rows)
    {
        SmoothedLatticeFilter<float, 2> filter;
        filter.prepare (specAt (44100));
        filter.setCoefficients (latticeOf (row.values));
        filter.reset();
        // The seven-value row still reports order 3 although its values are dropped.
        EXPECT_EQ (filter.getOrder(), row.order);

        auto signal = stereoNoise (300, 0.5f);
        const auto original = signal;
        runInBlocks (filter, signal);

        for (size_t i = 0; i < signal.size(); ++i)
            ASSERT_FLOAT_EQ (signal[i], row.passesUnchanged ? original[i] : 0.5f * original[i]) << "order " << row.order;
    }
}

TEST (SmoothedLatticeFilter, ValuesSetBeforePrepareStayDropped)
{
    SmoothedLatticeFilter<float, 2> filter;
    filter.setCoefficients (latticeOf ({ 1.0f, 0.0f, 0.0f, 0.0f, 0.0f }));
    filter.prepare (specAt (44100));

    // The order arrived, the values did not: the filter is still at its silent start.
    auto signal = stereoNoise (256, 0.5f);
    runInBlocks (filter, signal);

    for (auto s : signal)
        ASSERT_EQ (s, 0.0f);
}

TEST (SmoothedLatticeFilter, NonFiniteSetKeepsCurrentOne)
{
    SmoothedLatticeFilter<float, 2> filter;
    filter.prepare (specAt (44100));
    filter.setCoefficients (latticeOf ({ 0.5f, 0.0f, 0.0f, 0.0f, 0.0f }));
    filter.reset();
    // A NaN rejects the whole set, and so does an infinity in a three-value set that would make
    // the order 1; order 2 and half gain show the 0.5 set survived both.
    filter.setCoefficients (latticeOf ({ std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f, 0.0f }));
    filter.setCoefficients (latticeOf ({ 1.0f, std::numeric_limits<float>::infinity(), 0.0f }));

    auto signal = stereoNoise (256, 0.5f);
    const auto original = signal;
    runInBlocks (filter, signal);

    EXPECT_EQ (filter.getOrder(), 2);
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_FLOAT_EQ (signal[i], 0.5f * original[i]);
}

TEST (SmoothedLatticeFilter, LowCutNearTenHertzAtHighRateStaysBounded)
{
    const double rate = 192000;

    // Mean of the output over the last second of a minute of noise riding on a DC offset.
    const auto dcAfterOneMinute = [&] (auto design)
    {
        SmoothedLatticeFilter<float, 2> filter;
        filter.prepare (specAt (rate, 512));
        filter.setCoefficients (*design);
        filter.reset();

        juce::Random random (7);
        // 1024 floats are 512 stereo frames, matching the prepared block; every sample is noise
        // around a 0.01 offset.
        std::vector<float> block (1024);
        double sum = 0, largestState = 0;
        int count = 0;
        // At 192 kHz a minute is 22500 blocks; the last 375, one second, feed the left channel's
        // mean.
        const int blocks = (int) (rate * 60 / 512);

        for (int b = 0; b < blocks; ++b)
        {
            for (auto& s : block)
                s = 0.01f + 0.3f * (random.nextFloat() - 0.5f);

            filter.process ({ block.data(), 512 });

            for (auto s : filter.getState())
                largestState = std::max (largestState, std::abs (s));

            if (b >= blocks - (int) (rate / 512))
                for (size_t i = 0; i < block.size(); i += 2, ++count)
                    sum += block[i];
        }

        // The state bound shows that the recursion did not run away while the offset was held.
        EXPECT_LT (largestState, 1.0e6);
        return sum / count;
    };

    // In float the reflection coefficient rounds onto -1; held just inside, the filter stays
    // stable instead of integrating the offset for ever.
    const auto floatDesign = CA::CoeffLattice<float>::makeHighPass2 (rate, 10.0f, 0.70710677f, 1.0f);
    // This exact -1 is what the filter must keep just inside; the mean must then fall below the
    // 0.01 input offset.
    EXPECT_EQ (floatDesign->coefficients[2], -1.0f);
    EXPECT_LT (std::abs (dcAfterOneMinute (floatDesign)), 0.01);

    // A double design keeps the low cut a low cut.
    const auto doubleDesign = CA::CoeffLattice<double>::makeHighPass2 (rate, 10.0, std::sqrt (0.5), 1.0);
    EXPECT_LT (std::abs (dcAfterOneMinute (doubleDesign)), 1.0e-4);
}

TEST (SmoothedLatticeFilter, BellGlidesFromCutToBoostWithoutOutputJump)
{
    const double rate = 44100;
    const int rampFrames = 2205;   // floor(44100 x 0.05)

    // Largest frame-to-frame step of the output over a -10 dB -> +10 dB change of the DILow bell.
    const auto largestStep = [&] (double rampSeconds)
    {
        SmoothedLatticeFilter<float, 2> filter;
        // The ramp is set before prepare, and rampFrames only matches the 0.05 s passed below.
        filter.setRampSeconds (rampSeconds);
        filter.prepare (specAt (rate));
        filter.setCoefficients (*diLowBell (rate, -10.0f));
        filter.reset();

        auto signal = stereoSine (44100, 59.0, rate, 0.5f);
        // One second of a 59 Hz sine at the bell's centre: 22050 frames settle at -10 dB, and the
        // rest run after the switch to +10 dB.
        std::vector<float> head (signal.begin(), signal.begin() + 2 * 22050);
        std::vector<float> tail (signal.begin() + 2 * 22050, signal.end());
        runInBlocks (filter, head);

        filter.setCoefficients (*diLowBell (rate, 10.0f));
        runInBlocks (filter, tail);

        // 22050 frames after the switch is far beyond the 2205-frame ramp, so the glide must be
        // over.
        EXPECT_FALSE (filter.isGliding());

        float step = 0;
        // Steps are measured on the left channel over the ramp plus 64 frames; the steady
        // reference starts at tail frame 20000, well after the glide.
        for (int i = 1; i < rampFrames + 64; ++i)
            step = std::max (step, std::abs (tail[(size_t) (2 * i)] - tail[(size_t) (2 * i - 2)]));

        // The steady +10 dB output, for scale.
        float steady = 0;
        for (size_t i = 2 * 20000; i < tail.size(); i += 2)
            steady = std::max (steady, std::abs (tail[i] - tail[i - 2]));

        return std::make_pair (step, steady);
    };

    const auto [glideStep, steadyStep] = largestStep (0.05);
    // The glide may move the output at most 5 % more per frame than the steady boosted sine does.
    EXPECT_LE (glideStep, 1.05f * steadyStep);
}

// The stereo filter runs both channels as one pair; each channel must come out exactly as a
// one-channel filter computes it, while gliding, through values near the flush threshold and
// with non-finite input.
TEST (SmoothedLatticeFilter, StereoPairEqualsEachChannelAloneBitForBit)
{
    struct Row
    {
        const char* name;
        Lattice::Ptr from, to;
    };

    const double rate = 48000;
    // Each row glides between two sets of equal order, so the switch tests gliding without an
    // order change.
    const Row rows[] = {
        { "first order", Lattice::fromDirect (*Direct::makeHighPass1 (rate, 460, 0.316f)), Lattice::fromDirect (*Direct::makeLowShelf1 (rate, 40, 4.47f)) },
        { "second order", diLowBell (rate, -10.0f), Lattice::makeLowPass2 (rate, 9600, 0.70710677f, 1.0f) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        SmoothedLatticeFilter<float, 2> stereo;
        std::array<SmoothedLatticeFilter<float, 1>, 2> single;

        stereo.prepare (specAt (rate));
        stereo.setCoefficients (*row.from);
        stereo.reset();

        for (auto& f : single)
        {
            f.prepare (specAt (rate));
            f.setCoefficients (*row.from);
            f.reset();
        }

        auto signal = stereoNoise (6000, 0.9f);

        // Decaying to far below the flush threshold, then a NaN in the left channel only.
        for (size_t i = 2 * 3000; i < 2 * 5000; ++i)
            signal[i] *= std::pow (10.0f, -(float) (i - 6000) / 100.0f);
        // Frame 5500, left only: the right channel must still match its own one-channel filter, so
        // the NaN cannot reach it.
        signal[2 * 5500] = std::numeric_limits<float>::quiet_NaN();

        std::array<std::vector<float>, 2> channels;
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = c; i < signal.size(); i += 2)
                channels[c].push_back (signal[i]);

        const auto frames = (int) channels[0].size();

        // Blocks are 100 frames long, and the second set arrives at frame 500 while both channels
        // keep running.
        for (int start = 0, block = 0; start < frames; start += 100, ++block)
        {
            if (block == 5)
            {
                stereo.setCoefficients (*row.to);
                for (auto& f : single)
                    f.setCoefficients (*row.to);
            }

            const int n = juce::jmin (100, frames - start);
            stereo.process ({ signal.data() + 2 * start, n });

            for (size_t c = 0; c < 2; ++c)
                single[c].process ({ channels[c].data() + start, n });
        }

        for (size_t i = 0; i < signal.size(); ++i)
        {
            const auto expected = channels[i % 2][i / 2];

            // NaN never equals itself, so NaN positions are matched with isnan.
            if (std::isnan (expected))
                ASSERT_TRUE (std::isnan (signal[i])) << "sample " << i;
            else
                ASSERT_EQ (signal[i], expected) << "sample " << i;
        }
    }
}

TEST (SmoothedLatticeFilter, GlideTakesTheRampLengthInFrames)
{
    SmoothedLatticeFilter<float, 2> filter;
    filter.prepare (specAt (44100));
    filter.setCoefficients (latticeOf ({ 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }));
    filter.reset();
    filter.setCoefficients (latticeOf ({ 1.0f, 0.0f, 0.0f, 0.0f, 0.0f }));

    std::vector<float> ones (2 * 2205, 1.0f);
    // With ones in and only the first value moving from 0 to 1, the output is the glide gain, (n +
    // 1) / 2205 after frame n, so 2204 frames leave it short of 1 and still gliding.
    filter.process ({ ones.data(), 2204 });
    EXPECT_TRUE (filter.isGliding());
    EXPECT_NEAR (ones[2 * 2203], 2204.0f / 2205.0f, 5.0e-5f);

    filter.process ({ ones.data() + 2 * 2204, 1 });
    EXPECT_FALSE (filter.isGliding());
    // The 2205th frame completes the ramp, the same 2205 frames noted in the bell test.
    EXPECT_FLOAT_EQ (ones[2 * 2204], 1.0f);
}

//==============================================================================
TEST (VoicingFilters, ElevenDesignsWithTheirProcessingKind)
{
    const auto designs = designVoicingFilters (44100);

    for (int i = 0; i < numVoicingFilters; ++i)
    {
        // Designs 4, 5 and 9 are first order with three values; every other design is a biquad
        // with five.
        const bool firstOrder = (i == 4 || i == 5 || i == 9);
        EXPECT_EQ (designs[(size_t) i].kind, firstOrder ? VoicingFilterKind::firstOrder : VoicingFilterKind::biquad) << i;
        EXPECT_EQ (designs[(size_t) i].coefficients->coefficients.size(), firstOrder ? 3 : 5) << i;
    }
}

TEST (VoicingFilters, GainsAtTheirCharacteristicFrequencies)
{
    struct Row
    {
        int index;
        double frequency;
        double expectedDb;
        double tolerance;
    };

    // About -3.01 dB, the level expected at the corners of filters 0, 1 and 7.
    const double halfPower = decibels (std::sqrt (0.5));

    const Row rows[] = {
        { 0, 390, halfPower, 0.01 },      // high-pass at its corner
        { 0, 20000, 0.0, 0.01 },
        { 1, 100, 0.0, 0.01 },
        { 1, 3400, halfPower, 0.01 },
        { 2, 100, 2.0, 0.01 },            // +2 dB pass band
        { 3, 1541, -10.0, 0.01 },
        { 4, 18000, -10.0, 0.05 },
        { 5, 2, 13.0, 0.05 },             // low shelf towards DC
        { 5, 18000, 0.0, 0.05 },
        { 6, 1462, -9.8, 0.01 },
        { 7, 6900, halfPower, 0.01 },
        { 8, 100, -18.0, 0.01 },          // -18 dB pass band
        { 9, 22050, 5.6, 0.01 },          // the shelf's top reaches Nyquist exactly
        { 10, 946, -6.3, 0.01 },
    };

    for (double rate : { 44100.0, 96000.0 })
    {
        const auto designs = designVoicingFilters (rate);

        for (const auto& row : rows)
        {
            // Rows at or above Nyquist are skipped, but filter 9 is always measured exactly at
            // rate / 2: 22050 Hz at 44.1 kHz and 48000 Hz at 96 kHz.
            if (row.frequency >= rate / 2 && row.index != 9)
                continue;

            const double f = row.index == 9 ? rate / 2 : row.frequency;
            // digitalResponse evaluates the design's own coefficients at f, so this tests the
            // design, not the processing.
            const double gain = std::abs (digitalResponse (designs[(size_t) row.index].coefficients->coefficients, f, rate));
            EXPECT_NEAR (decibels (gain), row.expectedDb, row.tolerance) << "filter " << row.index << " at " << rate;
        }
    }
}

TEST (VoicingFilters, ProcessingKindRunsTheRightRecursion)
{
    const auto designs = designVoicingFilters (48000);

    // 4 is first order and 6 a biquad, so both branches of processVoicingFilter are compared with
    // the generic process.
    for (int i : { 4, 6 })
    {
        const auto& d = designs[(size_t) i];
        InterleavedIirFilter<float, 2> byKind, byCount;
        byKind.setCoefficients (*d.coefficients);
        byCount.setCoefficients (*d.coefficients);

        auto a = stereoNoise (512, 0.7f);
        auto b = a;
        processVoicingFilter (byKind, d.kind, { a.data(), 512 });
        byCount.process ({ b.data(), 512 });
        EXPECT_EQ (a, b) << i;

        // And the response is the design's: compare a sine's steady amplitude.
        auto sine = stereoSine (48000, 1000.0, 48000, 1.0f);
        InterleavedIirFilter<float, 2> f;
        f.setCoefficients (*d.coefficients);
        f.process ({ sine.data(), 48000 });
        float peak = 0;
        // Only the last 8000 frames are scanned, after the start-up has decayed, and the sampled
        // peak must match the response at 1 kHz within 2e-3.
        for (size_t k = 2 * 40000; k < sine.size(); k += 2)
            peak = std::max (peak, std::abs (sine[k]));
        EXPECT_NEAR (peak, std::abs (digitalResponse (d.coefficients->coefficients, 1000, 48000)), 2.0e-3) << i;
    }
}

TEST (VoicingFilters, BiquadPairInOnePassGivesExactlyOneAfterTheOther)
{
    // The chorus copy's band-limiting biquads run two at a time.
    const auto designs = designVoicingFilters (48000.0);
    InterleavedIirFilter<float, 2> a, b, pairA, pairB;
    for (auto* f : { &a, &pairA })
        f->setCoefficients (*designs[0].coefficients);
    for (auto* f : { &b, &pairB })
        f->setCoefficients (*designs[1].coefficients);

    // Fifteen noisy blocks, then fifteen silent ones so the filter memory decays across block
    // boundaries; each block has its own seed.
    for (int block = 0; block < 30; ++block)
    {
        auto expected = stereoNoise (64, block < 15 ? 0.8f : 0.0f, 77 + block);
        auto actual = expected;
        a.processBiquadInterleaved ({ expected.data(), 64 });
        b.processBiquadInterleaved ({ expected.data(), 64 });
        // The reference runs a then b over one buffer, and the pair in a single pass must
        // reproduce that exactly.
        InterleavedIirFilter<float, 2>::processPairInterleaved (pairA, pairB, { actual.data(), 64 });
        ASSERT_EQ (actual, expected) << "block " << block;
    }
}

// Stereo frames run both channels as one pair; each channel must come out exactly as a
// one-channel filter computes it, through values near the flush threshold and with NaN input.
TEST (VoicingFilters, StereoPairEqualsEachChannelAloneBitForBit)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    const auto firstOrder = Coefficients::makeFirstOrderHighPass (48000.0, 300.0f);
    const auto lowPass = Coefficients::makeLowPass (192000.0, 20000.0f);
    const auto bell = Coefficients::makePeakFilter (48000.0, 1000.0f, 2.0f, 3.0f);

    struct Row
    {
        const char* name;
        Coefficients::Ptr first, second;
        // The frame ratios set block sizes: the stuffed pair turns 64 input frames into 256 output
        // frames, and the decimating pair turns 256 into 64.
        int inFramesPerOutFrame, outFramesPerInFrame;
    };

    const Row rows[] = {
        { "first order", firstOrder, firstOrder, 1, 1 },
        { "biquad", bell, bell, 1, 1 },
        { "pair", lowPass, bell, 1, 1 },
        { "stuffed pair", lowPass, lowPass, 1, 4 },
        { "decimating pair", lowPass, lowPass, 4, 1 },
    };

    const auto run = [] (const Row& row, auto& first, auto& second, const float* in, int inFrames, float* out)
    {
        using Filter = std::remove_reference_t<decltype (first)>;
        const std::string name = row.name;

        if (name == "first order" || name == "biquad")
        {
            // View::channels is the filter's interleaved channel count, so the copy covers the
            // whole block for both stereo and mono.
            std::copy (in, in + inFrames * Filter::View::channels, out);
            processVoicingFilter (first, name == "biquad" ? VoicingFilterKind::biquad : VoicingFilterKind::firstOrder,
                                  { out, inFrames });
        }
        else if (name == "pair")
        {
            std::copy (in, in + inFrames * Filter::View::channels, out);
            Filter::processPairInterleaved (first, second, { out, inFrames });
        }
        else if (name == "stuffed pair")
        {
            Filter::processStuffedPair (first, second, in, inFrames, 4, 4.0f, out);
        }
        else
        {
            // The decimating path is given the output frame count, inFrames / 4, along with the
            // factor 4.
            Filter::processDecimatingPair (first, second, in, inFrames / 4, 4, out);
        }
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        InterleavedIirFilter<float, 2> stereoFirst, stereoSecond;
        std::array<InterleavedIirFilter<float, 1>, 2> monoFirst, monoSecond;

        stereoFirst.setCoefficients (*row.first);
        stereoSecond.setCoefficients (*row.second);
        for (auto& f : monoFirst)   f.setCoefficients (*row.first);
        for (auto& f : monoSecond)  f.setCoefficients (*row.second);

        const int blockIn = 64 * row.inFramesPerOutFrame, blockOut = 64 * row.outFramesPerInFrame;

        for (int block = 0; block < 40; ++block)
        {
            // Noise, then silence the memory decays through, then a NaN in the left channel.
            auto input = stereoNoise (blockIn, block < 10 ? 0.8f : 0.0f, 91 + block);
            // input[10] is frame 5 of the left channel.
            if (block == 35)
                input[10] = std::numeric_limits<float>::quiet_NaN();

            std::vector<float> stereoOut ((size_t) (2 * blockOut));
            run (row, stereoFirst, stereoSecond, input.data(), blockIn, stereoOut.data());

            for (size_t c = 0; c < 2; ++c)
            {
                std::vector<float> in, out ((size_t) blockOut);
                for (size_t i = c; i < input.size(); i += 2)
                    in.push_back (input[i]);

                run (row, monoFirst[c], monoSecond[c], in.data(), blockIn, out.data());

                for (size_t i = 0; i < out.size(); ++i)
                {
                    const auto actual = stereoOut[2 * i + c];

                    if (std::isnan (out[i]))
                        ASSERT_TRUE (std::isnan (actual)) << "block " << block << " channel " << c << " frame " << i;
                    else
                        ASSERT_EQ (bitsOf (actual), bitsOf (out[i]))
                            << "block " << block << " channel " << c << " frame " << i;
                }
            }
        }
    }
}

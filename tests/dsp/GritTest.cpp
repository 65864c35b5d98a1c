/*
 * Tests the saturation curve, its table lookups, the IIR oversampler and the distortion stage
 * built from them. Table values, shape and interpolation are checked, and the fast paths are
 * compared for exact equality against hand-built reference paths. Level and bound measurements on
 * sines, noise and silence complete the checks. The oversampler is driven as processSamplesUp on a
 * caller's block, with shaping applied to the returned upsampled view, then processSamplesDown
 * back into a block. referenceWet rebuilds the stage from its voicing filters, oversampler and
 * lookup table, so GritStage can be compared with its parts.
 */
#include "dsp/FilterTestHelpers.h"
#include "engine/dsp/GritShaper.h"
#include "engine/dsp/GritShaperLookup.h"
#include "engine/dsp/GritStage.h"
#include "engine/dsp/IirOversampler.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace FilterTestHelpers;

namespace
{
juce::dsp::ProcessSpec specAt (double rate, int block = 128)    { return { rate, (juce::uint32) block, 2 }; }

// Maps table index 0..1022 linearly onto −1..1, so index 511 is 0, each step is 2/1022 ≈ 0.00196,
// and index 600 sits at about 0.1742.
double positionOf (int i)    { return -1.0 + 2.0 * i / 1022.0; }
}

//==============================================================================
TEST (GritShaper, TablePassesThroughTheMeasuredRows)
{
    struct Row { int index; double x; float value; };

    const Row rows[] = {
        { 0, -1.0, -0.902147f }, { 255, -0.501, -0.768306f }, { 511, 0.0, 0.0f }, { 520, 0.0176, 0.183273f },
        { 600, 0.174, 0.996131f }, { 767, 0.501, 0.99003f }, { 1022, 1.0, 0.903517f },
    };

    const auto& T = gritShaperTable();
    // 1023 points give 511 entries on each side of the centre entry, which is exactly 0.
    ASSERT_EQ (T.size(), 1023u);

    for (const auto& row : rows)
    {
        EXPECT_NEAR (positionOf (row.index), row.x, 5.0e-4) << row.index;
        EXPECT_EQ (T[(size_t) row.index], row.value) << row.index;
    }

    // The largest entry slightly exceeds 1, while the most negative one is the left end, T[0].
    EXPECT_EQ (*std::max_element (T.begin(), T.end()), 1.0000001f);
    EXPECT_EQ (*std::min_element (T.begin(), T.end()), -0.902147f);
}

TEST (GritShaper, TableRisesToItsPeakThenFoldsBackSmoothly)
{
    const auto& T = gritShaperTable();
    const auto peak = (size_t) std::distance (T.begin(), std::max_element (T.begin(), T.end()));
    // With these bounds the peak index lies from 600 to 767, between two of the measured rows.
    EXPECT_GT (positionOf ((int) peak), 0.174);
    EXPECT_LT (positionOf ((int) peak), 0.501);

    for (size_t i = 1; i <= peak; ++i)
        ASSERT_GE (T[i], T[i - 1]) << i;

    for (size_t i = peak + 1; i < T.size(); ++i)
        ASSERT_LE (T[i], T[i - 1]) << i;

    // No kinks: the slope changes gradually everywhere (the steepest bend is the knee).
    for (size_t i = 1; i + 1 < T.size(); ++i)
        ASSERT_LT (std::abs (T[i + 1] - 2.0f * T[i] + T[i - 1]), 2.0e-3f) << i;

    // The negative side saturates more softly than the positive side.
    for (int i = 1; i < 511; ++i)
        ASSERT_LT (-T[(size_t) (511 - i)], T[(size_t) (511 + i)] + 1.0e-6f) << i;
}

TEST (GritShaper, InterpolatesTheTableAndClampsItsInput)
{
    const auto& T = gritShaperTable();

    struct Row { float x; float expected; };
    const Row rows[] = {
        { 0.0f, 0.0f },
        { -1.0f, T[0] },
        { 1.0f, T[1022] },
        { -7.0f, T[0] },
        { 3.0f, T[1022] },
        { (float) positionOf (600), T[600] },
        { (float) (0.5 * (positionOf (600) + positionOf (601))), 0.5f * (T[600] + T[601]) },
    };

    // Inputs of −7 and 3 read the end entries, and the midpoint between entries 600 and 601 must
    // give their average, so lookup between entries is linear.
    for (const auto& row : rows)
        EXPECT_NEAR (gritShaper (row.x), row.expected, 2.0e-6f) << row.x;
}

TEST (GritShaper, LookupTableKeepsZeroAtZeroThroughDoubleShaping)
{
    juce::dsp::LookupTableTransform<float> lut;
    initialiseGritShaperLut (lut);

    // Zero must map to exactly zero, also through the negated double shaping, so silence gains no
    // offset.
    EXPECT_EQ (lut.processSample (0.0f), 0.0f);
    EXPECT_EQ (-lut.processSample (-lut.processSample (0.0f)), 0.0f);

    // It follows the curve it was built from.
    for (float x = -1.2f; x <= 1.2f; x += 0.0137f)
        EXPECT_NEAR (lut.processSample (x), gritShaper (x), 0.05f) << x;
}

// The stage's own table, four samples at a time, gives exactly what the framework's table
// gives after the stage's clamp: across the range, outside it, and for NaN and infinities.
TEST (GritShaper, StageLookupEqualsFrameworkTableBitForBit)
{
    juce::dsp::LookupTableTransform<float> lut;
    initialiseGritShaperLut (lut);
    // The reference clamps to −1..1 first and then uses the unchecked lookup; the stage's lookup
    // must reproduce exactly that order.
    const auto reference = [&] (float x) { return lut.processSampleUnchecked (juce::jmin (1.0f, juce::jmax (-1.0f, x))); };

    std::vector<float> inputs { 0.0f, -0.0f, 1.0f, -1.0f, std::nextafter (1.0f, 0.0f), std::nextafter (-1.0f, 0.0f),
                                1.0e-30f, -1.0e-30f, 7.0f, -7.0f, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    juce::Random random (3);
    // 20001 random values over −1.3..1.3 cover both the interior and the clamped region.
    for (int i = 0; i < 20001; ++i)
        inputs.push_back (random.nextFloat() * 2.6f - 1.3f);

    const GritShaperLookup shaper;
    auto shaped = inputs;
    shaper.shapeTwiceNegated (shaped.data(), (int) shaped.size());   // not a multiple of four

    // Comparing bit patterns keeps −0 apart from +0 and makes NaN results comparable, which float
    // equality cannot do.
    const auto bits = [] (float v) { uint32_t b; std::memcpy (&b, &v, sizeof (b)); return b; };

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const auto x = inputs[i];
        ASSERT_EQ (bits (shaper.shape (x)), bits (reference (x))) << x;
        // The block version must equal −L(−L(x)) for each value, including the values left over
        // after the groups of four.
        ASSERT_EQ (bits (shaped[i]), bits (-reference (-reference (x)))) << x;
    }
}

//==============================================================================
TEST (IirOversampler, FactorFallsAsTheSampleRateRises)
{
    struct Row { double rate; int factor; };

    const Row rows[] = {
        { 22050, 4 }, { 44100, 4 }, { 48000, 4 }, { 50000, 4 }, { 50001, 2 }, { 88200, 2 },
        { 96000, 2 }, { 100000, 2 }, { 100001, 1 }, { 176400, 1 }, { 192000, 1 },
    };

    // The factor is 4 up to 50 kHz, 2 up to 100 kHz and 1 above; the 50000/50001 and 100000/100001
    // pairs show that each bound belongs to the lower range.
    for (const auto& row : rows)
        EXPECT_EQ ((IirOversampler<float, 2>::factorForSampleRate (row.rate)), row.factor) << row.rate;
}

TEST (IirOversampler, UpSamplingGivesFactorTimesTheFrames)
{
    for (int factor : { 1, 2, 4 })
    {
        IirOversampler<float, 2> os (factor);
        os.prepare (specAt (44100, 256));
        // There is one doubling stage per factor of two: factor 1 has none, 2 has one and 4 has
        // two.
        EXPECT_EQ (os.getNumStages(), factor / 2);

        auto input = stereoNoise (100, 0.5f);
        const auto up = os.processSamplesUp ({ input.data(), 100 });
        EXPECT_EQ (up.numFrames, 100 * factor);
        // numSamples counts both channels, so 100 frames at factor 4 give 800 values.
        EXPECT_EQ (up.numSamples(), 2 * 100 * factor);   // at factor 4: 8n values to shape

        // More frames than prepared are cut, not written past the buffer.
        auto tooLong = stereoNoise (300, 0.5f);
        // 300 frames against a prepared block of 256 yield 256·factor frames.
        EXPECT_EQ (os.processSamplesUp ({ tooLong.data(), 300 }).numFrames, 256 * factor);
    }
}

TEST (IirOversampler, OnePassCascadeGivesExactlyTheStageAfterStageResult)
{
    // The 4x path runs its two low-passes in one pass and skips the stuffed zeros' products;
    // what comes out must be what zero-stuffing and filtering stage after stage gives.
    constexpr double rate = 48000.0;
    constexpr int block = 96;
    IirOversampler<float, 2> os (4);
    os.prepare (specAt (rate, block));
    ASSERT_EQ (os.getNumStages(), 2);

    // Both stages are modelled as the same 20 kHz low-pass running at the 4× rate.
    const auto lowPass = juce::dsp::IIR::Coefficients<float>::makeLowPass (4 * rate, 20000.0f);
    std::array<InterleavedIirFilter<float, 2>, 4> reference;   // two up, two down
    for (auto& f : reference)
        f.setCoefficients (*lowPass);

    // Loud noise, then silence, so the states also decay towards the flushing threshold.
    for (int b = 0; b < 40; ++b)
    {
        auto input = stereoNoise (block, b < 20 ? 0.9f : 0.0f, 1000 + b);
        std::vector<float> stuffed ((size_t) (2 * 4 * block), 0.0f);
        // Zero-stuffing by 4 puts each input frame on every fourth output frame, scaled by 4 to
        // make up the level lost to the inserted zeros.
        for (int i = 0; i < block; ++i)
            for (int c = 0; c < 2; ++c)
                stuffed[(size_t) (8 * i + c)] = 4.0f * input[(size_t) (2 * i + c)];

        const InterleavedIirFilter<float, 2>::View upView { stuffed.data(), 4 * block };
        reference[0].processBiquadInterleaved (upView);
        reference[1].processBiquadInterleaved (upView);

        const auto up = os.processSamplesUp ({ input.data(), block });
        // The vectors must be equal, so the one-pass path must round exactly as the stage-by-stage
        // path does.
        ASSERT_EQ (std::vector<float> (up.data, up.data + up.numSamples()), stuffed) << "up, block " << b;

        // Shape-free way back.
        reference[2].processBiquadInterleaved (upView);
        // upView still holds the up-filtered data, so the way back continues on the same unshaped
        // signal the oversampler keeps.
        reference[3].processBiquadInterleaved (upView);
        std::vector<float> expected ((size_t) (2 * block)), output ((size_t) (2 * block));
        // Decimation by 4 keeps every fourth frame of the stream after all four filters.
        for (int i = 0; i < block; ++i)
            for (int c = 0; c < 2; ++c)
                expected[(size_t) (2 * i + c)] = stuffed[(size_t) (8 * i + c)];

        os.processSamplesDown ({ output.data(), block });
        ASSERT_EQ (output, expected) << "down, block " << b;
    }
}

TEST (IirOversampler, FactorOneRoundTripIsExact)
{
    IirOversampler<float, 2> os (1);
    os.prepare (specAt (192000));
    auto signal = stereoNoise (128, 0.9f);
    const auto original = signal;
    os.processSamplesUp ({ signal.data(), 128 });
    // Zeroing the caller's buffer shows that the way back writes from the oversampler's stored
    // copy, not from whatever is already in place.
    std::fill (signal.begin(), signal.end(), 0.0f);
    os.processSamplesDown ({ signal.data(), 128 });
    EXPECT_EQ (signal, original);
}

TEST (IirOversampler, RoundTripKeepsPassBandLevel)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        IirOversampler<float, 2> os (IirOversampler<float, 2>::factorForSampleRate (rate));
        os.prepare (specAt (rate));

        auto signal = stereoSine ((int) rate, 1000.0, rate, 0.5f);

        for (int start = 0; start < (int) rate; start += 128)
        {
            const IirOversampler<float, 2>::View block { signal.data() + 2 * start, juce::jmin (128, (int) rate - start) };
            os.processSamplesUp (block);
            os.processSamplesDown (block);
        }

        float peak = 0;
        // Only the left channel in the second half is measured, after the filters' start-up has
        // settled.
        for (size_t i = signal.size() / 2; i < signal.size(); i += 2)
            peak = std::max (peak, std::abs (signal[i]));

        EXPECT_NEAR (decibels (peak / 0.5), 0.0, 0.05) << rate;
    }
}

TEST (IirOversampler, LowPassStaysInsideTheBandAtEveryRate)
{
    // The corner is 20 kHz from 44.1 kHz up and keeps its place relative to the band below.
    const double rates[] { 8000, 9600, 11025, 16000, 22050, 44100, 48000, 96000, 192000 };

    for (double rate : rates)
    {
        SCOPED_TRACE (rate);
        // 0.4536·rate is about 20004 Hz at 44.1 kHz, just above the 20 kHz corner, and the corner
        // must stay below it at every rate.
        EXPECT_LT ((IirOversampler<float, 2>::lowPassCorner (rate)), 0.4536 * rate);
        // Below 44.1 kHz the corner scales with the rate: at 8 kHz it is 20000·8000/44100 ≈ 3628
        // Hz.
        EXPECT_EQ ((IirOversampler<float, 2>::lowPassCorner (rate)), rate >= 44100 ? 20000.0 : 20000.0 * rate / 44100.0);

        IirOversampler<float, 2> os (IirOversampler<float, 2>::factorForSampleRate (rate));
        os.prepare (specAt (rate));

        // A full-scale step and a low tone, then silence: the round trip stays bounded, keeps
        // the tone's level and dies away.
        const int frames = (int) rate;
        auto signal = stereoSine (frames, rate / 100.0, rate, 0.5f);
        for (int i = 0; i < 64; ++i)
            signal[(size_t) (2 * i)] = signal[(size_t) (2 * i + 1)] = 1.0f;
        // signal holds 2·frames values, so filling from begin() + frames silences the second half
        // of the second.
        std::fill (signal.begin() + frames, signal.end(), 0.0f);

        for (int start = 0; start < frames; start += 128)
        {
            const IirOversampler<float, 2>::View block { signal.data() + 2 * start, juce::jmin (128, frames - start) };
            os.processSamplesUp (block);
            os.processSamplesDown (block);
        }

        float peak = 0, tonePeak = 0, tail = 0;
        for (size_t i = 0; i < signal.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (signal[i])) << i;
            peak = std::max (peak, std::abs (signal[i]));
            // The tone's level is read between a quarter and a half of the buffer, after the step
            // and before the silence.
            if (i >= signal.size() / 4 && i < signal.size() / 2)
                tonePeak = std::max (tonePeak, std::abs (signal[i]));
            // The last 200 values are the last 100 frames, where the silence must have decayed
            // below 1e−6.
            if (i >= signal.size() - 200)
                tail = std::max (tail, std::abs (signal[i]));
        }

        EXPECT_LT (peak, 1.5f);
        EXPECT_NEAR (decibels (tonePeak / 0.5), 0.0, 0.05);
        EXPECT_LT (tail, 1.0e-6f);
    }
}

//==============================================================================
namespace
{
// The stage's path built from its parts: voicing 4, up, -L(-L(x)), down, voicing 5..8.
std::vector<float> referenceWet (const std::vector<float>& input, double rate, int block)
{
    // Only designs 4 to 8 are used, so the other slots of the 11-filter array stay unset.
    const auto designs = designVoicingFilters (rate);
    std::array<InterleavedIirFilter<float, 2>, 11> f;
    for (int i = 4; i <= 8; ++i)
        f[(size_t) i].setCoefficients (*designs[(size_t) i].coefficients);

    IirOversampler<float, 2> os (IirOversampler<float, 2>::factorForSampleRate (rate));
    os.prepare (specAt (rate, block));
    juce::dsp::LookupTableTransform<float> lut;
    initialiseGritShaperLut (lut);

    auto out = input;
    const int frames = (int) input.size() / 2;

    for (int start = 0; start < frames; start += block)
    {
        const IirOversampler<float, 2>::View v { out.data() + 2 * start, juce::jmin (block, frames - start) };
        f[4].processFirstOrderInterleaved (v);
        auto up = os.processSamplesUp (v);
        // Each upsampled value gets the negated double shaping checked in the lookup tests above.
        for (int i = 0; i < up.numSamples(); ++i)
            up.data[i] = -lut.processSample (-lut.processSample (up.data[i]));
        os.processSamplesDown (v);
        f[5].processFirstOrderInterleaved (v);
        f[6].processBiquadInterleaved (v);
        f[7].processBiquadInterleaved (v);
        f[8].processBiquadInterleaved (v);
    }

    return out;
}

void runGrit (GritStage<float, 2>& grit, std::vector<float>& signal, int block)
{
    const int frames = (int) signal.size() / 2;
    for (int start = 0; start < frames; start += block)
        grit.process ({ signal.data() + 2 * start, juce::jmin (block, frames - start) });
}
}

TEST (GritStage, FullAmountIsTheShapedAndVoicedCopy)
{
    for (double rate : { 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        GritStage<float, 2> grit;
        grit.setAmount (1.0f);
        grit.prepare (specAt (rate));
        // 48, 96 and 192 kHz exercise factors 4, 2 and 1.
        EXPECT_EQ (grit.getOversamplingFactor(), (IirOversampler<float, 2>::factorForSampleRate (rate)));

        auto signal = stereoSine (4096, 220.0, rate, 0.8f);
        const auto expected = referenceWet (signal, rate, 128);
        runGrit (grit, signal, 128);

        // ASSERT_FLOAT_EQ allows a few units in the last place, so the stage may order its
        // arithmetic slightly differently from the reference.
        for (size_t i = 0; i < signal.size(); ++i)
            ASSERT_FLOAT_EQ (signal[i], expected[i]) << i;
    }
}

TEST (GritStage, ZeroAmountLeavesSignalUnchanged)
{
    GritStage<float, 2> grit;
    grit.setAmount (0.0f);
    grit.prepare (specAt (44100));

    auto signal = stereoNoise (4096, 1.0f);
    const auto original = signal;
    runGrit (grit, signal, 128);
    // Zero amount must return the dry input bit for bit.
    EXPECT_EQ (signal, original);
}

TEST (GritStage, SilenceStaysSilentAtFullAmount)
{
    GritStage<float, 2> grit;
    grit.setAmount (1.0f);
    grit.prepare (specAt (48000));

    std::vector<float> silence (2 * 48000, 0.0f);
    runGrit (grit, silence, 128);

    // Every sample must be exactly zero: neither the shaper nor the filters may put out an offset.
    for (auto s : silence)
        ASSERT_EQ (s, 0.0f);
}

TEST (GritStage, AmountGlidesLinearlyOverTheRampTime)
{
    GritStage<float, 2> a, b;
    a.setAmount (0.0f);
    b.setAmount (1.0f);
    a.prepare (specAt (44100));
    b.prepare (specAt (44100));

    auto dry = stereoSine (4410, 330.0, 44100, 0.7f);
    auto wet = dry;
    runGrit (b, wet, 128);

    auto mixed = dry;
    // a was prepared at amount 0 and only now set to 1, so its change glides while b is wet from
    // the start.
    a.setAmount (1.0f);
    runGrit (a, mixed, 128);

    // 2205 frames from dry to wet, one gain step per frame.
    for (int i = 0; i < 4410; ++i)
    {
        // The wet weight rises one step per frame as w = (i + 1) / 2205, so frame 1102 is about
        // half wet and from frame 2204 on the output is fully wet.
        const float w = juce::jmin (1.0f, (float) (i + 1) / 2205.0f);
        for (int c = 0; c < 2; ++c)
        {
            const auto k = (size_t) (2 * i + c);
            ASSERT_NEAR (mixed[k], w * wet[k] + (1.0f - w) * dry[k], 5.0e-5f) << i;
        }
    }
}

TEST (GritStage, BlockLongerThanPreparedIsProcessedWhole)
{
    GritStage<float, 2> whole, pieces;
    for (auto* g : { &whole, &pieces })
    {
        g->setAmount (0.6f);
        g->prepare (specAt (48000, 128));
    }

    auto a = stereoNoise (300, 0.8f);
    auto b = a;
    // A 300-frame call against a prepared block of 128 must match processing the same input in
    // 128-frame pieces exactly.
    whole.process ({ a.data(), 300 });
    runGrit (pieces, b, 128);
    EXPECT_EQ (a, b);
}

TEST (GritStage, UnpreparedStageLeavesSignalUnchanged)
{
    GritStage<float, 2> grit;
    grit.setAmount (1.0f);
    auto signal = stereoNoise (64, 0.5f);
    const auto original = signal;
    // Unlike the unprepared gain, which silences its input, an unprepared stage must leave the
    // signal unchanged.
    grit.process ({ signal.data(), 64 });
    EXPECT_EQ (signal, original);
}

/*
 * Checks the CoeffIIR and CoeffLattice design factories against analog prototypes and against
 * fixed rules. The response tests take each design's direct-form values and evaluate
 * digitalResponse. They compare it in decibels with the prototype at the bilinear-mapped analog
 * frequency. The other tests pin down warp clamping, bell gain symmetry, identity designs for
 * non-positive rates, the default for the high shelf's second Q, the direct-to-lattice conversion,
 * and lattice values below one.
 */
#include "dsp/FilterTestHelpers.h"
#include "engine/dsp/FilterDesigns.h"
#include "engine/dsp/InterleavedIirFilter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace FilterTestHelpers;
using Direct = CA::CoeffIIR<float>;
using Lattice = CA::CoeffLattice<float>;

namespace
{
// One design and its analog transfer function: design gives direct-form values (lattice designs
// pass through latticeToDirect), and prototype evaluates H(s) for the angular frequency w in
// rad/s.
struct PrototypeCase
{
    const char* name;
    double sampleRate;
    double frequency;                                   // also the prewarp frequency
    std::function<juce::Array<float>()> design;        // direct-form values
    std::function<Complex (Complex s, double w)> prototype;
};

double w0 (double f)    { return 6.2831855 * f; }

std::vector<PrototypeCase> prototypeCases()
{
    const double q0 = std::sqrt (2.0) / 2.0;

    // Each prototype keeps its gain at the right place: LowShelf1 boost gives 4.47 at s = 0, the
    // cut case's w / 0.5 gives 0.5 at DC, HighShelf1 cut tends to 0.25 at high s, and Bell cut at
    // s = jw gives jw^2 / (jw^2 / 0.316) = 0.316. The second-order high shelf cut writes its gain
    // of 0.125 as G = 8 in the denominator, with its own Q2 of 0.5 there.
    return {
        { "HighPass1", 48000, 460, [] { return Direct::makeHighPass1 (48000, 460, 0.316f)->coefficients; },
          [] (Complex s, double w) { return 0.316 * s / (s + w); } },
        { "LowShelf1 boost", 48000, 40, [] { return Direct::makeLowShelf1 (48000, 40, 4.47f)->coefficients; },
          [] (Complex s, double w) { return (s + 4.47 * w) / (s + w); } },
        { "LowShelf1 cut", 44100, 120, [] { return Direct::makeLowShelf1 (44100, 120, 0.5f)->coefficients; },
          [] (Complex s, double w) { return (s + w) / (s + w / 0.5); } },
        { "HighShelf1 boost", 44100, 8173, [] { return Direct::makeHighShelf1 (44100, 8173, 1.905f)->coefficients; },
          [] (Complex s, double w) { return (1.905 * s + w) / (s + w); } },
        { "HighShelf1 cut", 96000, 3000, [] { return Direct::makeHighShelf1 (96000, 3000, 0.25f)->coefficients; },
          [] (Complex s, double w) { return (s + w) / (s / 0.25 + w); } },
        { "LowPass2", 96000, 3400, [] { return Direct::makeLowPass2 (96000, 3400, 0.70710677f, 1.2589254f)->coefficients; },
          [q0] (Complex s, double w) { return 1.2589254 * w * w / (s * s + (w / q0) * s + w * w); } },
        { "HighPass2", 44100, 390, [] { return Direct::makeHighPass2 (44100, 390, 0.70710677f, 1.0f)->coefficients; },
          [q0] (Complex s, double w) { return s * s / (s * s + (w / q0) * s + w * w); } },
        { "Bell cut", 48000, 1541, [] { return Direct::makeBell (48000, 1541, 1.0f, 0.31622776f)->coefficients; },
          [] (Complex s, double w) { return (s * s + w * s + w * w) / (s * s + (w / 0.31622776) * s + w * w); } },
        { "Bell boost", 48000, 59, [] { return Direct::makeBell (48000, 59, 0.37f, 3.1622777f)->coefficients; },
          [] (Complex s, double w) { return (s * s + (3.1622777 * w / 0.37) * s + w * w) / (s * s + (w / 0.37) * s + w * w); } },
        { "HighShelf2 boost (lattice)", 48000, 9257,
          [] { return latticeToDirect (Lattice::makeHighShelf2 (48000, 9257, 0.43f, 7.943282f, 0.0f)->coefficients); },
          [] (Complex s, double w) { const double G = 7.943282; return (G * s * s + (w * std::sqrt (G) / 0.43) * s + w * w) / (s * s + (w / 0.43) * s + w * w); } },
        { "HighShelf2 cut, own Q2 (lattice)", 44100, 9257,
          [] { return latticeToDirect (Lattice::makeHighShelf2 (44100, 9257, 0.3f, 0.125f, 0.5f)->coefficients); },
          [] (Complex s, double w) { const double G = 8.0; return (s * s + (w / 0.3) * s + w * w) / (G * s * s + (w * std::sqrt (G) / 0.5) * s + w * w); } },
        { "LowPass2 (lattice)", 44100, 9600,
          [] { return latticeToDirect (Lattice::makeLowPass2 (44100, 9600, 0.70710677f, 1.0f)->coefficients); },
          [q0] (Complex s, double w) { return w * w / (s * s + (w / q0) * s + w * w); } },
    };
}
}

TEST (FilterDesign, DigitalResponseMatchesAnalogPrototypeThroughPrewarpedTransform)
{
    for (const auto& c : prototypeCases())
    {
        SCOPED_TRACE (c.name);
        const auto values = c.design();
        const double w = w0 (c.frequency);

        for (double f : { 20.0, 100.0, 440.0, c.frequency, 2000.0, 7000.0, 15000.0, 0.45 * c.sampleRate })
        {
            // analogFrequency maps each digital frequency onto the analog axis, so a correct
            // design matches the prototype to 0.01 dB across the band, up to 0.45 of the rate, and
            // not just near its corner.
            const double analog = std::abs (c.prototype (Complex (0.0, analogFrequency (f, c.sampleRate, c.frequency)), w));
            const double digital = std::abs (digitalResponse (values, f, c.sampleRate));
            EXPECT_NEAR (decibels (digital), decibels (analog), 0.01) << "at " << f << " Hz";
        }

        // Prewarped at its own frequency: the prototype's exact gain there.
        const double atF = std::abs (c.prototype (Complex (0.0, w), w));
        EXPECT_NEAR (decibels (std::abs (digitalResponse (values, c.frequency, c.sampleRate))), decibels (atF), 0.01);
    }
}

TEST (FilterDesign, WarpFrequencyIsClampedJustBelowNyquist)
{
    const double rate = 44100, clamped = 0.49875 * rate;   // 21994.875 Hz
    const double q0 = std::sqrt (2.0) / 2.0;

    struct Row { float f; double warp; };
    // 20000 Hz is below the clamp and warps at its own frequency; 22000 Hz and 30000 Hz (the
    // latter above Nyquist) both warp at 21994.875 Hz, while the prototype still uses the
    // requested frequency through w.
    const Row rows[] = { { 20000.0f, 20000.0 }, { 22000.0f, clamped }, { 30000.0f, clamped } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.f);
        const auto values = Direct::makeLowPass2 (rate, row.f, 0.70710677f, 1.0f)->coefficients;

        // A warp at Nyquist would make tan (pi f / rate) infinite, so finite values show the clamp
        // took effect.
        for (auto v : values)
            EXPECT_TRUE (std::isfinite (v));

        const double w = w0 (row.f);

        for (double f : { 1000.0, 10000.0, 18000.0, 21000.0 })
        {
            // The bilinear mapping written out: the constant comes from the warp frequency, and
            // tan (pi f / rate) moves the digital frequency onto the analog axis.
            const Complex s (0.0, bilinearConstant (row.warp, rate) * std::tan (pi * f / rate));
            const double analog = std::abs (w * w / (s * s + (w / q0) * s + w * w));
            EXPECT_NEAR (decibels (std::abs (digitalResponse (values, f, rate))), decibels (analog), 0.01) << "at " << f << " Hz";
        }
    }
}

TEST (FilterDesign, BellBoostAndCutOfSameSizeAreExactInverses)
{
    // Gains of 2 and 0.5 are reciprocals at the same frequency and Q, so the product of the two
    // responses has magnitude 1 at every probe, from 10 Hz upwards in steps of 1.3 times.
    const auto boost = Direct::makeBell (48000, 946, 0.75f, 2.0f)->coefficients;
    const auto cut = Direct::makeBell (48000, 946, 0.75f, 0.5f)->coefficients;

    for (double f = 10; f < 24000; f *= 1.3)
        EXPECT_NEAR (std::abs (digitalResponse (boost, f, 48000) * digitalResponse (cut, f, 48000)), 1.0, 1.0e-5) << f;

    EXPECT_NEAR (std::abs (digitalResponse (boost, 946, 48000)), 2.0, 1.0e-4);
}

TEST (FilterDesign, BellAtUnityGainIsFlat)
{
    const auto c = Direct::makeBell (44100, 1462, 0.84f, 1.0f)->coefficients;
    ASSERT_EQ (c.size(), 5);
    // The values are b0, b1, b2, a1, a2, so b0 == 1, b1 == a1 and b2 == a2 make the numerator
    // equal the denominator and the response exactly 1.
    EXPECT_FLOAT_EQ (c[0], 1.0f);
    EXPECT_EQ (c[1], c[3]);
    EXPECT_EQ (c[2], c[4]);
}

TEST (FilterDesign, EveryDesignIsTheIdentityWithoutSampleRate)
{
    // A rate of zero or below gives the identity of the design's order from both classes: three
    // values for first order and five for second order.
    const juce::Array<float> first { 1.0f, 0.0f, 0.0f };
    const juce::Array<float> second { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };

    for (double rate : { 0.0, -44100.0 })
    {
        SCOPED_TRACE (rate);
        EXPECT_EQ (Direct::makeHighPass1 (rate, 460, 0.3f)->coefficients, first);
        EXPECT_EQ (Direct::makeLowShelf1 (rate, 40, 4.0f)->coefficients, first);
        EXPECT_EQ (Direct::makeHighShelf1 (rate, 8000, 0.5f)->coefficients, first);
        EXPECT_EQ (Direct::makeLowPass2 (rate, 3400, 0.7f, 2.0f)->coefficients, second);
        EXPECT_EQ (Direct::makeHighPass2 (rate, 390, 0.7f, 1.0f)->coefficients, second);
        EXPECT_EQ (Direct::makeBell (rate, 1541, 1.0f, 0.3f)->coefficients, second);
        EXPECT_EQ (Lattice::makeLowPass2 (rate, 3400, 0.7f, 1.0f)->coefficients, second);
        EXPECT_EQ (Lattice::makeHighPass2 (rate, 390, 0.7f, 1.0f)->coefficients, second);
        EXPECT_EQ (Lattice::makeBell (rate, 59, 0.4f, 3.0f)->coefficients, second);
        EXPECT_EQ (Lattice::makeHighShelf2 (rate, 9257, 0.4f, 3.0f, 0.0f)->coefficients, second);
    }
}

TEST (FilterDesign, HighPassWithoutSampleRatePassesSignalUnchanged)
{
    InterleavedIirFilter<float, 2> filter;
    filter.setCoefficients (*Direct::makeHighPass1 (0, 460, 0.316f));
    auto signal = stereoNoise (256, 0.8f);
    const auto original = signal;
    // With identity values, the first-order path must leave every sample bit-identical, as
    // EXPECT_EQ on the vectors requires.
    filter.processFirstOrderInterleaved ({ signal.data(), 256 });
    EXPECT_EQ (signal, original);
}

TEST (FilterDesign, HighShelf2WithoutSecondQUsesQTwice)
{
    // A second Q of 0 means the first Q is used for both, so the result matches an explicit 0.3
    // and differs from 0.6.
    const auto implicitQ = Lattice::makeHighShelf2 (48000, 9257, 0.3f, 5.0f, 0.0f)->coefficients;
    const auto explicitQ = Lattice::makeHighShelf2 (48000, 9257, 0.3f, 5.0f, 0.3f)->coefficients;
    const auto otherQ = Lattice::makeHighShelf2 (48000, 9257, 0.3f, 5.0f, 0.6f)->coefficients;
    EXPECT_EQ (implicitQ, explicitQ);
    EXPECT_NE (implicitQ, otherQ);
}

TEST (FilterDesign, LatticeConversionKeepsValueCountRules)
{
    struct Row
    {
        juce::Array<float> direct;
        juce::Array<float> lattice;
    };

    // [b0, b1, a1] -> [b0 - b1 a1, b1, a1]; second order per the reflection/ladder recursion.
    const float b0 = 0.2f, b1 = 0.3f, b2 = 0.1f, a1 = -0.5f, a2 = 0.25f;
    // Worked through: k1 = -0.5 / 1.25 = -0.4, l1 = 0.3 + 0.05 = 0.35 and l0 = 0.2 + 0.14 - 0.025
    // = 0.315; the first-order row gives 0.2 + 0.15 = 0.35.
    const float k1 = a1 / (1 + a2), l1 = b1 - a1 * b2, l0 = b0 - l1 * k1 - b2 * a2;

    // Three or four values convert as first order and five or six as second order, with any extra
    // value ignored. Two or seven values give an empty result, and the preset { 9, 9, 9 } shows
    // the old values are replaced in every case.
    const Row rows[] = {
        { { b0, b1, a1 }, { b0 - b1 * a1, b1, a1 } },
        { { b0, b1, a1, 7.0f }, { b0 - b1 * a1, b1, a1 } },
        { { b0, b1, b2, a1, a2 }, { l0, l1, k1, b2, a2 } },
        { { b0, b1, b2, a1, a2, 7.0f }, { l0, l1, k1, b2, a2 } },
        { { b0, b1 }, {} },
        { { b0, b1, b2, a1, a2, 7.0f, 8.0f }, {} },
    };

    for (const auto& row : rows)
    {
        Direct direct;
        direct.coefficients = row.direct;
        Lattice lattice;
        lattice.coefficients = { 9.0f, 9.0f, 9.0f };
        lattice.toLatticeCoefficients (direct);
        EXPECT_EQ (lattice.coefficients, row.lattice) << "from " << row.direct.size() << " values";
    }
}

TEST (FilterDesign, LatticeDesignsHaveReflectionCoefficientsInsideUnitRange)
{
    // (A low cut near 10 Hz at 192 kHz needs double values: see the lattice filter's tests.)
    const Lattice::Ptr designs[] = {
        Lattice::makeLowPass2 (44100, 22000, 0.70710677f, 1.0f),
        Lattice::makeHighPass2 (96000, 10, 0.70710677f, 0.398f),
        Lattice::makeBell (44100, 59, 0.37f, 3.16f),
        Lattice::makeBell (96000, 5000, 15.0f, 0.316f),
        Lattice::makeHighShelf2 (44100, 9257, 0.24f, 7.94f, 0.0f),
    };

    for (const auto& d : designs)
    {
        ASSERT_EQ (d->coefficients.size(), 5);
        // Index 2 holds k1 and index 4 holds a2 in the lattice layout, and both must stay below
        // one in magnitude for the reflection form to be stable.
        EXPECT_LT (std::abs (d->coefficients[2]), 1.0f);
        EXPECT_LT (std::abs (d->coefficients[4]), 1.0f);
    }

    const auto lowCut = CA::CoeffLattice<double>::makeHighPass2 (192000, 10, std::sqrt (0.5), 1.0);
    EXPECT_LT (std::abs (lowCut->coefficients[2]), 1.0);
}

#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

// The Grit transfer curve: steep around 0, up to 1 near x = 0.17, then folding back slowly to
// 0.9035 at x = 1; the negative side saturates more softly, down to -0.902 at x = -1.
// Sampled at x = -1 + 2i / 1022, i = 0..1022.
inline constexpr int gritShaperTableSize = 1023;

namespace GritShaperCurve
{
// Rows the curve passes through exactly (index into the table, value).
struct Anchor
{
    int index;
    float value;
};

inline constexpr Anchor anchors[] = {
    { 0, -0.902147f }, { 255, -0.768306f }, { 511, 0.0f }, { 520, 0.183273f },
    { 600, 0.996131f }, { 650, 1.0000001f }, { 767, 0.99003f }, { 1022, 0.903517f }
};

inline constexpr double slopeAtZero = 10.8;

inline double positionOf (int index) noexcept    { return -1.0 + 2.0 * index / 1022.0; }

// Negative side: u = -x, value = -(a * k u / sqrt(1 + (k u)^2) + b u), a soft algebraic knee
// plus a gentle linear part; a, b and k are fitted so the curve meets both negative rows and
// leaves 0 with the same slope as the positive side.
struct NegativeSide
{
    double a = 0, b = 0, k = 0;

    static double knee (double v) noexcept   { return v / std::sqrt (1.0 + v * v); }

    static NegativeSide fitted() noexcept
    {
        const double u1 = -positionOf (255), y1 = 0.768306, y2 = 0.902147;

        const auto withKnee = [&] (double k)
        {
            NegativeSide s;
            s.k = k;
            s.a = (y1 - u1 * y2) / (knee (k * u1) - u1 * knee (k));
            s.b = y2 - s.a * knee (k);
            return s;
        };

        double lo = 1.0, hi = 200.0;

        for (int i = 0; i < 200; ++i)
        {
            const double mid = 0.5 * (lo + hi);
            const auto s = withKnee (mid);
            (s.a * s.k + s.b < slopeAtZero ? lo : hi) = mid;
        }

        return withKnee (0.5 * (lo + hi));
    }

    double operator() (double x) const noexcept
    {
        const double u = -x;
        return -(a * knee (k * u) + b * u);
    }
};

// Positive side: monotone cubic Hermite pieces between the rows, with slopes chosen for a hard
// knee, a flat top at the peak (1.0000001 at x = 0.272) and an accelerating fold-back.
inline double positiveSide (double x) noexcept
{
    struct Node
    {
        int index;
        double value, slope;
    };

    static constexpr Node nodes[] = {
        { 511, 0.0, slopeAtZero },
        { 520, 0.183273, 9.6 },
        { 600, 0.996131, 0.06 },
        { 650, 1.0000001, 0.0 },
        { 767, 0.99003, -0.07 },
        { 1022, 0.903517, -0.26 }
    };

    int seg = 0;
    while (seg < 4 && x > positionOf (nodes[seg + 1].index))
        ++seg;

    const auto& n0 = nodes[seg];
    const auto& n1 = nodes[seg + 1];
    const double x0 = positionOf (n0.index), h = positionOf (n1.index) - x0;
    const double t = juce::jlimit (0.0, 1.0, (x - x0) / h);
    const double t2 = t * t, t3 = t2 * t;

    return (2 * t3 - 3 * t2 + 1) * n0.value + (t3 - 2 * t2 + t) * h * n0.slope
         + (-2 * t3 + 3 * t2) * n1.value + (t3 - t2) * h * n1.slope;
}

inline std::array<float, gritShaperTableSize> build()
{
    std::array<float, gritShaperTableSize> table {};
    const auto negative = NegativeSide::fitted();

    for (int i = 0; i < gritShaperTableSize; ++i)
    {
        const double x = positionOf (i);
        table[(size_t) i] = static_cast<float> (i < 511 ? negative (x) : positiveSide (x));
    }

    for (const auto& a : anchors)
        table[(size_t) a.index] = a.value;

    // The two rows beside 0 are made exact opposites with few mantissa bits: the 1024-point
    // table then interpolates an input of 0 to exactly 0, so silence through Grit stays silent
    // instead of turning into a DC offset.
    const double beside = 0.5 * (double (table[512]) - double (table[510]));
    const float quantised = static_cast<float> (std::round (beside * 16384.0) / 16384.0);
    table[510] = -quantised;
    table[512] = quantised;

    return table;
}
}

// The 1023 values of the curve, built once.
inline const std::array<float, gritShaperTableSize>& gritShaperTable()
{
    static const auto table = GritShaperCurve::build();
    return table;
}

// Linear interpolation in the table with the input clamped to [-1, 1].
inline float gritShaper (float x)
{
    const auto& T = gritShaperTable();
    const float t = juce::jlimit (0.0f, 1.0f, (x + 1.0f) * 0.5f) * 1022.0f;
    const int i = static_cast<int> (t);
    return T[(size_t) i] + (T[(size_t) juce::jmin (i + 1, 1022)] - T[(size_t) i]) * (t - static_cast<float> (i));
}

// The 1024-point table that the audio thread evaluates; it clamps to [-1, 1] and interpolates
// linearly.
template <typename Sample = float>
void initialiseGritShaperLut (juce::dsp::LookupTableTransform<Sample>& lut)
{
    lut.initialise ([] (Sample x) { return static_cast<Sample> (gritShaper (static_cast<float> (x))); },
                    Sample (-1), Sample (1), 1024);
}

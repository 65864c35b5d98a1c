#pragma once

#include "engine/dsp/FilterDesigns.h"

#include <cmath>
#include <complex>
#include <vector>

namespace FilterTestHelpers
{
using Complex = std::complex<double>;

inline constexpr double pi = 3.14159265358979323846;

// Response of a direct-form set [b0, b1, a1] or [b0, b1, b2, a1, a2] at f.
inline Complex digitalResponse (const juce::Array<float>& c, double f, double sampleRate)
{
    const Complex z1 = std::polar (1.0, -2.0 * pi * f / sampleRate);   // z^-1
    const Complex z2 = z1 * z1;

    if (c.size() == 3)
        return (double (c[0]) + double (c[1]) * z1) / (1.0 + double (c[2]) * z1);

    return (double (c[0]) + double (c[1]) * z1 + double (c[2]) * z2)
         / (1.0 + double (c[3]) * z1 + double (c[4]) * z2);
}

inline double decibels (double gain)    { return 20.0 * std::log10 (gain); }

// The bilinear constant of a design prewarped at f, with the clamp below Nyquist.
inline double bilinearConstant (double f, double sampleRate)
{
    const double fw = std::min (f, sampleRate * 0.9975 * 0.5);
    return 2.0 * pi * fw / std::tan (pi * fw / sampleRate);
}

// The analog frequency (rad/s) that the transform maps to the digital frequency f.
inline double analogFrequency (double f, double sampleRate, double warp)
{
    return bilinearConstant (warp, sampleRate) * std::tan (pi * f / sampleRate);
}

// Direct form of a lattice set, from the inverse of the conversion.
inline juce::Array<float> latticeToDirect (const juce::Array<float>& l)
{
    if (l.size() == 3)
    {
        const double l0 = l[0], l1 = l[1], k = l[2];
        return { float (l0 + l1 * k), float (l1), float (k) };
    }

    const double l0 = l[0], l1 = l[1], k1 = l[2], l2 = l[3], k2 = l[4];
    const double a1 = k1 * (1 + k2), a2 = k2, b2 = l2, b1 = l1 + a1 * b2, b0 = l0 + l1 * k1 + l2 * k2;
    return { float (b0), float (b1), float (b2), float (a1), float (a2) };
}

// Interleaved stereo test signals.
inline std::vector<float> stereoSine (int frames, double f, double sampleRate, float amplitude)
{
    std::vector<float> v ((size_t) frames * 2);

    for (int i = 0; i < frames; ++i)
    {
        const auto s = amplitude * (float) std::sin (2.0 * pi * f * i / sampleRate);
        v[(size_t) (2 * i)] = s;
        v[(size_t) (2 * i + 1)] = -0.5f * s;
    }

    return v;
}

inline std::vector<float> stereoNoise (int frames, float amplitude, juce::int64 seed = 1234)
{
    juce::Random random (seed);
    std::vector<float> v ((size_t) frames * 2);

    for (auto& s : v)
        s = amplitude * (2.0f * random.nextFloat() - 1.0f);

    return v;
}

// Nonzero but below the smallest normal float: subnormal as a float, or on its way there.
inline bool isSubnormal (double v)   { return v != 0.0 && std::abs (v) < (double) std::numeric_limits<float>::min(); }
}

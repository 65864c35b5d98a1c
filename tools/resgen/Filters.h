/*
 * Builds second-order IIR sections as five coefficients normalised so that a0 is 1, and filters
 * whole double buffers in place. Each factory turns a frequency in Hz, a sample rate and a Q or
 * gain in dB into coefficients. process starts from zero state on every call, so each call filters
 * its buffer as a signal that begins after silence. processChain applies the sections in the order
 * listed.
 */
#pragma once

#include <cmath>
#include <vector>

// Second-order sections after the well-known audio-EQ cookbook formulas, in double precision.
// All of them are minimum phase, so a cascade keeps the direct sound at the start of a response.
namespace ResGen
{
    constexpr double pi = 3.14159265358979323846;

    struct Biquad
    {
        // Defaults give an identity filter: b0 of 1, every other coefficient 0.
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

        // Direct form I: two past inputs and two past outputs, zeroed at each call, so no state
        // carries between calls.
        void process (std::vector<double>& x) const
        {
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

            for (auto& s : x)
            {
                const auto y = b0 * s + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1; x1 = s;
                y2 = y1; y1 = y;
                s = y;
            }
        }

        // Divides every coefficient by a0, which is why the struct stores no a0 and process treats
        // it as 1.
        static Biquad normalised (double b0, double b1, double b2, double a0, double a1, double a2)
        {
            return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
        }

        static Biquad lowPass (double fs, double f, double q)
        {
            const auto w = 2 * pi * f / fs, c = std::cos (w), alpha = std::sin (w) / (2 * q);
            return normalised ((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
        }

        static Biquad highPass (double fs, double f, double q)
        {
            const auto w = 2 * pi * f / fs, c = std::cos (w), alpha = std::sin (w) / (2 * q);
            return normalised ((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
        }

        // Band pass with 0 dB at the centre: one damped mode of unit peak gain.
        static Biquad resonance (double fs, double f, double q)
        {
            const auto w = 2 * pi * f / fs, c = std::cos (w), alpha = std::sin (w) / (2 * q);
            return normalised (alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
        }

        static Biquad peak (double fs, double f, double q, double gainDb)
        {
            // a is the square root of the linear gain, so the centre gains a squared: for +6 dB, a
            // is about 1.41 and the peak is about 2.
            const auto a = std::pow (10.0, gainDb / 40), w = 2 * pi * f / fs;
            const auto c = std::cos (w), alpha = std::sin (w) / (2 * q);
            return normalised (1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
        }

        static Biquad lowShelf (double fs, double f, double gainDb)
        {
            const auto a = std::pow (10.0, gainDb / 40), w = 2 * pi * f / fs;
            // The fixed sqrt(2) is the cookbook's shelf-slope term at slope 1, so these shelves
            // take no Q; sa is the 2·sqrt(A)·alpha term common to both shelves.
            const auto c = std::cos (w), alpha = std::sin (w) / 2 * std::sqrt (2.0), sa = 2 * std::sqrt (a) * alpha;
            return normalised (a * ((a + 1) - (a - 1) * c + sa), 2 * a * ((a - 1) - (a + 1) * c),
                               a * ((a + 1) - (a - 1) * c - sa), (a + 1) + (a - 1) * c + sa,
                               -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - sa);
        }

        static Biquad highShelf (double fs, double f, double gainDb)
        {
            const auto a = std::pow (10.0, gainDb / 40), w = 2 * pi * f / fs;
            const auto c = std::cos (w), alpha = std::sin (w) / 2 * std::sqrt (2.0), sa = 2 * std::sqrt (a) * alpha;
            return normalised (a * ((a + 1) + (a - 1) * c + sa), -2 * a * ((a - 1) + (a + 1) * c),
                               a * ((a + 1) + (a - 1) * c - sa), (a + 1) - (a - 1) * c + sa,
                               2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - sa);
        }

        // First order (s + zero) / (s + pole) through the bilinear transform; frequencies in Hz.
        static Biquad firstOrder (double fs, double zeroHz, double poleHz)
        {
            // Bilinear transform with k = 2·fs and no prewarping; (s + wz) becomes (k + wz) + (wz
            // − k)z⁻¹. The DC gain is zeroHz / poleHz.
            const auto k = 2 * fs, wz = 2 * pi * zeroHz, wp = 2 * pi * poleHz;
            return normalised (k + wz, wz - k, 0, k + wp, wp - k, 0);
        }

        static Biquad onePoleLowPass (double fs, double f)
        {
            // With f = fs/4, k = tan(π/4) = 1, so the low-pass gets b0 = b1 = 0.5 and a1 = 0,
            // averaging two samples. Its DC gain is 2k / (2k) = 1 for any f.
            const auto k = std::tan (pi * f / fs);
            return normalised (k, k, 0, 1 + k, k - 1, 0);
        }

        static Biquad onePoleHighPass (double fs, double f)
        {
            const auto k = std::tan (pi * f / fs);
            return normalised (1, -1, 0, 1 + k, k - 1, 0);
        }
    };

    // Each section filters the whole buffer before the next one starts.
    inline void processChain (const std::vector<Biquad>& chain, std::vector<double>& x)
    {
        for (const auto& section : chain)
            section.process (x);
    }
}

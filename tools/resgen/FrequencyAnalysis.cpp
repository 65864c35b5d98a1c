/*
 * Measures responses in the frequency domain: a radix-2 FFT gives a one-sided power spectrum, and
 * loudnessDb averages it in dB. Each bin of that average is weighted by the A-weighting power and
 * by 1/f, which gives a pink spectrum. Because the result is normalised by the summed weights, a
 * response of unit power at every bin reads 0 dB.
 */
#include "FrequencyAnalysis.h"

#include <cmath>

namespace ResGen
{
    namespace
    {
        // Plain iterative radix-2 transform: small, and the same bytes on every machine.
        void fft (std::vector<std::complex<double>>& a)
        {
            const auto n = a.size();

            // Bit-reversal permutation; the size must be a power of two. j is i with its bits
            // reversed, found by adding one from the top bit: for n = 8, i = 1, 2, 3 give j = 4,
            // 2, 6. Each pair is swapped once, when i < j.
            for (size_t i = 1, j = 0; i < n; ++i)
            {
                auto bit = n >> 1;

                for (; (j & bit) != 0; bit >>= 1)
                    j ^= bit;

                j ^= bit;

                if (i < j)
                    std::swap (a[i], a[j]);
            }

            // Butterfly stages of growing length; each combines two half-length transforms with
            // twiddles e^(−2πik/len).
            for (size_t len = 2; len <= n; len <<= 1)
            {
                const auto angle = -2.0 * 3.14159265358979323846 / (double) len;

                for (size_t i = 0; i < n; i += len)
                    for (size_t k = 0; k < len / 2; ++k)
                    {
                        // Each twiddle is computed from cos and sin directly, not by repeated
                        // multiplication.
                        const std::complex<double> w (std::cos (angle * (double) k), std::sin (angle * (double) k));
                        const auto u = a[i + k], v = a[i + k + len / 2] * w;
                        a[i + k] = u + v;
                        a[i + k + len / 2] = u - v;
                    }
            }
        }
    }

    std::vector<double> powerSpectrum (const std::vector<double>& response, int fftSize)
    {
        // Zero-padded to fftSize; a response longer than fftSize is cut off.
        std::vector<std::complex<double>> bins ((size_t) fftSize);

        for (size_t i = 0; i < response.size() && i < bins.size(); ++i)
            bins[i] = response[i];

        fft (bins);

        // Only bins 0..N/2 are kept, since a real input's upper half mirrors them.
        std::vector<double> power ((size_t) fftSize / 2 + 1);

        for (size_t k = 0; k < power.size(); ++k)
            power[k] = std::norm (bins[k]);

        return power;
    }

    double aWeightingPower (double hz)
    {
        const auto f2 = hz * hz;
        const auto ra = 12194.0 * 12194.0 * f2 * f2
                      / ((f2 + 20.6 * 20.6) * std::sqrt ((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) * (f2 + 12194.0 * 12194.0));
        return ra * ra * std::pow (10.0, 2.0 / 10.0);     // the curve's +2.0 dB puts 1 kHz at 0 dB
    }

    double loudnessDb (const std::vector<double>& response, double sampleRate)
    {
        // At 48 kHz each bin spans about 2.93 Hz, so even 20 Hz lies several bins above DC.
        constexpr int fftSize = 16384;
        const auto power = powerSpectrum (response, fftSize);
        const auto binHz = sampleRate / fftSize;
        double weighted = 0, weights = 0;

        // Starts at bin 1, since DC has no frequency to weight and would divide by zero.
        for (size_t k = 1; k < power.size(); ++k)
        {
            const auto f = (double) k * binHz;

            if (f < 20.0 || f > 20000.0)
                continue;

            // With linear bins, weights falling as 1/f give each octave equal weight, as pink
            // noise has.
            const auto pink = aWeightingPower (f) / f;
            weighted += power[k] * pink;
            weights += pink;
        }

        // Dividing by the summed weights makes a flat unit response read 0 dB; an all-zero
        // response gives minus infinity.
        return 10.0 * std::log10 (weighted / weights);
    }
}

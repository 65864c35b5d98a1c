#pragma once

#include <complex>
#include <vector>

namespace ResGen
{
    // Power spectrum |H(k)|^2 of a response, zero-padded to fftSize (a power of two), bins 0..fftSize/2.
    std::vector<double> powerSpectrum (const std::vector<double>& response, int fftSize);

    // Gain in dB that pink noise, band-limited to 20 Hz..20 kHz, receives from the response:
    // the RMS of pink noise through it, relative to the noise itself.
    double pinkLoudnessDb (const std::vector<double>& response, double sampleRate);
}

#pragma once

#include <complex>
#include <vector>

namespace ResGen
{
    // Power spectrum |H(k)|^2 of a response, zero-padded to fftSize (a power of two), bins 0..fftSize/2.
    std::vector<double> powerSpectrum (const std::vector<double>& response, int fftSize);

    // A-weighting (the standard analogue curve), as a power factor: 1 at 1 kHz.
    double aWeightingPower (double hz);

    // Gain in dB that a guitar-like signal receives from the response, as heard: the RMS of
    // pink noise band-limited to 20 Hz..20 kHz and A-weighted, through the response relative
    // to without it. Plain pink noise lets the lows rule, where MID has the body resonances
    // and SIDE nothing; a played guitar through a pickup carries its loudness higher up.
    double loudnessDb (const std::vector<double>& response, double sampleRate);
}

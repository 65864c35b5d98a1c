// juce::dsp::FFT as this build compiles it: FFTW's real transforms planned for aligned buffers of
// the FFT object, fed from whatever buffer the caller hands over (the convolution's segments
// sit at any 16-byte boundary, the table below also at odd ones).
#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
struct FftCase
{
    int order;
    size_t offsetInFloats;   // where the caller's data starts inside its allocation
};

class RealFft : public ::testing::TestWithParam<FftCase> {};

std::vector<double> randomSignal (int size, int seed)
{
    juce::Random random (seed);
    std::vector<double> signal ((size_t) size);
    for (auto& s : signal)
        s = random.nextDouble() * 2.0 - 1.0;
    return signal;
}

std::complex<double> dftBin (const std::vector<double>& signal, int bin)
{
    const auto size = (int) signal.size();
    std::complex<double> sum;
    for (int n = 0; n < size; ++n)
        sum += signal[(size_t) n] * std::polar (1.0, -juce::MathConstants<double>::twoPi * bin * n / size);
    return sum;
}
}

TEST_P (RealFft, ForwardMatchesTheDftAndInverseGivesTheSignalBack)
{
    const auto [order, offset] = GetParam();
    const auto size = 1 << order;
    juce::dsp::FFT fft (order);

    const auto signal = randomSignal (size, order);
    std::vector<float> storage (offset + 2 * (size_t) size + 8, 0.0f);
    auto* data = storage.data() + offset;
    for (int n = 0; n < size; ++n)
        data[n] = (float) signal[(size_t) n];

    fft.performRealOnlyForwardTransform (data);

    // Every bin, the negative frequencies as the conjugates of the positive ones.
    const auto tolerance = 1.0e-5 * size;
    for (int bin = 0; bin < size; ++bin)
    {
        const auto expected = dftBin (signal, bin);
        EXPECT_NEAR (data[2 * bin], expected.real(), tolerance) << "bin " << bin;
        EXPECT_NEAR (data[2 * bin + 1], expected.imag(), tolerance) << "bin " << bin;
    }
    for (size_t i = 0; i < offset; ++i)
        EXPECT_EQ (storage[i], 0.0f) << "written before the caller's data";

    fft.performRealOnlyInverseTransform (data);

    for (int n = 0; n < size; ++n)
        EXPECT_NEAR (data[n], signal[(size_t) n], 1.0e-5) << "sample " << n;
}

INSTANTIATE_TEST_SUITE_P (AlignedAndNot, RealFft,
                          ::testing::Values (FftCase { 6, 0 }, FftCase { 6, 1 }, FftCase { 9, 0 },
                                             FftCase { 9, 3 }, FftCase { 9, 4 }, FftCase { 12, 5 }));

TEST (RealFftInstances, TwoObjectsOfOneSizeKeepTheirOwnBuffers)
{
    // Each object runs its plans on its own buffers: interleaved use of two gives what each
    // alone gives.
    constexpr int order = 8, size = 1 << order;
    juce::dsp::FFT first (order), second (order);
    const auto a = randomSignal (size, 1), b = randomSignal (size, 2);

    std::vector<float> dataA (2 * size), dataB (2 * size), aloneA (2 * size);
    for (int n = 0; n < size; ++n)
    {
        dataA[(size_t) n] = aloneA[(size_t) n] = (float) a[(size_t) n];
        dataB[(size_t) n] = (float) b[(size_t) n];
    }

    first.performRealOnlyForwardTransform (dataA.data(), true);
    second.performRealOnlyForwardTransform (dataB.data(), true);
    first.performRealOnlyInverseTransform (dataA.data());
    juce::dsp::FFT (order).performRealOnlyForwardTransform (aloneA.data(), true);
    juce::dsp::FFT (order).performRealOnlyInverseTransform (aloneA.data());

    for (int n = 0; n < size; ++n)
        EXPECT_EQ (dataA[(size_t) n], aloneA[(size_t) n]) << "sample " << n;
}

#pragma once

#include <limits>

namespace CA
{
// A faulty plug-in before ours may send NaN or infinity. Recursive states would keep such a
// value for good, so it becomes silence before it reaches any of them. One select per sample,
// which the compiler vectorises; a NaN fails the comparison and is replaced as well.
template <typename Sample>
inline void silenceNonFinite (Sample* samples, int numSamples) noexcept
{
    constexpr auto largest = std::numeric_limits<Sample>::max();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        samples[i] = (x >= -largest && x <= largest) ? x : Sample (0);
    }
}
}

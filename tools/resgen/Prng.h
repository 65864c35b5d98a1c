#pragma once

#include <cstdint>

namespace ResGen
{
    // SplitMix64: a tiny generator of our own, so the same seed gives the same bytes with every
    // standard library (std:: distributions are not specified bit for bit).
    class Prng
    {
    public:
        explicit Prng (std::uint64_t seed) noexcept : state (seed) {}

        std::uint64_t next() noexcept
        {
            std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            return z ^ (z >> 31);
        }

        // Uniform in [0, 1).
        double uniform() noexcept { return (double) (next() >> 11) * (1.0 / 9007199254740992.0); }

        // Uniform in [-1, 1).
        double bipolar() noexcept { return 2.0 * uniform() - 1.0; }

        // Roughly normal, unit variance: the sum of four uniforms is close enough for noise.
        double gaussian() noexcept
        {
            return (uniform() + uniform() + uniform() + uniform() - 2.0) * 1.7320508075688772;
        }

    private:
        std::uint64_t state;
    };

    inline std::uint64_t mixSeed (std::uint64_t a, std::uint64_t b) noexcept
    {
        Prng p (a * 0x100000001b3ull ^ (b + 0x632be59bd9b4e019ull));
        return p.next();
    }
}

#pragma once

#include "engine/dsp/GritShaper.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The Grit curve as the audio thread evaluates it: the same 1024-point table, clamping and
// linear interpolation as juce::dsp::LookupTableTransform initialised by
// initialiseGritShaperLut, with the same float arithmetic, but four samples at a time where
// the processor allows. Results are identical to the framework's table.
class GritShaperLookup
{
public:
    static constexpr int numPoints = 1024;

    GritShaperLookup() noexcept
    {
        for (int i = 0; i < numPoints; ++i)
        {
            const auto x = juce::jlimit (-1.0f, 1.0f, juce::jmap ((float) i, 0.0f, (float) (numPoints - 1), -1.0f, 1.0f));
            table[(size_t) i] = gritShaper (x);
        }

        table[numPoints] = table[numPoints - 1];
    }

    // Clamped to [-1, 1] first; NaN reads as -1.
    float shape (float x) const noexcept
    {
        const auto index = scaler * juce::jmin (1.0f, juce::jmax (-1.0f, x)) + offset;
        const auto i = static_cast<unsigned int> (index);
        const auto f = index - static_cast<float> (i);
        const auto x0 = table[i];
        return x0 + f * (table[i + 1] - x0);
    }

    // v := -shape(-shape(v)) for every sample: the stage's two folding passes.
    void shapeTwiceNegated (float* v, int count) const noexcept
    {
        int i = 0;

       #if JUCE_USE_SIMD && defined (__SSE2__)
        for (; i + 4 <= count; i += 4)
        {
            auto x = _mm_loadu_ps (v + i);
            x = negatedShape (negatedShape (x));
            _mm_storeu_ps (v + i, x);
        }
       #endif

        for (; i < count; ++i)
            v[i] = -shape (-shape (v[i]));
    }

private:
   #if JUCE_USE_SIMD && defined (__SSE2__)
    __m128 negatedShape (__m128 x) const noexcept
    {
        // max/min return their second operand for NaN, as jmax(-1, x) and jmin(1, x) do.
        const auto clamped = _mm_min_ps (_mm_max_ps (x, _mm_set1_ps (-1.0f)), _mm_set1_ps (1.0f));
        const auto index = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (scaler), clamped), _mm_set1_ps (offset));
        const auto whole = _mm_cvttps_epi32 (index);
        const auto f = _mm_sub_ps (index, _mm_cvtepi32_ps (whole));

        alignas (16) int at[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (at), whole);
        const auto x0 = _mm_setr_ps (table[(size_t) at[0]], table[(size_t) at[1]], table[(size_t) at[2]], table[(size_t) at[3]]);
        const auto x1 = _mm_setr_ps (table[(size_t) at[0] + 1], table[(size_t) at[1] + 1], table[(size_t) at[2] + 1], table[(size_t) at[3] + 1]);
        const auto y = _mm_add_ps (x0, _mm_mul_ps (f, _mm_sub_ps (x1, x0)));
        return _mm_xor_ps (y, _mm_set1_ps (-0.0f));
    }
   #endif

    // As the framework computes them for the range [-1, 1].
    static constexpr float scaler = (float) (numPoints - 1) / (1.0f - -1.0f);
    static constexpr float offset = -(-1.0f) * scaler;

    std::array<float, numPoints + 1> table {};
};

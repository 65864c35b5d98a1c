#pragma once

#include "engine/dsp/TinyValueFlush.h"

#include <juce_dsp/juce_dsp.h>

namespace CA
{
// The two channels of an interleaved stereo frame as one pair of doubles, so a recursive
// filter runs both channels with one instruction per step where the processor allows. Every
// operation is the scalar one lane by lane (no fused multiply-add), so results are identical
// to the per-channel code.
struct StereoPair
{
#if JUCE_USE_SIMD && defined (__SSE2__)
    __m128d v;

    static StereoPair of (double s) noexcept                     { return { _mm_set1_pd (s) }; }
    static StereoPair load (const float* frame) noexcept
    {
        return { _mm_cvtps_pd (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (frame)))) };
    }
    static StereoPair load (const double* values) noexcept       { return { _mm_loadu_pd (values) }; }

    void store (float* frame) const noexcept
    {
        _mm_store_sd (reinterpret_cast<double*> (frame), _mm_castps_pd (_mm_cvtpd_ps (v)));
    }
    void store (double* values) const noexcept                   { _mm_storeu_pd (values, v); }

    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }

    // As flushTiny: |x| < 1e-15 becomes +0, NaN stays.
    StereoPair flushedTiny() const noexcept
    {
        const auto tiny = _mm_set1_pd (1.0e-15);
        const auto magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), v);
        return { _mm_andnot_pd (_mm_cmplt_pd (magnitude, tiny), v) };
    }
#else
    double v[2];

    static StereoPair of (double s) noexcept                     { return { { s, s } }; }
    static StereoPair load (const float* frame) noexcept         { return { { (double) frame[0], (double) frame[1] } }; }
    static StereoPair load (const double* values) noexcept       { return { { values[0], values[1] } }; }
    void store (float* frame) const noexcept                     { frame[0] = (float) v[0]; frame[1] = (float) v[1]; }
    void store (double* values) const noexcept                   { values[0] = v[0]; values[1] = v[1]; }

    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1] } }; }
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept { return { { a.v[0] - b.v[0], a.v[1] - b.v[1] } }; }
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1] } }; }

    StereoPair flushedTiny() const noexcept                      { return { { flushTiny (v[0]), flushTiny (v[1]) } }; }
#endif
};
}

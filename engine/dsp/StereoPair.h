#pragma once

#include "engine/dsp/TinyValueFlush.h"

#include <juce_dsp/juce_dsp.h>

namespace CA
{
// The two channels of an interleaved stereo frame as one pair, so a recursive filter runs both
// channels with one instruction per step where the processor allows. Every operation is the
// scalar one lane by lane (no fused multiply-add, negation flips the sign bit, flushing as
// flushTiny), so results are identical to the per-channel code. Frames are float; the pair
// computes in `Value` (float or double).
template <typename Value>
struct StereoPair
{
    Value v[2];

    static StereoPair of (Value s) noexcept                      { return { { s, s } }; }
    static StereoPair of (Value left, Value right) noexcept      { return { { left, right } }; }
    Value left() const noexcept                                  { return v[0]; }
    Value right() const noexcept                                 { return v[1]; }
    static StereoPair load (const float* frame) noexcept         { return { { (Value) frame[0], (Value) frame[1] } }; }
    static StereoPair loadValues (const Value* values) noexcept  { return { { values[0], values[1] } }; }
    void store (float* frame) const noexcept                     { frame[0] = (float) v[0]; frame[1] = (float) v[1]; }
    void storeValues (Value* values) const noexcept              { values[0] = v[0]; values[1] = v[1]; }

    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1] } }; }
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept { return { { a.v[0] - b.v[0], a.v[1] - b.v[1] } }; }
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1] } }; }
    friend StereoPair operator- (StereoPair a) noexcept               { return { { -a.v[0], -a.v[1] } }; }

    StereoPair flushedTiny() const noexcept                      { return { { flushTiny (v[0]), flushTiny (v[1]) } }; }
};

#if JUCE_USE_SIMD && defined (__SSE2__)
// Two floats in the low half of a register; the upper lanes carry zeros along unused. A frame
// is moved as one 64-bit integer, which needs no alignment beyond the floats'.
template <>
struct StereoPair<float>
{
    __m128 v;

    static StereoPair of (float s) noexcept                      { return { _mm_set1_ps (s) }; }
    static StereoPair of (float left, float right) noexcept      { return { _mm_setr_ps (left, right, 0.0f, 0.0f) }; }
    float left() const noexcept                                  { return _mm_cvtss_f32 (v); }
    float right() const noexcept                                 { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, 1)); }
    static StereoPair load (const float* frame) noexcept
    {
        return { _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (frame))) };
    }
    static StereoPair loadValues (const float* values) noexcept  { return load (values); }

    void store (float* frame) const noexcept                     { _mm_storel_epi64 (reinterpret_cast<__m128i*> (frame), _mm_castps_si128 (v)); }
    void storeValues (float* values) const noexcept              { store (values); }

    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend StereoPair operator- (StereoPair a) noexcept               { return { _mm_xor_ps (a.v, _mm_set1_ps (-0.0f)) }; }

    StereoPair flushedTiny() const noexcept
    {
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), v);
        return { _mm_andnot_ps (_mm_cmplt_ps (magnitude, _mm_set1_ps (1.0e-15f)), v) };
    }
};

template <>
struct StereoPair<double>
{
    __m128d v;

    static StereoPair of (double s) noexcept                     { return { _mm_set1_pd (s) }; }
    static StereoPair of (double left, double right) noexcept    { return { _mm_setr_pd (left, right) }; }
    double left() const noexcept                                 { return _mm_cvtsd_f64 (v); }
    double right() const noexcept                                { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
    static StereoPair load (const float* frame) noexcept
    {
        return { _mm_cvtps_pd (StereoPair<float>::load (frame).v) };
    }
    static StereoPair loadValues (const double* values) noexcept { return { _mm_loadu_pd (values) }; }

    void store (float* frame) const noexcept
    {
        StereoPair<float> { _mm_cvtpd_ps (v) }.store (frame);
    }
    void storeValues (double* values) const noexcept             { _mm_storeu_pd (values, v); }

    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
    friend StereoPair operator- (StereoPair a) noexcept               { return { _mm_xor_pd (a.v, _mm_set1_pd (-0.0)) }; }

    // |x| < 1e-15 becomes +0; NaN stays.
    StereoPair flushedTiny() const noexcept
    {
        const auto magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), v);
        return { _mm_andnot_pd (_mm_cmplt_pd (magnitude, _mm_set1_pd (1.0e-15)), v) };
    }
};
#endif
}

#pragma once

#include "engine/dsp/FilterDesigns.h"
#include "engine/dsp/InterleavedIirFilter.h"

#include <array>
#include <cmath>

// The eleven fixed voicing filters, designed once per sample rate:
// 0-3 band-limit the chorus copy, 4 feeds the Grit shaper, 5-8 voice the shaped signal,
// 9-10 colour the reverb's wet path.
enum class VoicingFilterKind
{
    firstOrder,
    biquad
};

struct VoicingFilterDesign
{
    CA::CoeffIIR<float>::Ptr coefficients;
    VoicingFilterKind kind;
};

inline constexpr int numVoicingFilters = 11;

inline std::array<VoicingFilterDesign, numVoicingFilters> designVoicingFilters (double sampleRate)
{
    using C = CA::CoeffIIR<float>;
    const float q0 = std::sqrt (2.0f) / 2.0f;
    const auto db = [] (double tenths) { return static_cast<float> (std::pow (10.0, tenths)); };
    const auto biquad = VoicingFilterKind::biquad;
    const auto firstOrder = VoicingFilterKind::firstOrder;

    return { {
        { C::makeHighPass2 (sampleRate, 390.0f, q0, 1.0f), biquad },
        { C::makeLowPass2 (sampleRate, 3400.0f, q0, 1.0f), biquad },
        { C::makeLowPass2 (sampleRate, 3400.0f, q0, db (0.1)), biquad },
        { C::makeBell (sampleRate, 1541.0f, 1.0f, db (-0.5)), biquad },
        { C::makeHighPass1 (sampleRate, 460.0f, db (-0.5)), firstOrder },
        { C::makeLowShelf1 (sampleRate, 40.0f, db (0.65)), firstOrder },
        { C::makeBell (sampleRate, 1462.0f, 0.84f, db (-0.49)), biquad },
        { C::makeLowPass2 (sampleRate, 6900.0f, q0, 1.0f), biquad },
        { C::makeLowPass2 (sampleRate, 6900.0f, q0, db (-0.9)), biquad },
        { C::makeHighShelf1 (sampleRate, 8173.0f, db (0.28)), firstOrder },
        { C::makeBell (sampleRate, 946.0f, 0.75f, db (-0.315)), biquad },
    } };
}

// Runs a voicing filter the way its design is meant to be processed.
template <typename Sample, int Channels>
inline void processVoicingFilter (InterleavedIirFilter<Sample, Channels>& filter, VoicingFilterKind kind,
                                  CA::InterleavedView<Sample, Channels> block) noexcept
{
    if (kind == VoicingFilterKind::firstOrder)
        filter.processFirstOrderInterleaved (block);
    else
        filter.processBiquadInterleaved (block);
}

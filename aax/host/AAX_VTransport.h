/*
 * Declares the transport interface and its host-backed implementation, which keeps one queried
 * pointer per interface version and cannot be copied. Every query writes through its out pointers
 * and returns a result code. Whether a call can succeed depends on the version it needs.
 */
#pragma once
// The host transport: tempo, meter, play state, positions, loop and time code. Ticks count
// 960000 per quarter note.
#include "aax/module/AAX.h"

class AAX_ITransport
{
public:
    virtual ~AAX_ITransport() = default;
    // This call and the next nine need version 1 and return AAX_ERROR_NULL_OBJECT without it.
    virtual AAX_Result QueryTempo (double* beatsPerMinute) const = 0;
    virtual AAX_Result QueryMeter (int32_t* numerator, int32_t* denominator) const = 0;
    virtual AAX_Result QueryIsPlaying (AAX_CFlag* isPlaying) const = 0;
    // Example: at 120 beats per minute a quarter note lasts half a second, so the tick position
    // advances by 1920000 ticks for each second of playback.
    virtual AAX_Result QueryTickPosition (int64_t* ticks) const = 0;
    virtual AAX_Result QueryLoop (AAX_CFlag* looping, int64_t* loopStartTicks, int64_t* loopEndTicks) const = 0;
    virtual AAX_Result QuerySamplePosition (int64_t* samples) const = 0;
    // Takes the sample position to convert, whereas QueryTickPosition takes none.
    virtual AAX_Result QueryTickPositionAtSample (int64_t* ticks, int64_t samplePosition) const = 0;
    virtual AAX_Result QueryBarBeatPosition (int32_t* bars, int32_t* beats, int64_t* displayTicks, int64_t samplePosition) const = 0;
    virtual AAX_Result Op9 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const = 0;
    virtual AAX_Result Op10 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const = 0;
    // This call and the next three need version 2 and return AAX_ERROR_UNIMPLEMENTED without it.
    virtual AAX_Result QuerySelectionStart (int64_t* samples) const = 0;
    virtual AAX_Result QueryTimeCode (int32_t* frameRate, int32_t* offset) const = 0;
    virtual AAX_Result Op13 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const = 0;
    virtual AAX_Result Op14 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const = 0;
    // Needs version 3; the offset here is 64-bit, where QueryTimeCode gives 32 bits.
    virtual AAX_Result QueryTimeCode64 (int32_t* frameRate, int64_t* offset) const = 0;
    // Op16 and Op17 need version 6, the interface that does not extend the others.
    virtual AAX_Result Op16 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const = 0;
    virtual AAX_Result Op17 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const = 0;
    // Op18 needs version 4 and Op19 needs version 5; a host may offer either one without the
    // other.
    virtual AAX_Result Op18 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const = 0;
    virtual AAX_Result Op19 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const = 0;
};

class AAX_VTransport : public AAX_ITransport
{
public:
    explicit AAX_VTransport (IACFUnknown* hostObject);
    ~AAX_VTransport() override;

    AAX_Result QueryTempo (double* beatsPerMinute) const override;
    AAX_Result QueryMeter (int32_t* numerator, int32_t* denominator) const override;
    AAX_Result QueryIsPlaying (AAX_CFlag* isPlaying) const override;
    AAX_Result QueryTickPosition (int64_t* ticks) const override;
    AAX_Result QueryLoop (AAX_CFlag* looping, int64_t* loopStartTicks, int64_t* loopEndTicks) const override;
    AAX_Result QuerySamplePosition (int64_t* samples) const override;
    AAX_Result QueryTickPositionAtSample (int64_t* ticks, int64_t samplePosition) const override;
    AAX_Result QueryBarBeatPosition (int32_t* bars, int32_t* beats, int64_t* displayTicks, int64_t samplePosition) const override;
    AAX_Result Op9 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const override;
    AAX_Result Op10 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const override;
    AAX_Result QuerySelectionStart (int64_t* samples) const override;
    AAX_Result QueryTimeCode (int32_t* frameRate, int32_t* offset) const override;
    AAX_Result Op13 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const override;
    AAX_Result Op14 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const override;
    AAX_Result QueryTimeCode64 (int32_t* frameRate, int64_t* offset) const override;
    AAX_Result Op16 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const override;
    AAX_Result Op17 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const override;
    AAX_Result Op18 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const override;
    AAX_Result Op19 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const override;

    // Indexed 0 to 5 for versions 1 to 6; the constructor queries each entry, in this order, from
    // the same host object.
    static const acfIID IID_Versions[6];

private:
    IACFUnknown* versions[6] = {};   // 1..5 extend each other; 6 stands alone

    AAX_VTransport (const AAX_VTransport&) = delete;
    AAX_VTransport& operator= (const AAX_VTransport&) = delete;
};

/*
 * Queries all six transport interface versions from one host object at construction and forwards
 * each call to the version that defines it, at a fixed host position. Versions 1 to 5 number their
 * positions in one run, from 3 to 19, while version 6 starts again at 3. A missing interface gives
 * AAX_ERROR_NULL_OBJECT for version-1 calls and AAX_ERROR_UNIMPLEMENTED for every other version,
 * so callers can tell the two cases apart by the result.
 */
#include "aax/host/AAX_VTransport.h"
#include "aax/common/AAX_Errors.h"
#include "aax/host/AAX_HostForwarding.h"

const acfIID AAX_VTransport::IID_Versions[6] = {
    AAX::MakeIID ("5CEE4EF4-6337-4359-B63B-FE58DC36543A"), AAX::MakeIID ("203CBD9F-982C-4FE6-A827-07480257AEC3"),
    AAX::MakeIID ("AF79E815-ECFE-1FB4-8A2E-24AB0EC08EF0"), AAX::MakeIID ("CAD3748B-5F34-4A1D-B59E-126ECFB01177"),
    AAX::MakeIID ("E8B5E908-F8F6-44BA-AC92-1D8EE1D44B58"), AAX::MakeIID ("CE6DDB20-1B7C-4559-9EE8-D7698645A143"),
};

AAX_VTransport::AAX_VTransport (IACFUnknown* hostObject)
{
    // Each version is queried on its own, so a host may supply version 4 without version 3; each
    // call checks only its own slot.
    for (int i = 0; i < 6; ++i)
        versions[i] = AAX::QueryHostInterface (hostObject, IID_Versions[i]);
}

AAX_VTransport::~AAX_VTransport()
{
    // Released newest first, the reverse of the query order.
    for (int i = 5; i >= 0; --i)
        AAX::releaseHostInterface (versions[i]);
}

using AAX::ForwardOr;
// Maps the 1-based version number to its array slot: AAX_V (6) is versions[5].
#define AAX_V(n) versions[(n) - 1]
// Example: QueryTempo on a host lacking version 1 returns AAX_ERROR_NULL_OBJECT, and
// QueryTimeCode64 on a host with only versions 1 and 2 returns AAX_ERROR_UNIMPLEMENTED.
#define AAX_MISSING(n) ((n) == 1 ? AAX_Result (AAX_ERROR_NULL_OBJECT) : AAX_Result (AAX_ERROR_UNIMPLEMENTED))
// Expands to the whole return statement; the first ForwardOr argument is the result used when the
// interface is missing.
#define AAX_TRANSPORT_OP(version, position, ...) return ForwardOr (AAX_MISSING (version), AAX_V (version), position, __VA_ARGS__)

AAX_Result AAX_VTransport::QueryTempo (double* bpm) const { AAX_TRANSPORT_OP (1, 3, bpm); }
AAX_Result AAX_VTransport::QueryMeter (int32_t* numerator, int32_t* denominator) const { AAX_TRANSPORT_OP (1, 4, numerator, denominator); }
AAX_Result AAX_VTransport::QueryIsPlaying (AAX_CFlag* isPlaying) const { AAX_TRANSPORT_OP (1, 5, isPlaying); }
AAX_Result AAX_VTransport::QueryTickPosition (int64_t* ticks) const { AAX_TRANSPORT_OP (1, 6, ticks); }
AAX_Result AAX_VTransport::QueryLoop (AAX_CFlag* looping, int64_t* start, int64_t* end) const { AAX_TRANSPORT_OP (1, 7, looping, start, end); }
AAX_Result AAX_VTransport::QuerySamplePosition (int64_t* samples) const { AAX_TRANSPORT_OP (1, 8, samples); }
AAX_Result AAX_VTransport::QueryTickPositionAtSample (int64_t* ticks, int64_t sample) const { AAX_TRANSPORT_OP (1, 9, ticks, sample); }
AAX_Result AAX_VTransport::QueryBarBeatPosition (int32_t* bars, int32_t* beats, int64_t* displayTicks, int64_t sample) const { AAX_TRANSPORT_OP (1, 10, bars, beats, displayTicks, sample); }
AAX_Result AAX_VTransport::Op9 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const { AAX_TRANSPORT_OP (1, 11, a, b, c, d); }
AAX_Result AAX_VTransport::Op10 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const { AAX_TRANSPORT_OP (1, 12, a, b, c, d); }
AAX_Result AAX_VTransport::QuerySelectionStart (int64_t* samples) const { AAX_TRANSPORT_OP (2, 13, samples); }
AAX_Result AAX_VTransport::QueryTimeCode (int32_t* frameRate, int32_t* offset) const { AAX_TRANSPORT_OP (2, 14, frameRate, offset); }
AAX_Result AAX_VTransport::Op13 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const { AAX_TRANSPORT_OP (2, 15, a, b, c, d); }
AAX_Result AAX_VTransport::Op14 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const { AAX_TRANSPORT_OP (2, 16, a, b, c, d); }
AAX_Result AAX_VTransport::QueryTimeCode64 (int32_t* frameRate, int64_t* offset) const { AAX_TRANSPORT_OP (3, 17, frameRate, offset); }
// Version 6 stands apart, so its first call uses position 3, the same position as version 1's
// QueryTempo.
AAX_Result AAX_VTransport::Op16 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const { AAX_TRANSPORT_OP (6, 3, a, b, c, d); }
AAX_Result AAX_VTransport::Op17 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const { AAX_TRANSPORT_OP (6, 4, a, b, c, d); }
AAX_Result AAX_VTransport::Op18 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const { AAX_TRANSPORT_OP (4, 18, a, b, c, d); }
AAX_Result AAX_VTransport::Op19 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const { AAX_TRANSPORT_OP (5, 19, a, b, c, d); }

/*
 * Adapts the host's view container to AAX_IViewContainer. The constructor queries up to three host
 * interfaces once. After that, each operation forwards to one of them at a fixed table position,
 * passing its arguments unchanged. Positions start at 3 because 0..2 hold the unknown's own three
 * operations.
 */
#include "aax/host/AAX_VViewContainer.h"
#include "aax/common/AAX_Errors.h"
#include "aax/host/AAX_HostForwarding.h"

const acfIID AAX_VViewContainer::IID_V1 = AAX::MakeIID ("22DA0BBC-D550-4D5E-8CC6-734483B8837F");
const acfIID AAX_VViewContainer::IID_V2 = AAX::MakeIID ("9143A0BE-7A79-4D02-AE25-AADBA76A50B2");
const acfIID AAX_VViewContainer::IID_V3 = AAX::MakeIID ("07CDA0FD-BE98-4DD7-92E0-023757DF2E01");

// Each ID is queried separately. Any of the three pointers is null when the host object is null or
// does not answer that ID, so the forwarding calls must cope with a missing interface.
AAX_VViewContainer::AAX_VViewContainer (IACFUnknown* hostObject)
    : v1 (AAX::QueryHostInterface (hostObject, IID_V1)),
      v2 (AAX::QueryHostInterface (hostObject, IID_V2)),
      v3 (AAX::QueryHostInterface (hostObject, IID_V3))
{
}

AAX_VViewContainer::~AAX_VViewContainer()
{
    v3 = v2 = v1 = nullptr;
}

using AAX::ForwardOr;
constexpr AAX_Result unimplemented = AAX_ERROR_UNIMPLEMENTED;

// Each call passes a fallback value, the interface and the table position. QueryType passes 0 as
// its fallback, not AAX_ViewContainerType::NativeWindow (3).
int32_t AAX_VViewContainer::QueryType() { return ForwardOr (int32_t (0), v1, 3); }
void* AAX_VViewContainer::QueryNativeHandle() { return ForwardOr (static_cast<void*> (nullptr), v1, 4); }
AAX_Result AAX_VViewContainer::QueryModifiers (uint32_t* modifiers) { return ForwardOr (unimplemented, v1, 5, modifiers); }
// Unlike the other result-returning operations, this one passes 0 (success) as its fallback
// instead of AAX_ERROR_UNIMPLEMENTED.
AAX_Result AAX_VViewContainer::RequestViewSize (const AAX_ViewSize* size) { return ForwardOr (AAX_Result (0), v1, 6, size); }
AAX_Result AAX_VViewContainer::Op5 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (unimplemented, v1, 7, a, b, c, d); }
AAX_Result AAX_VViewContainer::Op6 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (unimplemented, v1, 8, a, b, c, d); }
AAX_Result AAX_VViewContainer::Op7 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (unimplemented, v1, 9, a, b, c, d); }
// Op8 and Op9 use the third interface at positions 13 and 14, while Op10 to Op12 use the second at
// 10 to 12, so the Op numbers do not follow table order.
AAX_Result AAX_VViewContainer::Op8 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (unimplemented, v3, 13, a, b, c, d); }
AAX_Result AAX_VViewContainer::Op9 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (unimplemented, v3, 14, a, b, c, d); }
AAX_Result AAX_VViewContainer::Op10 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (unimplemented, v2, 10, a, b, c, d); }
AAX_Result AAX_VViewContainer::Op11 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (unimplemented, v2, 11, a, b, c, d); }
AAX_Result AAX_VViewContainer::Op12 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (unimplemented, v2, 12, a, b, c, d); }

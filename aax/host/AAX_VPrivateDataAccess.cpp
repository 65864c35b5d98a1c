/*
 * Wraps the host's private-data access interface, queried once at construction, and forwards Op1
 * and Op2 to host positions 3 and 4 with their four arguments. Without the interface, both return
 * AAX_ERROR_NULL_OBJECT and do not call the host.
 */
#include "aax/host/AAX_VPrivateDataAccess.h"
#include "aax/common/AAX_Errors.h"
#include "aax/host/AAX_HostForwarding.h"

const acfIID AAX_VPrivateDataAccess::IID_PrivateDataAccess = AAX::MakeIID ("9D5E6E3F-52DE-5EFD-2218-DF1FE3E83F4C");

AAX_VPrivateDataAccess::AAX_VPrivateDataAccess (IACFUnknown* hostObject)
    : access (AAX::QueryHostInterface (hostObject, IID_PrivateDataAccess))
{
}

AAX_Result AAX_VPrivateDataAccess::Op1 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return AAX::ForwardOr (AAX_Result (AAX_ERROR_NULL_OBJECT), access, 3, a, b, c, d); }
AAX_Result AAX_VPrivateDataAccess::Op2 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return AAX::ForwardOr (AAX_Result (AAX_ERROR_NULL_OBJECT), access, 4, a, b, c, d); }

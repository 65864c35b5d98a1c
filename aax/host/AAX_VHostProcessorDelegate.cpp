/*
 * Forwards four operations to whichever of the host's three processor-delegate interface versions
 * the constructor found. Op1 and Op2 need only version 1; without it they return
 * AAX_ERROR_NULL_OBJECT and 0. Op3 needs version 2 and Op4 needs version 3, and each returns
 * AAX_ERROR_UNIMPLEMENTED when its version is missing.
 */
#include "aax/host/AAX_VHostProcessorDelegate.h"
#include "aax/common/AAX_Errors.h"
#include "aax/host/AAX_HostForwarding.h"

const acfIID AAX_VHostProcessorDelegate::IID_V1 = AAX::MakeIID ("9D4E3D3D-43DC-5EDA-8227-E2F2F8D56E8E");
const acfIID AAX_VHostProcessorDelegate::IID_V2 = AAX::MakeIID ("FB6DE2C9-29D0-4683-B348-C778F4CD625B");
const acfIID AAX_VHostProcessorDelegate::IID_V3 = AAX::MakeIID ("5DFEF2B3-7027-46B5-AE3A-2794C6E0A8A0");

AAX_VHostProcessorDelegate::AAX_VHostProcessorDelegate (IACFUnknown* hostObject)
{
    // Example: a host with version 3 gets a single query, and v1, v2 and v3 all hold the same
    // pointer with three references; a host with only version 1 leaves v2 and v3 null.
    if ((v3 = AAX::QueryHostInterface (hostObject, IID_V3)) != nullptr)
    {
        v2 = v3; v2->AddRef();
        v1 = v3; v1->AddRef();
    }
    else if ((v2 = AAX::QueryHostInterface (hostObject, IID_V2)) != nullptr)
    {
        v1 = v2; v1->AddRef();
    }
    else
    {
        v1 = AAX::QueryHostInterface (hostObject, IID_V1);
    }
}

AAX_VHostProcessorDelegate::~AAX_VHostProcessorDelegate()
{
    AAX::releaseHostInterface (v3);
    AAX::releaseHostInterface (v2);
    AAX::releaseHostInterface (v1);
}

using AAX::ForwardOr;

AAX_Result AAX_VHostProcessorDelegate::Op1 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (AAX_Result (AAX_ERROR_NULL_OBJECT), v1, 3, a, b, c, d); }
int32_t AAX_VHostProcessorDelegate::Op2 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (int32_t (0), v1, 4, a, b, c, d); }
AAX_Result AAX_VHostProcessorDelegate::Op3 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (AAX_Result (AAX_ERROR_UNIMPLEMENTED), v2, 5, a, b, c, d); }
AAX_Result AAX_VHostProcessorDelegate::Op4 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (AAX_Result (AAX_ERROR_UNIMPLEMENTED), v3, 6, a, b, c, d); }

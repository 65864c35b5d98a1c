/*
 * Forwards numbered page-table operations to one of two host interfaces queried at construction.
 * Operation 0 or 18 selects no interface and returns AAX_ERROR_UNIMPLEMENTED, as does operation 5
 * on a host without version 1. The two versions are queried independently, so a host with version
 * 2 alone still serves operations 10 to 17.
 */
#include "aax/host/AAX_VPageTable.h"
#include "aax/common/AAX_Errors.h"

const acfIID AAX_VPageTable::IID_V1 = AAX::MakeIID ("33C9E5BE-1CE3-4085-91A7-09D6F8EE4B64");
const acfIID AAX_VPageTable::IID_V2 = AAX::MakeIID ("D0F25D1B-9C5B-4D2E-8F1F-45BC934732F7");

AAX_VPageTable::AAX_VPageTable (IACFUnknown* hostObject)
    : v1 (AAX::QueryHostInterface (hostObject, IID_V1)), v2 (AAX::QueryHostInterface (hostObject, IID_V2))
{
}

AAX_VPageTable::~AAX_VPageTable()
{
    AAX::releaseHostInterface (v2);
    AAX::releaseHostInterface (v1);
}

AAX_Result AAX_VPageTable::Op (int operation, AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d)
{
    IACFUnknown* target = operation >= 1 && operation <= 9 ? v1 : operation >= 10 && operation <= 17 ? v2 : nullptr;
    if (target == nullptr)
        return AAX_ERROR_UNIMPLEMENTED;
    return AAX::CallHost<AAX_Result> (target, operation + 2, a, b, c, d);
}

/*
 * Obtains the host's service object through its component factory, creating each of three
 * interface versions separately. Calls are routed by version: assertion reports go to version 3,
 * trace messages to version 1 and Op3 to version 2. A missing version 1 or 3 gives
 * AAX_ERROR_NULL_OBJECT, and a missing version 2 gives AAX_ERROR_UNIMPLEMENTED. sHostServices
 * holds the instance and starts null.
 */
#include "aax/host/AAX_VHostServices.h"
#include "aax/common/AAX_Errors.h"
#include "aax/host/AAX_HostObjects.h"

// Null until it is set, so any code that reports through it must check it first.
AAX_VHostServices* sHostServices = nullptr;

const acfIID AAX_VHostServices::IID_V1 = AAX::MakeIID ("96D42C2D-EBBC-41EF-B0AB-9991A0ED0CCA");
const acfIID AAX_VHostServices::IID_V2 = AAX::MakeIID ("A207EE9E-B442-11E4-A71E-12E3F512A338");
const acfIID AAX_VHostServices::IID_V3 = AAX::MakeIID ("12BEA399-9A4F-4353-8098-3916FA71898D");
const acfIID AAX_VHostServices::CLSID_HostServices = AAX::MakeIID ("88882C2D-EBBC-42EF-C0AB-8981B0BD0CCA");

AAX_VHostServices::AAX_VHostServices (IACFUnknown* hostUnknown)
{
    IACFUnknown* factory = AAX::QueryHostInterface (hostUnknown, AAX::IID_ComponentFactory);
    // Without a factory every version stays null, so every call returns its missing-interface
    // error.
    if (factory == nullptr)
        return;
    // Each version is created on its own (the others are not queried from the first).
    if (AAX::CreateWithFactory (factory, CLSID_HostServices, IID_V1, &v1) != 0) AAX::releaseHostInterface (v1);
    if (AAX::CreateWithFactory (factory, CLSID_HostServices, IID_V2, &v2) != 0) AAX::releaseHostInterface (v2);
    if (AAX::CreateWithFactory (factory, CLSID_HostServices, IID_V3, &v3) != 0) AAX::releaseHostInterface (v3);
    // The factory reference is needed only during construction.
    factory->Release();
}

AAX_VHostServices::~AAX_VHostServices()
{
    AAX::releaseHostInterface (v3);
    AAX::releaseHostInterface (v2);
    AAX::releaseHostInterface (v1);
}

AAX_Result AAX_VHostServices::ReportAssertionFailure (const char* file, int32_t line, const char* condition, int32_t flags)
{
    if (v3 == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return AAX::CallHost<AAX_Result> (v3, 6, file, line, condition, flags);
}

AAX_Result AAX_VHostServices::TraceMessage (int32_t priority, const char* text)
{
    if (v1 == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return AAX::CallHost<AAX_Result> (v1, 4, priority, text);
}

AAX_Result AAX_VHostServices::Op3 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d)
{
    if (v2 == nullptr)
        return AAX_ERROR_UNIMPLEMENTED;
    return AAX::CallHost<AAX_Result> (v2, 5, a, b, c, d);
}

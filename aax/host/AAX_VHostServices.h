/*
 * Declares the host-services interface and its implementation, which holds up to three host
 * interface versions and cannot be copied.
 */
#pragma once
// The host's service object: traces and assertion reports. One per loaded module, between the
// module's start-up and shut-down (sHostServices).
#include "aax/module/AAX.h"

class AAX_IHostServices
{
public:
    virtual ~AAX_IHostServices() = default;
    // Reaches the host only when it provides version 3; older hosts get AAX_ERROR_NULL_OBJECT.
    virtual AAX_Result ReportAssertionFailure (const char* file, int32_t line, const char* condition, int32_t flags) = 0;
    // Needs version 1 and returns AAX_ERROR_NULL_OBJECT without it.
    virtual AAX_Result TraceMessage (int32_t priority, const char* text) = 0;
    virtual AAX_Result Op3 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
};

class AAX_VHostServices : public AAX_IHostServices
{
public:
    explicit AAX_VHostServices (IACFUnknown* hostUnknown);
    ~AAX_VHostServices() override;

    AAX_Result ReportAssertionFailure (const char* file, int32_t line, const char* condition, int32_t flags) override;
    AAX_Result TraceMessage (int32_t priority, const char* text) override;
    AAX_Result Op3 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;

    static const acfIID IID_V1, IID_V2, IID_V3, CLSID_HostServices;

private:
    IACFUnknown* v1 = nullptr;
    IACFUnknown* v2 = nullptr;
    IACFUnknown* v3 = nullptr;

    AAX_VHostServices (const AAX_VHostServices&) = delete;
    AAX_VHostServices& operator= (const AAX_VHostServices&) = delete;
};

// Defined in the matching source file with a null initial value.
extern AAX_VHostServices* sHostServices;

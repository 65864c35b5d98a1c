#pragma once
// The host's delegate of a host-processor object.
#include "aax/module/AAX.h"

class AAX_IHostProcessorDelegate
{
public:
    virtual ~AAX_IHostProcessorDelegate() = default;
    virtual AAX_Result Op1 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual int32_t Op2 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;   // a value; 0 without the host
    virtual AAX_Result Op3 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op4 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
};

class AAX_VHostProcessorDelegate : public AAX_IHostProcessorDelegate
{
public:
    // Filled newest first; older fields then point at the newest interface, each with its own reference.
    explicit AAX_VHostProcessorDelegate (IACFUnknown* hostObject);
    ~AAX_VHostProcessorDelegate() override;

    AAX_Result Op1 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    int32_t Op2 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op3 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op4 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;

    static const acfIID IID_V1, IID_V2, IID_V3;

private:
    IACFUnknown* v1 = nullptr;
    IACFUnknown* v2 = nullptr;
    IACFUnknown* v3 = nullptr;

    AAX_VHostProcessorDelegate (const AAX_VHostProcessorDelegate&) = delete;
    AAX_VHostProcessorDelegate& operator= (const AAX_VHostProcessorDelegate&) = delete;
};

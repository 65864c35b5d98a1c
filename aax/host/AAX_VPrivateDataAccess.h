#pragma once
// The host's private-data access object, handed to the direct-data base for one call.
#include "aax/module/AAX.h"

class AAX_IPrivateDataAccess
{
public:
    virtual ~AAX_IPrivateDataAccess() = default;
    virtual AAX_Result Op1 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op2 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
};

class AAX_VPrivateDataAccess : public AAX_IPrivateDataAccess
{
public:
    explicit AAX_VPrivateDataAccess (IACFUnknown* hostObject);
    // Never releases its pointer: its one user builds it for the span of one host call.
    ~AAX_VPrivateDataAccess() override = default;

    AAX_Result Op1 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op2 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;

    static const acfIID IID_PrivateDataAccess;

private:
    IACFUnknown* access = nullptr;
};

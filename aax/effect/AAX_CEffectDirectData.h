/*
 * Declares the direct-data interface in three layers: the first has host set-up, release and
 * private-data access, the second adds an opaque hook, and the third adds nothing. It also
 * declares the class that implements them on top of CACFUnknown. Initialize sets up the controller
 * and effect parameters and then calls InitDirectData, and AccessPrivateData passes a wrapper to
 * ReadPrivateData.
 */
#pragma once
// The base of a direct-data object: hands the host's private-data access to a derived hook.
// The product registers none; the class belongs to the library as shipped.
#include "aax/effect/AAX_EffectParametersReference.h"
#include "aax/host/AAX_VController.h"
#include "aax/host/AAX_VPrivateDataAccess.h"
#include "aax/module/CACFUnknown.h"

class AAX_IACFEffectDirectData : public IACFUnknown
{
public:
    virtual AAX_Result Initialize (IACFUnknown* hostObject) = 0;
    virtual AAX_Result ReleaseHostObjects() = 0;
    virtual AAX_Result AccessPrivateData (IACFUnknown* privateDataAccess) = 0;
};

class AAX_IACFEffectDirectData_V2 : public AAX_IACFEffectDirectData
{
public:
    virtual AAX_Result DirectDataHookA (AAX_Opaque a, AAX_Opaque b) = 0;
};

class AAX_IEffectDirectData : public AAX_IACFEffectDirectData_V2
{
};

class AAX_CEffectDirectData : public AAX_IEffectDirectData, public CACFUnknown
{
public:
    AAX_CEffectDirectData() = default;
    ~AAX_CEffectDirectData() override;

    AAX_DECLARE_OUTER_UNKNOWN
    AAX_Result QueryInterfaceInternal (const acfIID& iid, void** out) override;

    static const acfIID IID_DirectDataVersions[2];

    AAX_Result Initialize (IACFUnknown* hostObject) override;
    AAX_Result ReleaseHostObjects() override;
    AAX_Result AccessPrivateData (IACFUnknown* privateDataAccess) override;
    AAX_Result DirectDataHookA (AAX_Opaque a, AAX_Opaque b) override;

    virtual AAX_Result InitDirectData();
    virtual AAX_Result ReadPrivateData (AAX_IPrivateDataAccess& access);

    // Null before Initialize and after ReleaseHostObjects.
    AAX_IController* HostController() const { return mHostController; }
    AAX_IEffectParameters* EffectParameters() const { return effectParameters.Get(); }

protected:
    // Owned here: deleted when Initialize runs again and in ReleaseHostObjects, so a derived class
    // must not delete it.
    AAX_VController* mHostController = nullptr;

private:
    AAX_EffectParametersReference effectParameters;
};

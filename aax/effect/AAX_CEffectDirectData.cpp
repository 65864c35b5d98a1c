/*
 * Implements the direct-data object's host side. QueryInterfaceInternal hands out this object for
 * both interface ids in IID_DirectDataVersions. Initialize builds the controller and acquires the
 * effect parameters, and ReleaseHostObjects undoes both and also runs from the destructor. The
 * default hooks succeed without doing anything.
 */
#include "aax/effect/AAX_CEffectDirectData.h"
#include "aax/common/AAX_Errors.h"

const acfIID AAX_CEffectDirectData::IID_DirectDataVersions[2] = {
    AAX::MakeIID ("964E80AB-434C-5E22-A2E7-E8F4F3D22E2F"), AAX::MakeIID ("156EA622-BD2E-11E9-9CB5-2A2AE2DBCCE4"),
};

AAX_CEffectDirectData::~AAX_CEffectDirectData()
{
    ReleaseHostObjects();
}

AAX_Result AAX_CEffectDirectData::QueryInterfaceInternal (const acfIID& iid, void** out)
{
    if (out == nullptr)
        return ACF_E_POINTER;
    for (const auto& id : IID_DirectDataVersions)
        if (IsEqualIID (iid, id))
            return ProvideInterface (static_cast<AAX_IEffectDirectData*> (this), out);
    return CACFUnknown::QueryInterfaceInternal (iid, out);
}

AAX_Result AAX_CEffectDirectData::Initialize (IACFUnknown* hostObject)
{
    // Deleted first, so a repeated Initialize does not keep the earlier controller.
    delete mHostController;
    mHostController = new AAX_VController (hostObject);
    if (hostObject == nullptr)
        return AAX_ERROR_NOT_INITIALIZED;
    // Acquired before InitDirectData, so a derived InitDirectData can reach EffectParameters().
    effectParameters.Acquire (hostObject);
    return InitDirectData();
}

AAX_Result AAX_CEffectDirectData::ReleaseHostObjects()
{
    effectParameters.Release();
    delete mHostController;
    mHostController = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectDirectData::AccessPrivateData (IACFUnknown* privateDataAccess)
{
    // The wrapper lives only for this call, so ReadPrivateData must not keep a reference to it.
    AAX_VPrivateDataAccess access (privateDataAccess);
    return ReadPrivateData (access);
}

AAX_Result AAX_CEffectDirectData::DirectDataHookA (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }
AAX_Result AAX_CEffectDirectData::InitDirectData() { return AAX_SUCCESS; }
AAX_Result AAX_CEffectDirectData::ReadPrivateData (AAX_IPrivateDataAccess&) { return AAX_SUCCESS; }

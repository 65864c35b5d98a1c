/*
 * Holds at most one effect-parameters interface. Acquire first releases the old one, then stores
 * whatever the host object answers, which may be null.
 */
#include "aax/effect/AAX_EffectParametersReference.h"
#include "aax/host/AAX_HostObjects.h"

void AAX_EffectParametersReference::Acquire (IACFUnknown* hostObject)
{
    Release();
    parameters = static_cast<AAX_IEffectParameters*> (AAX::QueryHostInterface (hostObject, AAX::IID_EffectParameters));
}

void AAX_EffectParametersReference::Release()
{
    if (parameters != nullptr)
        parameters->Release();
    parameters = nullptr;
}

#pragma once
// The counted reference to an instance's effect parameters that the GUI, direct-data and
// host-processor bases obtain from the host object.
#include "aax/effect/AAX_IEffectParameters.h"

class AAX_EffectParametersReference
{
public:
    AAX_EffectParametersReference() = default;
    ~AAX_EffectParametersReference() { Release(); }

    // Replaces the held reference with the host object's answer (none when it refuses).
    void Acquire (IACFUnknown* hostObject);
    void Release();
    AAX_IEffectParameters* Get() const { return parameters; }

private:
    AAX_IEffectParameters* parameters = nullptr;

    AAX_EffectParametersReference (const AAX_EffectParametersReference&) = delete;
    AAX_EffectParametersReference& operator= (const AAX_EffectParametersReference&) = delete;
};

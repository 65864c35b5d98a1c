/*
 * Wraps the host's description-time interfaces: the constructor asks one unknown for a description
 * host and a host definition, and the destructor releases both. QueryFeature asks the description
 * host, at position 3, for a feature object and wraps it in a new AAX_VFeatureInfo that the caller
 * owns.
 */
#include "aax/host/AAX_VDescriptionHost.h"
#include "aax/host/AAX_HostObjects.h"

AAX_VDescriptionHost::AAX_VDescriptionHost (IACFUnknown* hostUnknown)
    : descriptionHost (AAX::QueryHostInterface (hostUnknown, AAX::IID_DescriptionHost)),
      hostDefinition (AAX::QueryHostInterface (hostUnknown, AAX::IID_HostDefinition))
{
}

AAX_VDescriptionHost::~AAX_VDescriptionHost()
{
    ReleaseHostInterfaces();
}

void AAX_VDescriptionHost::ReleaseHostInterfaces()
{
    AAX::releaseHostInterface (hostDefinition);
    AAX::releaseHostInterface (descriptionHost);
}

AAX_IFeatureInfo* AAX_VDescriptionHost::QueryFeature (const acfIID& featureID) const
{
    if (descriptionHost == nullptr)
        return nullptr;
    void* object = nullptr;
    // A nonzero result or a null object both yield null, so a wrapper is never built around a null
    // object.
    if (AAX::CallHost<AAX_Result> (descriptionHost, 3, &featureID, &object) != 0 || object == nullptr)
        return nullptr;
    return new AAX_VFeatureInfo (static_cast<IACFUnknown*> (object), featureID);
}

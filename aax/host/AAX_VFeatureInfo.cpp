/*
 * Answers one host feature's queries through the feature-info interface, which is queried from a
 * host object at construction. Without that interface, QuerySupportLevel returns
 * AAX_ERROR_NULL_OBJECT and CopyProperties returns null.
 */
#include "aax/host/AAX_VFeatureInfo.h"
#include "aax/common/AAX_Errors.h"

const acfIID AAX_VFeatureInfo::IID_FeatureInfo = AAX::MakeIID ("24545609-A7C4-44D4-ABB8-CF13EA9D0BDF");

AAX_VFeatureInfo::AAX_VFeatureInfo (IACFUnknown* hostObject, const acfIID& feature)
    : featureID (feature), info (AAX::QueryHostInterface (hostObject, IID_FeatureInfo))
{
}

AAX_VFeatureInfo::~AAX_VFeatureInfo()
{
    AAX::releaseHostInterface (info);
}

AAX_Result AAX_VFeatureInfo::QuerySupportLevel (int32_t* supportLevel) const
{
    if (info == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return AAX::CallHost<AAX_Result> (info, 3, supportLevel);
}

AAX_IPropertyMap* AAX_VFeatureInfo::CopyProperties() const
{
    if (info == nullptr)
        return nullptr;
    void* object = nullptr;
    // A failed host call and a successful call that returns no object both yield null, so the
    // caller only has to check the pointer.
    if (AAX::CallHost<AAX_Result> (info, 4, &object) != 0 || object == nullptr)
        return nullptr;
    // The host's object is not released here: the map holds references of its own.
    return new AAX_VPropertyMap (static_cast<IACFUnknown*> (object));
}

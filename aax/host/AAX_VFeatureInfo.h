/*
 * Declares the feature-info interface and its host-backed implementation, which keeps its own copy
 * of the feature ID next to the queried host interface and cannot be copied.
 */
#pragma once
// One host feature's support level and properties.
#include "aax/host/AAX_VPropertyMap.h"

class AAX_IFeatureInfo
{
public:
    virtual ~AAX_IFeatureInfo() = default;
    virtual AAX_Result QuerySupportLevel (int32_t* supportLevel) const = 0;
    virtual AAX_IPropertyMap* CopyProperties() const = 0;   // caller owns; null when none
    // Points into this object, so it stays valid only while the object lives.
    virtual const acfIID* ID() const = 0;
};

class AAX_VFeatureInfo : public AAX_IFeatureInfo
{
public:
    AAX_VFeatureInfo (IACFUnknown* hostObject, const acfIID& featureID);
    ~AAX_VFeatureInfo() override;

    AAX_Result QuerySupportLevel (int32_t* supportLevel) const override;
    AAX_IPropertyMap* CopyProperties() const override;
    const acfIID* ID() const override { return &featureID; }

    static const acfIID IID_FeatureInfo;

private:
    acfIID featureID;
    IACFUnknown* info = nullptr;

    AAX_VFeatureInfo (const AAX_VFeatureInfo&) = delete;
    AAX_VFeatureInfo& operator= (const AAX_VFeatureInfo&) = delete;
};

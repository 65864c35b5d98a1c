/*
 * Declares the description-host interface and its implementation, which holds two host interfaces
 * that may each be null. ReleaseHostInterfaces is public so they can be let go before destruction;
 * the destructor also calls it.
 */
#pragma once
// The host's answers about features, asked while the plug-in describes itself.
#include "aax/host/AAX_VFeatureInfo.h"

class AAX_IDescriptionHost
{
public:
    virtual ~AAX_IDescriptionHost() = default;
    virtual AAX_IFeatureInfo* QueryFeature (const acfIID& featureID) const = 0;   // caller owns; null when unknown
};

class AAX_VDescriptionHost : public AAX_IDescriptionHost
{
public:
    explicit AAX_VDescriptionHost (IACFUnknown* hostUnknown);
    ~AAX_VDescriptionHost() override;

    AAX_IFeatureInfo* QueryFeature (const acfIID& featureID) const override;

    bool HasDescriptionHost() const { return descriptionHost != nullptr; }
    // Returns the held pointer without adding a reference.
    IACFUnknown* HostDefinition() const { return hostDefinition; }
    void ReleaseHostInterfaces();

private:
    IACFUnknown* descriptionHost = nullptr;
    IACFUnknown* hostDefinition = nullptr;

    AAX_VDescriptionHost (const AAX_VDescriptionHost&) = delete;
    AAX_VDescriptionHost& operator= (const AAX_VDescriptionHost&) = delete;
};

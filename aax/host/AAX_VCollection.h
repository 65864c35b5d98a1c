/*
 * Declares the package-registration interface and its host-backed implementation. The
 * implementation owns the descriptors and property maps it creates and forwards registration calls
 * to a host collection object.
 */
#pragma once
// The plug-in's package of effects, described to the host during registration.
#include "aax/host/AAX_VDescriptionHost.h"
#include "aax/host/AAX_VEffectDescriptor.h"

class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() = default;
    virtual AAX_IEffectDescriptor* CreateEffectDescriptor() = 0;   // the collection owns it
    virtual AAX_Result RegisterEffect (const char* effectID, const AAX_IEffectDescriptor* descriptor) = 0;
    virtual AAX_Result SetManufacturer (const char* name) = 0;
    virtual AAX_Result AddPackageTitle (const char* title) = 0;
    virtual AAX_Result SetPackageRevision (uint32_t revision) = 0;
    virtual AAX_IPropertyMap* CreatePropertyMap() = 0;              // the collection owns it
    virtual AAX_Result Op7 (const AAX_IPropertyMap* properties) = 0;
    virtual AAX_Result Op8 (uint32_t* value) const = 0;             // the host definition's 4-byte attribute
    virtual const AAX_IDescriptionHost* DescriptionHostConst() const = 0;
    virtual AAX_IDescriptionHost* GetDescriptionHost() = 0;
    virtual IACFUnknown* Op11() const = 0;                           // the host definition, no reference added
};

class AAX_VCollection : public AAX_ICollection
{
public:
    explicit AAX_VCollection (IACFUnknown* hostUnknown);
    ~AAX_VCollection() override;

    AAX_IEffectDescriptor* CreateEffectDescriptor() override;
    AAX_Result RegisterEffect (const char* effectID, const AAX_IEffectDescriptor* descriptor) override;
    AAX_Result SetManufacturer (const char* name) override;
    AAX_Result AddPackageTitle (const char* title) override;
    AAX_Result SetPackageRevision (uint32_t revision) override;
    AAX_IPropertyMap* CreatePropertyMap() override;
    AAX_Result Op7 (const AAX_IPropertyMap* properties) override;
    AAX_Result Op8 (uint32_t* value) const override;
    const AAX_IDescriptionHost* DescriptionHostConst() const override;
    AAX_IDescriptionHost* GetDescriptionHost() override;
    IACFUnknown* Op11() const override;

    // Returned without an added reference; null when the host had no factory or refused the
    // creation.
    IACFUnknown* HostCollection() const { return hostCollection; }

    // Fixed IDs used to create the host collection and to read the host attribute for Op8.
    static const acfIID IID_Collection, CLSID_Collection, ID_HostAttribute;

private:
    // Held with one added reference from the constructor.
    IACFUnknown* hostUnknown;
    IACFUnknown* hostCollection = nullptr;
    // Built from the same unknown as hostUnknown, and released in the destructor before the other
    // host interfaces.
    AAX_VDescriptionHost descriptionHost;
    // Sets of raw pointers that the destructor deletes; each created object appears only once.
    std::set<AAX_IEffectDescriptor*> effectDescriptors;
    std::set<AAX_IPropertyMap*> propertyMaps;

    // A copy would delete the same descriptors and release the same interfaces a second time.
    AAX_VCollection (const AAX_VCollection&) = delete;
    AAX_VCollection& operator= (const AAX_VCollection&) = delete;
};

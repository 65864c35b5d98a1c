/*
 * Declares the effect-descriptor interface and its host-backed implementation, through which a
 * plug-in hands the host its components, names, category bits, creation procedures, resource
 * information and meters. Property maps passed in are reduced to their newest host interface
 * before forwarding. AAX_VEffectDescriptor cannot be copied because it holds host references and
 * owns the wrappers it creates.
 */
#pragma once
// One effect of the plug-in's package, as it is described to the host.
#include "aax/host/AAX_VComponentDescriptor.h"

namespace AAX_CreationProcKind
{
    // Values for the kind argument of AddCreationProc.
    constexpr int32_t EffectParameters = 0;
    constexpr int32_t EffectGUI = 1;
}

class AAX_IEffectDescriptor
{
public:
    virtual ~AAX_IEffectDescriptor() = default;
    virtual AAX_IComponentDescriptor* CreateComponentDescriptor() = 0;   // the descriptor owns it
    virtual AAX_Result AddComponent (AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddDisplayName (const char* name) = 0;
    virtual AAX_Result AddCategoryBits (uint32_t bits) = 0;
    virtual AAX_Result Op5 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result AddCreationProc (AAXCreateObjectProc procedure, int32_t kind) = 0;
    virtual AAX_IPropertyMap* CreatePropertyMap() = 0;                   // the descriptor owns it
    virtual AAX_Result Op8 (const AAX_IPropertyMap* properties) = 0;
    virtual AAX_Result AddResourceInfo (int32_t resourceKind, const char* text) = 0;
    // A null properties map is forwarded to the host as a null pointer.
    virtual AAX_Result AddMeter (AAX_CTypeID meterID, const char* name, const AAX_IPropertyMap* properties) = 0;
    virtual AAX_Result Op11 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
};

class AAX_VEffectDescriptor : public AAX_IEffectDescriptor
{
public:
    explicit AAX_VEffectDescriptor (IACFUnknown* hostUnknown);
    ~AAX_VEffectDescriptor() override;

    AAX_IComponentDescriptor* CreateComponentDescriptor() override;
    AAX_Result AddComponent (AAX_IComponentDescriptor* component) override;
    AAX_Result AddDisplayName (const char* name) override;
    AAX_Result AddCategoryBits (uint32_t bits) override;
    AAX_Result Op5 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result AddCreationProc (AAXCreateObjectProc procedure, int32_t kind) override;
    AAX_IPropertyMap* CreatePropertyMap() override;
    AAX_Result Op8 (const AAX_IPropertyMap* properties) override;
    AAX_Result AddResourceInfo (int32_t resourceKind, const char* text) override;
    AAX_Result AddMeter (AAX_CTypeID meterID, const char* name, const AAX_IPropertyMap* properties) override;
    AAX_Result Op11 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;

    // The version-1 host object, returned without an added reference; null when creation failed.
    IACFUnknown* HostInterfaceV1() const { return v1; }

    static const acfIID IID_V1, IID_V2, CLSID_EffectDescriptor;

private:
    // Held with its own reference from construction to destruction and given to every wrapper this
    // descriptor creates.
    IACFUnknown* hostUnknown;
    IACFUnknown* v1 = nullptr;
    IACFUnknown* v2 = nullptr;
    // Every pointer here came from CreateComponentDescriptor or CreatePropertyMap and is deleted
    // by the destructor.
    std::set<AAX_IComponentDescriptor*> components;
    std::set<AAX_IPropertyMap*> propertyMaps;

    AAX_VEffectDescriptor (const AAX_VEffectDescriptor&) = delete;
    AAX_VEffectDescriptor& operator= (const AAX_VEffectDescriptor&) = delete;
};

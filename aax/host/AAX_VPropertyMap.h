#pragma once
// A host map from property ID to a 32-bit value or a pointer. Hosts without its third version
// keep pointer properties in a local table instead.
#include "aax/module/AAX.h"
#include <map>

namespace AAX_Property
{
    constexpr AAX_EProperty ManufacturerID = 11;
    constexpr AAX_EProperty ProductID = 12;
    constexpr AAX_EProperty NativeProcessProcs13 = 13;
    constexpr AAX_EProperty NativeProcessProcs14 = 14;
    constexpr AAX_EProperty TIProcessProcs = 15;
    constexpr AAX_EProperty NativeProcessProc = 36;         // AAX_eProperty_NativeProcessProc
    constexpr AAX_EProperty NativeProcessProcExtraA = 37;
    constexpr AAX_EProperty NativeProcessProcExtraB = 38;
    constexpr AAX_EProperty TIDLLFileName = 39;             // AAX_eProperty_TIDLLFileName
    constexpr AAX_EProperty TIProcessProc = 40;             // AAX_eProperty_TIProcessProc
    constexpr AAX_EProperty TIProcessProcExtraA = 41;
    constexpr AAX_EProperty TIProcessProcExtraB = 42;
    constexpr AAX_EProperty InputStemFormat = 51;
    constexpr AAX_EProperty OutputStemFormat = 52;
    constexpr AAX_EProperty NativeAudioBufferLength = 54;
    constexpr AAX_EProperty FirstCopied = 10;               // range copied by DuplicatePropertyMap
    constexpr AAX_EProperty LastCopied = 401;

    // The pointer property IDs (36..42), built once per process.
    bool IsPointerProperty (AAX_EProperty id);
}

class AAX_IPropertyMap
{
public:
    virtual ~AAX_IPropertyMap() = default;
    virtual bool ReadProperty (AAX_EProperty id, AAX_CPropertyValue* out) const = 0;
    virtual bool ReadPointerProperty (AAX_EProperty id, const void** out) const = 0;
    virtual AAX_Result WriteProperty (AAX_EProperty id, AAX_CPropertyValue value) = 0;
    virtual AAX_Result Op4 (AAX_EProperty id, const void* pointer) = 0;   // same as WritePointerProperty
    virtual AAX_Result WritePointerProperty (AAX_EProperty id, const void* pointer) = 0;
    virtual AAX_Result RemoveProperty (AAX_EProperty id) = 0;
    virtual AAX_Result Op7 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual bool Op8 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const = 0;
    virtual IACFUnknown* NewestHostInterface() const = 0;
};

class AAX_VPropertyMap : public AAX_IPropertyMap
{
public:
    // Wraps a host property-map object (feature properties): all four pointers queried from it.
    explicit AAX_VPropertyMap (IACFUnknown* hostObject);
    ~AAX_VPropertyMap() override;

    // A new host map created through the host's component factory; null without a factory.
    static AAX_VPropertyMap* Create (IACFUnknown* hostUnknown);

    bool ReadProperty (AAX_EProperty id, AAX_CPropertyValue* out) const override;
    bool ReadPointerProperty (AAX_EProperty id, const void** out) const override;
    AAX_Result WriteProperty (AAX_EProperty id, AAX_CPropertyValue value) override;
    AAX_Result Op4 (AAX_EProperty id, const void* pointer) override;
    AAX_Result WritePointerProperty (AAX_EProperty id, const void* pointer) override;
    AAX_Result RemoveProperty (AAX_EProperty id) override;
    AAX_Result Op7 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    bool Op8 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const override;
    IACFUnknown* NewestHostInterface() const override;

    static const acfIID IID_V1, IID_V2, IID_V3, CLSID_PropertyMap;

private:
    AAX_VPropertyMap() = default;

    IACFUnknown* v1 = nullptr;
    IACFUnknown* v2 = nullptr;
    IACFUnknown* v3 = nullptr;
    IACFUnknown* descriptionHost = nullptr;   // only a sign that the host knows the newer stem formats
    std::map<AAX_EProperty, const void*> localPointers;

    AAX_VPropertyMap (const AAX_VPropertyMap&) = delete;
    AAX_VPropertyMap& operator= (const AAX_VPropertyMap&) = delete;
};

// The host pointer to pass for a wrapper that may be null.
inline IACFUnknown* HostInterfaceOf (const AAX_IPropertyMap* map) { return map != nullptr ? map->NewestHostInterface() : nullptr; }

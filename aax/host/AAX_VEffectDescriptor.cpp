/*
 * Wraps a host effect-descriptor object that the constructor creates through the host, plus a
 * second interface queried from it. Most calls forward their arguments to a numbered position on
 * the version-1 interface and return AAX_ERROR_NULL_OBJECT when creation failed. Op11 alone goes
 * to version 2 and returns AAX_ERROR_UNIMPLEMENTED when that is missing. Component descriptors and
 * property maps made here are kept in sets and deleted with the descriptor, so callers must
 * neither delete them nor use them afterwards.
 */
#include "aax/host/AAX_VEffectDescriptor.h"
#include "aax/common/AAX_Errors.h"
#include "aax/host/AAX_HostObjects.h"

const acfIID AAX_VEffectDescriptor::IID_V1 = AAX::MakeIID ("96D42C2D-EBBC-41EF-D1CB-499442E40FDA");
const acfIID AAX_VEffectDescriptor::IID_V2 = AAX::MakeIID ("41ECCC52-416B-4072-84BD-40B05210A74C");
const acfIID AAX_VEffectDescriptor::CLSID_EffectDescriptor = AAX::MakeIID ("89872C2D-75BC-423F-401B-F9A1BAAD0CCA");

AAX_VEffectDescriptor::AAX_VEffectDescriptor (IACFUnknown* unknown) : hostUnknown (unknown)
{
    // The host pointer is handed to every component descriptor and property map made later, so
    // this descriptor holds a reference of its own until the destructor.
    if (hostUnknown != nullptr)
        hostUnknown->AddRef();
    v1 = AAX::CreateHostObject (hostUnknown, CLSID_EffectDescriptor, IID_V1);
    v2 = AAX::QueryHostInterface (v1, IID_V2);
}

AAX_VEffectDescriptor::~AAX_VEffectDescriptor()
{
    // Owned wrappers are deleted before this descriptor drops its own host references, and those
    // references are released newest first.
    for (auto* component : components)
        delete component;
    components.clear();
    for (auto* map : propertyMaps)
        delete map;
    propertyMaps.clear();
    AAX::releaseHostInterface (v2);
    AAX::releaseHostInterface (v1);
    AAX::releaseHostInterface (hostUnknown);
}

// Expands to a whole function body: both the null check and the forwarded call return.
#define AAX_FORWARD_V1(position, ...) \
    if (v1 == nullptr) return AAX_ERROR_NULL_OBJECT; \
    return AAX::CallHost<AAX_Result> (v1, position, __VA_ARGS__)

AAX_IComponentDescriptor* AAX_VEffectDescriptor::CreateComponentDescriptor()
{
    auto* component = new AAX_VComponentDescriptor (hostUnknown);
    components.insert (component);
    return component;
}

AAX_Result AAX_VEffectDescriptor::AddComponent (AAX_IComponentDescriptor* component)
{
    // Only AAX_VComponentDescriptor wrappers carry a host interface; any other implementation
    // reaches the host as a null component.
    auto* wrapped = dynamic_cast<AAX_VComponentDescriptor*> (component);
    AAX_FORWARD_V1 (3, wrapped != nullptr ? wrapped->HostInterfaceV1() : nullptr);
}

AAX_Result AAX_VEffectDescriptor::AddDisplayName (const char* name) { AAX_FORWARD_V1 (4, name); }
AAX_Result AAX_VEffectDescriptor::AddCategoryBits (uint32_t bits) { AAX_FORWARD_V1 (5, bits); }
AAX_Result AAX_VEffectDescriptor::Op5 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { AAX_FORWARD_V1 (6, a, b, c, d); }
AAX_Result AAX_VEffectDescriptor::AddCreationProc (AAXCreateObjectProc procedure, int32_t kind) { AAX_FORWARD_V1 (7, procedure, kind); }

AAX_IPropertyMap* AAX_VEffectDescriptor::CreatePropertyMap()
{
    AAX_IPropertyMap* map = AAX_VPropertyMap::Create (hostUnknown);
    propertyMaps.insert (map);
    return map;
}

AAX_Result AAX_VEffectDescriptor::Op8 (const AAX_IPropertyMap* properties) { AAX_FORWARD_V1 (8, HostInterfaceOf (properties)); }
AAX_Result AAX_VEffectDescriptor::AddResourceInfo (int32_t resourceKind, const char* text) { AAX_FORWARD_V1 (9, resourceKind, text); }

AAX_Result AAX_VEffectDescriptor::AddMeter (AAX_CTypeID meterID, const char* name, const AAX_IPropertyMap* properties)
{
    AAX_FORWARD_V1 (10, meterID, name, HostInterfaceOf (properties));
}

AAX_Result AAX_VEffectDescriptor::Op11 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d)
{
    if (v2 == nullptr)
        return AAX_ERROR_UNIMPLEMENTED;
    return AAX::CallHost<AAX_Result> (v2, 11, a, b, c, d);
}

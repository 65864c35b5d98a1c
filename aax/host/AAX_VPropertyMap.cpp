/*
 * Implements the property map over up to three host interface versions. 32-bit values go through
 * version 1 and the opaque Op7 and Op8 through version 2. Pointer values go through version 3 when
 * it is present and through localPointers otherwise. Create makes a new host object through the
 * factory, and the public constructor wraps an existing one. The description-host pointer is never
 * called; it only decides which stem formats WriteProperty accepts.
 */
#include "aax/host/AAX_VPropertyMap.h"
#include "aax/common/AAX_Errors.h"
#include "aax/host/AAX_HostObjects.h"
#include <set>

const acfIID AAX_VPropertyMap::IID_V1 = AAX::MakeIID ("96EE2C2D-EECC-5EFF-E2D7-E849E3E2EEEE");
const acfIID AAX_VPropertyMap::IID_V2 = AAX::MakeIID ("7177DF80-7C9C-11E2-B92A-0800200C9A66");
const acfIID AAX_VPropertyMap::IID_V3 = AAX::MakeIID ("6D4AB208-D34B-4368-B4F1-58BC243F45C9");
const acfIID AAX_VPropertyMap::CLSID_PropertyMap = AAX::MakeIID ("A587AD3D-D53C-4ADC-D0DD-D9D12DDDDCDA");

bool AAX_Property::IsPointerProperty (AAX_EProperty id)
{
    // Built on the first call and shared by all maps; these seven IDs are the only ones the local
    // pointer table accepts.
    static const std::set<AAX_EProperty> pointerProperties { 36, 37, 38, 39, 40, 41, 42 };
    return pointerProperties.count (id) != 0;
}

AAX_VPropertyMap::AAX_VPropertyMap (IACFUnknown* hostObject)
{
    v1 = AAX::QueryHostInterface (hostObject, IID_V1);
    v2 = AAX::QueryHostInterface (hostObject, IID_V2);
    v3 = AAX::QueryHostInterface (hostObject, IID_V3);
    descriptionHost = AAX::QueryHostInterface (hostObject, AAX::IID_DescriptionHost);
    if (descriptionHost == nullptr)
        descriptionHost = AAX::QueryHostInterface (hostObject, AAX::IID_DescriptionHost);
}

AAX_VPropertyMap* AAX_VPropertyMap::Create (IACFUnknown* hostUnknown)
{
    IACFUnknown* factory = AAX::QueryHostInterface (hostUnknown, AAX::IID_ComponentFactory);
    if (factory == nullptr)
        return nullptr;

    auto* map = new AAX_VPropertyMap();
    if (AAX::CreateWithFactory (factory, CLSID_PropertyMap, IID_V1, &map->v1) != 0)
        AAX::releaseHostInterface (map->v1);
    map->v2 = AAX::QueryHostInterface (map->v1, IID_V2);
    map->v3 = AAX::QueryHostInterface (map->v1, IID_V3);
    // Sources are tried in this order and the first that answers wins; once descriptionHost is
    // set, no further queries are made.
    for (IACFUnknown* source : { hostUnknown, factory, map->v2, map->v3, map->v1 })
        if (map->descriptionHost == nullptr)
            map->descriptionHost = AAX::QueryHostInterface (source, AAX::IID_DescriptionHost);
    factory->Release();
    return map;
}

AAX_VPropertyMap::~AAX_VPropertyMap()
{
    // Clearing drops only the stored pointers; the pointed-to data is never owned here.
    localPointers.clear();
    AAX::releaseHostInterface (descriptionHost);
    AAX::releaseHostInterface (v3);
    AAX::releaseHostInterface (v2);
    AAX::releaseHostInterface (v1);
}

bool AAX_VPropertyMap::ReadProperty (AAX_EProperty id, AAX_CPropertyValue* out) const
{
    if (v1 == nullptr)
        return false;
    return AAX::CallHost<AAX_CFlag> (v1, 3, id, out) != 0;
}

bool AAX_VPropertyMap::ReadPointerProperty (AAX_EProperty id, const void** out) const
{
    // With version 3, every pointer read goes to the host, including one with a null out, which is
    // only checked on the local path.
    if (v3 != nullptr)
        return AAX::CallHost<AAX_CFlag> (v3, 8, id, out) != 0;
    if (out == nullptr)
        return false;
    const auto found = localPointers.find (id);
    if (found == localPointers.end())
        return false;
    *out = found->second;
    return true;
}

AAX_Result AAX_VPropertyMap::WriteProperty (AAX_EProperty id, AAX_CPropertyValue value)
{
    // A host that lacks the description-host interface must never see the newer stem formats.
    const auto upper = uint32_t (value) >> 16;
    // Example: value 0x000D0002 has an upper half of 13 and is refused when descriptionHost is
    // null, while 0x000C0002 (upper half 12) and the two listed exact values pass through to the
    // host.
    if ((id == AAX_Property::InputStemFormat || id == AAX_Property::OutputStemFormat)
        && descriptionHost == nullptr && upper > 12
        && uint32_t (value) != 0xFFFF0000u && uint32_t (value) != 0xFF9C0000u)
        return AAX_ERROR_PROPERTY_UNDEFINED;
    // The stem check runs first, so a refused format returns AAX_ERROR_PROPERTY_UNDEFINED even
    // when v1 is missing.
    if (v1 == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return AAX::CallHost<AAX_Result> (v1, 4, id, value);
}

AAX_Result AAX_VPropertyMap::Op4 (AAX_EProperty id, const void* pointer) { return WritePointerProperty (id, pointer); }

AAX_Result AAX_VPropertyMap::WritePointerProperty (AAX_EProperty id, const void* pointer)
{
    if (v3 != nullptr)
        return AAX::CallHost<AAX_Result> (v3, 9, id, pointer);
    // Without version 3, only IDs 36 to 42 can be stored, and a second write to the same ID
    // replaces the first.
    if (! AAX_Property::IsPointerProperty (id))
        return AAX_ERROR_UNIMPLEMENTED;
    localPointers[id] = pointer;
    return AAX_SUCCESS;
}

AAX_Result AAX_VPropertyMap::RemoveProperty (AAX_EProperty id)
{
    if (v1 == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return AAX::CallHost<AAX_Result> (v1, 5, id);
}

AAX_Result AAX_VPropertyMap::Op7 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d)
{
    if (v2 == nullptr)
        return AAX_ERROR_UNIMPLEMENTED;
    return AAX::CallHost<AAX_Result> (v2, 6, a, b, c, d);
}

bool AAX_VPropertyMap::Op8 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) const
{
    if (v2 == nullptr)
        return false;
    return AAX::CallHost<AAX_CFlag> (v2, 7, a, b, c, d) != 0;
}

IACFUnknown* AAX_VPropertyMap::NewestHostInterface() const
{
    // Picks the newest version present, so a map with only v1 yields v1, and the result is null
    // when no version was obtained.
    return v3 != nullptr ? v3 : v2 != nullptr ? v2 : v1;
}

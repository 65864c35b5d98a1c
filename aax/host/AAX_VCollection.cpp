/*
 * Collects a package description for the host. Effect descriptors and property maps are created
 * here and owned until destruction, while registration calls are forwarded by slot to a host
 * collection object made through the component factory. The host unknown is held with an added
 * reference for the object's lifetime and handed to each descriptor and property map. Attribute
 * queries go through the description host built from the same unknown.
 */
#include "aax/host/AAX_VCollection.h"
#include "aax/common/AAX_Errors.h"
#include "aax/host/AAX_HostObjects.h"

const acfIID AAX_VCollection::IID_Collection = AAX::MakeIID ("96D42C2D-EBBC-41DF-B1AB-9991A2EE0CCA");
const acfIID AAX_VCollection::CLSID_Collection = AAX::MakeIID ("89882C2D-77BC-42EF-707B-7981B7BD0CCA");
const acfIID AAX_VCollection::ID_HostAttribute = AAX::MakeIID ("950CF999-37AA-49DE-8DCC-BE7FA73E6AEE");

AAX_VCollection::AAX_VCollection (IACFUnknown* unknown)
    : hostUnknown (unknown), descriptionHost (unknown)
{
    // Balanced by the release at the end of the destructor.
    if (hostUnknown != nullptr)
        hostUnknown->AddRef();
    // May stay null; every forwarded call then returns AAX_ERROR_NULL_OBJECT.
    hostCollection = AAX::CreateHostObject (hostUnknown, CLSID_Collection, IID_Collection);
}

AAX_VCollection::~AAX_VCollection()
{
    // The owned objects are deleted before any host interface is released.
    for (auto* descriptor : effectDescriptors)
        delete descriptor;
    effectDescriptors.clear();
    for (auto* map : propertyMaps)
        delete map;
    propertyMaps.clear();
    descriptionHost.ReleaseHostInterfaces();
    AAX::releaseHostInterface (hostCollection);
    AAX::releaseHostInterface (hostUnknown);
}

// Expands to return statements, so anything placed after it in a method never runs.
#define AAX_FORWARD_COLLECTION(position, ...) \
    if (hostCollection == nullptr) return AAX_ERROR_NULL_OBJECT; \
    return AAX::CallHost<AAX_Result> (hostCollection, position, __VA_ARGS__)

AAX_IEffectDescriptor* AAX_VCollection::CreateEffectDescriptor()
{
    auto* descriptor = new AAX_VEffectDescriptor (hostUnknown);
    effectDescriptors.insert (descriptor);
    return descriptor;
}

AAX_Result AAX_VCollection::RegisterEffect (const char* effectID, const AAX_IEffectDescriptor* descriptor)
{
    // Only descriptors of this library's host-backed type can be registered; any other
    // implementation, or null, gives AAX_ERROR_NULL_OBJECT.
    auto* wrapped = dynamic_cast<const AAX_VEffectDescriptor*> (descriptor);
    if (wrapped == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    AAX_FORWARD_COLLECTION (7, effectID, wrapped->HostInterfaceV1());
}

AAX_Result AAX_VCollection::SetManufacturer (const char* name) { AAX_FORWARD_COLLECTION (8, name); }
AAX_Result AAX_VCollection::AddPackageTitle (const char* title) { AAX_FORWARD_COLLECTION (9, title); }
AAX_Result AAX_VCollection::SetPackageRevision (uint32_t revision) { AAX_FORWARD_COLLECTION (10, revision); }

AAX_IPropertyMap* AAX_VCollection::CreatePropertyMap()
{
    AAX_IPropertyMap* map = AAX_VPropertyMap::Create (hostUnknown);
    propertyMaps.insert (map);
    return map;
}

AAX_Result AAX_VCollection::Op7 (const AAX_IPropertyMap* properties) { AAX_FORWARD_COLLECTION (11, HostInterfaceOf (properties)); }

AAX_Result AAX_VCollection::Op8 (uint32_t* value) const
{
    if (value == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    IACFUnknown* definition = descriptionHost.HostDefinition();
    if (definition == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    acfIID typeID {};
    uint32_t size = 0;
    // Slot 4 reports the attribute's type and size. The value is read in slot 5 only if it is
    // exactly four bytes, and *value is written only when every step succeeds.
    AAX_Result r = AAX::CallHost<AAX_Result> (definition, 4, &ID_HostAttribute, &typeID, &size);
    if (r != AAX_SUCCESS)
        return r;
    if (size != sizeof (uint32_t))
        return AAX_ERROR_INVALID_ARGUMENT;
    uint32_t read = 0;
    r = AAX::CallHost<AAX_Result> (definition, 5, &ID_HostAttribute, &typeID, static_cast<void*> (&read), uint32_t (sizeof (read)));
    if (r != AAX_SUCCESS)
        return r;
    *value = read;
    return AAX_SUCCESS;
}

const AAX_IDescriptionHost* AAX_VCollection::DescriptionHostConst() const
{
    // Null when the unknown yielded no description host.
    return descriptionHost.HasDescriptionHost() ? &descriptionHost : nullptr;
}

AAX_IDescriptionHost* AAX_VCollection::GetDescriptionHost()
{
    return descriptionHost.HasDescriptionHost() ? &descriptionHost : nullptr;
}

IACFUnknown* AAX_VCollection::Op11() const { return descriptionHost.HostDefinition(); }

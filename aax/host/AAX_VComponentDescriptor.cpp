/*
 * Wraps a host-side component descriptor: the constructor creates the host object through the
 * given host unknown, asks that object for two later interface versions, and each method forwards
 * its arguments to one of those interfaces at a fixed position, answering an error code when the
 * interface is absent. Property maps made through the descriptor are kept in a set and deleted by
 * its destructor, so callers never delete them. AddProcessProcsFromProperties makes a single host
 * call when the third version exists. Otherwise it falls back to ManuallyAddProcessProcs, which
 * reads the procedure properties itself and registers them through AddNativeProcessProc and
 * AddTIProcessProc.
 */
#include "aax/host/AAX_VComponentDescriptor.h"
#include "aax/common/AAX_Errors.h"
#include "aax/host/AAX_HostObjects.h"
#include "aax/common/AAX_Trace.h"
#include <vector>

// Identifiers passed to the host: three for the interface versions asked of the created object,
// and one class identifier used to create it.
const acfIID AAX_VComponentDescriptor::IID_V1 = AAX::MakeIID ("96E42C2D-E2BC-51EF-61C7-48994AEB0CDA");
const acfIID AAX_VComponentDescriptor::IID_V2 = AAX::MakeIID ("1895259E-AAA9-4F0F-A985-149837B76F89");
const acfIID AAX_VComponentDescriptor::IID_V3 = AAX::MakeIID ("979CFCD4-2BCB-43AE-9CD0-2D0ECD2ADCD5");
const acfIID AAX_VComponentDescriptor::CLSID_ComponentDescriptor = AAX::MakeIID ("94872C3D-95BC-413D-D0DB-D9B12AAD0CCA");

AAX_VComponentDescriptor::AAX_VComponentDescriptor (IACFUnknown* unknown) : hostUnknown (unknown)
{
    // The destructor releases hostUnknown, so this reference keeps the two calls balanced.
    if (hostUnknown != nullptr)
        hostUnknown->AddRef();
    // Both v2 and v3 are asked of v1, not of hostUnknown, so they are further interfaces of the
    // one object created here; each is null when the host does not offer that version.
    v1 = AAX::CreateHostObject (hostUnknown, CLSID_ComponentDescriptor, IID_V1);
    v2 = AAX::QueryHostInterface (v1, IID_V2);
    v3 = AAX::QueryHostInterface (v1, IID_V3);
}

AAX_VComponentDescriptor::~AAX_VComponentDescriptor()
{
    // Maps are deleted before v1 is released; a null entry stored by CreatePropertyMap is
    // harmless, since deleting a null pointer does nothing.
    for (auto* map : propertyMaps)
        delete map;
    propertyMaps.clear();
    // Interfaces are released in the reverse of the order in which they were obtained.
    AAX::releaseHostInterface (v3);
    AAX::releaseHostInterface (v2);
    AAX::releaseHostInterface (v1);
    AAX::releaseHostInterface (hostUnknown);
}

// Shared body of the Op methods that take four opaque arguments; a missing v1 gives
// AAX_ERROR_NULL_OBJECT before any host call.
AAX_Result AAX_VComponentDescriptor::forward (int position, AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d)
{
    if (v1 == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return AAX::CallHost<AAX_Result> (v1, position, a, b, c, d);
}

// Same check as forward but for typed arguments of any count; it expands to statements ending in
// return, so it must form the whole method body.
#define AAX_FORWARD_V1(position, ...) \
    if (v1 == nullptr) return AAX_ERROR_NULL_OBJECT; \
    return AAX::CallHost<AAX_Result> (v1, position, __VA_ARGS__)

// Positions follow the host interface, not declaration order: for example, Op15 goes to position 4
// and AddMeterField to 18.
AAX_Result AAX_VComponentDescriptor::Op1 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return forward (3, a, b, c, d); }
AAX_Result AAX_VComponentDescriptor::AddInputField (AAX_CFieldIndex field) { AAX_FORWARD_V1 (5, field); }
AAX_Result AAX_VComponentDescriptor::AddOutputField (AAX_CFieldIndex field) { AAX_FORWARD_V1 (6, field); }
AAX_Result AAX_VComponentDescriptor::AddBufferLengthField (AAX_CFieldIndex field) { AAX_FORWARD_V1 (7, field); }
AAX_Result AAX_VComponentDescriptor::Op5 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return forward (8, a, b, c, d); }
AAX_Result AAX_VComponentDescriptor::Op6 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return forward (9, a, b, c, d); }
AAX_Result AAX_VComponentDescriptor::AddSideChainField (AAX_CFieldIndex field) { AAX_FORWARD_V1 (10, field); }
AAX_Result AAX_VComponentDescriptor::AddDataInField (AAX_CFieldIndex field, uint32_t byteSize, int32_t flag) { AAX_FORWARD_V1 (11, field, byteSize, flag); }
AAX_Result AAX_VComponentDescriptor::AddAuxOutput (AAX_CFieldIndex field, int32_t stemFormat, const char* name) { AAX_FORWARD_V1 (12, field, stemFormat, name); }
AAX_Result AAX_VComponentDescriptor::AddPrivateField (AAX_CFieldIndex field, uint32_t byteSize, int32_t options) { AAX_FORWARD_V1 (13, field, byteSize, options); }

// Unlike the v1 methods, a missing v2 gives AAX_ERROR_UNIMPLEMENTED, so callers can tell an older
// host from a missing object.
AAX_Result AAX_VComponentDescriptor::Op11 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d)
{
    if (v2 == nullptr)
        return AAX_ERROR_UNIMPLEMENTED;
    return AAX::CallHost<AAX_Result> (v2, 19, a, b, c, d);
}

AAX_Result AAX_VComponentDescriptor::Op12 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return forward (14, a, b, c, d); }
AAX_Result AAX_VComponentDescriptor::AddMeterField (AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t count) { AAX_FORWARD_V1 (18, field, meterIDs, count); }
AAX_Result AAX_VComponentDescriptor::Op14 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return forward (15, a, b, c, d); }
AAX_Result AAX_VComponentDescriptor::Op15 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return forward (4, a, b, c, d); }

// Every map made here is recorded so the destructor frees it; the set keeps at most one null entry
// however often creation fails.
AAX_IPropertyMap* AAX_VComponentDescriptor::CreatePropertyMap()
{
    AAX_IPropertyMap* map = AAX_VPropertyMap::Create (hostUnknown);
    propertyMaps.insert (map);   // a null map is kept and ignored at deletion
    return map;
}

// The copy starts as a fresh map owned by this descriptor. A null source yields that empty map,
// and ids the source lacks as both value and pointer stay unset.
AAX_IPropertyMap* AAX_VComponentDescriptor::DuplicatePropertyMap (const AAX_IPropertyMap* source)
{
    AAX_IPropertyMap* copy = CreatePropertyMap();
    if (copy == nullptr || source == nullptr)
        return copy;
    // The range is inclusive at both ends; each id is copied as a plain value when one reads back,
    // otherwise as a pointer.
    for (AAX_EProperty id = AAX_Property::FirstCopied; id <= AAX_Property::LastCopied; ++id)
    {
        AAX_CPropertyValue value = 0;
        const void* pointer = nullptr;
        if (source->ReadProperty (id, &value))
            copy->WriteProperty (id, value);
        else if (source->ReadPointerProperty (id, &pointer))
            copy->WritePointerProperty (id, pointer);
    }
    return copy;
}

AAX_Result AAX_VComponentDescriptor::AddNativeProcessProc (AAX_CProcessProc procedure, const AAX_IPropertyMap* properties,
                                                           const void* procedureA, const void* procedureB, int32_t* procedureID)
{
    // The map is passed as the host interface obtained by HostInterfaceOf, not as the wrapper
    // object.
    AAX_FORWARD_V1 (16, procedure, HostInterfaceOf (properties), procedureA, procedureB, procedureID);
}

AAX_Result AAX_VComponentDescriptor::AddTIProcessProc (const char* dllFileName, const char* procedureName, const AAX_IPropertyMap* properties,
                                                       const void* valueA, const void* valueB, int32_t* procedureID)
{
    AAX_FORWARD_V1 (17, dllFileName, procedureName, HostInterfaceOf (properties), valueA, valueB, procedureID);
}

AAX_Result AAX_VComponentDescriptor::AddProcessProcsFromProperties (const AAX_IPropertyMap* properties, int32_t* procedureIDs, int32_t capacity)
{
    // With v3 present, the properties go to the host even when null. Without it, the manual path
    // needs both v1 and a map, else AAX_ERROR_NULL_OBJECT.
    if (v3 != nullptr)
        return AAX::CallHost<AAX_Result> (v3, 20, HostInterfaceOf (properties), procedureIDs, capacity);
    if (v1 != nullptr && properties != nullptr)
        return ManuallyAddProcessProcs (*properties, procedureIDs, capacity);
    return AAX_ERROR_NULL_OBJECT;
}

namespace
{
    // Sets found to whether the pointer property exists and returns null when it does not, so
    // callers can use the result without checking found.
    const void* readPointer (const AAX_IPropertyMap& map, AAX_EProperty id, bool& found)
    {
        const void* pointer = nullptr;
        found = map.ReadPointerProperty (id, &pointer);
        return found ? pointer : nullptr;
    }

    // Only presence matters; the value read is discarded.
    bool hasProperty (const AAX_IPropertyMap& map, AAX_EProperty id)
    {
        AAX_CPropertyValue value = 0;
        return map.ReadProperty (id, &value);
    }
}

// Registers at most one native procedure and then at most one TI procedure. The first failing
// registration is returned at once, and no ids are written for procedures already added.
AAX_Result AAX_VComponentDescriptor::ManuallyAddProcessProcs (const AAX_IPropertyMap& properties, int32_t* procedureIDs, int32_t capacity)
{
    std::vector<int32_t> added;
    AAX_Result result = AAX_SUCCESS;
    bool found = false;

    // The presence of either property starts native registration; their values are not used.
    if (hasProperty (properties, AAX_Property::NativeProcessProcs13) || hasProperty (properties, AAX_Property::NativeProcessProcs14))
    {
        const void* procedure = readPointer (properties, AAX_Property::NativeProcessProc, found);
        // A missing procedure is traced, but registration still goes ahead with a null procedure
        // pointer.
        if (! found)
            TraceToHost (AAX_TracePriority::Error, "AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for AAX_eProperty_NativeProcessProc");
        // The extra pointers are optional: found is overwritten without being checked, and absent
        // ones pass as null.
        const void* procedureA = readPointer (properties, AAX_Property::NativeProcessProcExtraA, found);
        const void* procedureB = readPointer (properties, AAX_Property::NativeProcessProcExtraB, found);

        // The native buffer length is not for this registration: pass a copy without it.
        const AAX_IPropertyMap* chosen = &properties;
        if (hasProperty (properties, AAX_Property::NativeAudioBufferLength))
        {
            // The copy belongs to this descriptor and is freed with it, so it needs no cleanup
            // here.
            AAX_IPropertyMap* copy = DuplicatePropertyMap (&properties);
            // A copy without a host interface is not used, and the original map, buffer length
            // included, is passed instead.
            if (copy != nullptr && copy->NewestHostInterface() != nullptr)
            {
                const bool gotPropertySuccess = hasProperty (*copy, AAX_Property::NativeAudioBufferLength);
                if (! gotPropertySuccess)
                {
                    AAX_ASSERT_TO_HOST (0 != gotPropertySuccess);
                }
                else
                {
                    const AAX_Result removeNativeAudioBufferLengthResult = copy->RemoveProperty (AAX_Property::NativeAudioBufferLength);
                    AAX_ASSERT_TO_HOST (AAX_SUCCESS == removeNativeAudioBufferLengthResult);
                    // The copy is chosen only once the property has been found in it and a removal
                    // was attempted.
                    chosen = copy;
                }
            }
        }

        int32_t id = 0;
        // The procedure was stored as a data pointer, so it is cast back to the procedure type
        // here.
        result = AddNativeProcessProc (reinterpret_cast<AAX_CProcessProc> (const_cast<void*> (procedure)), chosen, procedureA, procedureB, &id);
        if (result != AAX_SUCCESS)
            return result;
        added.push_back (id);
    }

    if (hasProperty (properties, AAX_Property::TIProcessProcs))
    {
        // Both names are stored as pointer properties and are cast to strings for the host call; a
        // missing one is traced and passed as null.
        const void* dllFileName = readPointer (properties, AAX_Property::TIDLLFileName, found);
        if (! found)
            TraceToHost (AAX_TracePriority::Error, "AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for AAX_eProperty_TIDLLFileName");
        const void* procedureName = readPointer (properties, AAX_Property::TIProcessProc, found);
        if (! found)
            TraceToHost (AAX_TracePriority::Error, "AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for AAX_eProperty_TIProcessProc");
        const void* valueA = readPointer (properties, AAX_Property::TIProcessProcExtraA, found);
        const void* valueB = readPointer (properties, AAX_Property::TIProcessProcExtraB, found);

        int32_t id = 0;
        result = AddTIProcessProc (static_cast<const char*> (dllFileName), static_cast<const char*> (procedureName),
                                   &properties, valueA, valueB, &id);
        if (result != AAX_SUCCESS)
            return result;
        added.push_back (id);
    }

    // A null procedureIDs skips output and keeps the registration result. Otherwise the list is
    // zero-terminated, so capacity must exceed the count: two ids with capacity 3 fill slots 0 and
    // 1 and put 0 in slot 2.
    if (procedureIDs != nullptr)
    {
        if (int32_t (added.size()) < capacity)
        {
            for (size_t i = 0; i < added.size(); ++i)
                procedureIDs[i] = added[i];
            procedureIDs[added.size()] = 0;
        }
        else
        {
            // With two ids and capacity 2, nothing is written and this code is returned, though
            // both procedures stay registered.
            result = AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW;
        }
    }
    return result;
}

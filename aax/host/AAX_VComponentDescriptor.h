/*
 * Declares the abstract component-descriptor interface and its host-backed implementation.
 * AAX_VComponentDescriptor holds the host unknown plus up to three interface versions of the
 * created host object and forwards each virtual method to one of them. It owns every property map
 * it creates in a set freed by its destructor. Copying is deleted because the destructor releases
 * the held interfaces and deletes the maps, so a copy would do both twice.
 */
#pragma once
// One processing component of an effect: its context fields and process procedures.
#include "aax/host/AAX_VPropertyMap.h"
#include <set>

// Each method returns an AAX_Result, and the Op methods pass four opaque arguments through
// unchanged.
class AAX_IComponentDescriptor
{
public:
    virtual ~AAX_IComponentDescriptor() = default;
    virtual AAX_Result Op1 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result AddInputField (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddOutputField (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddBufferLengthField (AAX_CFieldIndex field) = 0;
    virtual AAX_Result Op5 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op6 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result AddSideChainField (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddDataInField (AAX_CFieldIndex field, uint32_t byteSize, int32_t flag) = 0;
    virtual AAX_Result AddAuxOutput (AAX_CFieldIndex field, int32_t stemFormat, const char* name) = 0;
    virtual AAX_Result AddPrivateField (AAX_CFieldIndex field, uint32_t byteSize, int32_t options) = 0;
    virtual AAX_Result Op11 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op12 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result AddMeterField (AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t count) = 0;
    virtual AAX_Result Op14 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op15 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_IPropertyMap* CreatePropertyMap() = 0;                              // the component owns it
    virtual AAX_IPropertyMap* DuplicatePropertyMap (const AAX_IPropertyMap* source) = 0;   // the component owns it
    virtual AAX_Result AddNativeProcessProc (AAX_CProcessProc procedure, const AAX_IPropertyMap* properties,
                                             const void* procedureA, const void* procedureB, int32_t* procedureID) = 0;
    virtual AAX_Result AddTIProcessProc (const char* dllFileName, const char* procedureName, const AAX_IPropertyMap* properties,
                                         const void* valueA, const void* valueB, int32_t* procedureID) = 0;
    // In the implementation here, procedureIDs receives a zero-terminated list, so capacity must
    // leave room for the terminating zero.
    virtual AAX_Result AddProcessProcsFromProperties (const AAX_IPropertyMap* properties, int32_t* procedureIDs, int32_t capacity) = 0;
};

class AAX_VComponentDescriptor : public AAX_IComponentDescriptor
{
public:
    // Takes its own reference to hostUnknown and creates the host descriptor object at once;
    // failure leaves v1 null, and later calls then return errors.
    explicit AAX_VComponentDescriptor (IACFUnknown* hostUnknown);
    ~AAX_VComponentDescriptor() override;

    AAX_Result Op1 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result AddInputField (AAX_CFieldIndex field) override;
    AAX_Result AddOutputField (AAX_CFieldIndex field) override;
    AAX_Result AddBufferLengthField (AAX_CFieldIndex field) override;
    AAX_Result Op5 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op6 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result AddSideChainField (AAX_CFieldIndex field) override;
    AAX_Result AddDataInField (AAX_CFieldIndex field, uint32_t byteSize, int32_t flag) override;
    AAX_Result AddAuxOutput (AAX_CFieldIndex field, int32_t stemFormat, const char* name) override;
    AAX_Result AddPrivateField (AAX_CFieldIndex field, uint32_t byteSize, int32_t options) override;
    AAX_Result Op11 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op12 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result AddMeterField (AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t count) override;
    AAX_Result Op14 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op15 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_IPropertyMap* CreatePropertyMap() override;
    AAX_IPropertyMap* DuplicatePropertyMap (const AAX_IPropertyMap* source) override;
    AAX_Result AddNativeProcessProc (AAX_CProcessProc procedure, const AAX_IPropertyMap* properties,
                                     const void* procedureA, const void* procedureB, int32_t* procedureID) override;
    AAX_Result AddTIProcessProc (const char* dllFileName, const char* procedureName, const AAX_IPropertyMap* properties,
                                 const void* valueA, const void* valueB, int32_t* procedureID) override;
    AAX_Result AddProcessProcsFromProperties (const AAX_IPropertyMap* properties, int32_t* procedureIDs, int32_t capacity) override;

    // Registers process procedures one by one for hosts without the component's third version.
    AAX_Result ManuallyAddProcessProcs (const AAX_IPropertyMap& properties, int32_t* procedureIDs, int32_t capacity);

    // Returns v1 without adding a reference, so the pointer is valid only while this descriptor
    // lives.
    IACFUnknown* HostInterfaceV1() const { return v1; }

    static const acfIID IID_V1, IID_V2, IID_V3, CLSID_ComponentDescriptor;

private:
    // Referenced in the constructor and released in the destructor; also passed to
    // AAX_VPropertyMap::Create for each new map.
    IACFUnknown* hostUnknown;
    // Created from hostUnknown; v2 and v3 are asked of it, and any of the three may be null.
    IACFUnknown* v1 = nullptr;
    IACFUnknown* v2 = nullptr;
    IACFUnknown* v3 = nullptr;
    // Maps handed out by CreatePropertyMap and DuplicatePropertyMap; may hold one null entry.
    std::set<AAX_IPropertyMap*> propertyMaps;

    AAX_Result forward (int position, AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d);

    // Deleted so the held interfaces and maps are never released or deleted twice.
    AAX_VComponentDescriptor (const AAX_VComponentDescriptor&) = delete;
    AAX_VComponentDescriptor& operator= (const AAX_VComponentDescriptor&) = delete;
};

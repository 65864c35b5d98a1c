/*
 * Declares, as pure virtual methods, the operations the host reaches on an effect's data model by
 * slot position. Each later version class only appends slots to its base. Each operation reports
 * status as an AAX_Result and returns its data through pointer arguments, and most are keyed by a
 * parameter identifier string. AAX_IEffectParameters adds nothing to the newest version, and it is
 * the type the reference holder casts the host's answer to.
 */
#pragma once
// The host interface of an effect instance's data model, in the host's slot order.
#include "aax/effect/AAX_IParameter.h"
#include "aax/effect/AAX_SPlugInChunk.h"

// Slot order is the contract: inserting, removing or reordering a method here shifts every later
// slot in all the version classes.
class AAX_IACFEffectParameters : public IACFUnknown
{
public:
    virtual AAX_Result Initialize (IACFUnknown* hostObject) = 0;
    virtual AAX_Result ReleaseHostObjects() = 0;
    virtual AAX_Result ReceiveNotification (AAX_CTypeID type, const void* data) = 0;
    virtual AAX_Result CountParameters (int32_t* count) const = 0;
    virtual AAX_Result GetBypassParameterId (AAX_IString* identifier) const = 0;
    virtual AAX_Result IsParameterAutomatable (const char* identifier, AAX_CBoolean* automatable) const = 0;
    virtual AAX_Result CountParameterSteps (const char* identifier, int32_t* steps) const = 0;
    virtual AAX_Result GetParameterLabel (const char* identifier, AAX_IString* label) const = 0;
    // The length argument asks for a label that fits that many characters, alongside the unbounded
    // GetParameterLabel.
    virtual AAX_Result GetParameterLabelOfLength (const char* identifier, AAX_IString* label, int32_t length) const = 0;
    virtual AAX_Result GetParameterDefault (const char* identifier, double* normalized) const = 0;
    virtual AAX_Result SetParameterDefault (const char* identifier, double normalized) = 0;
    virtual AAX_Result GetParameterKind (const char* identifier, int32_t* kind) const = 0;
    virtual AAX_Result GetParameterDirection (const char* identifier, int32_t* direction) const = 0;
    // Hands back the parameter interface itself through a pointer-to-pointer, unlike the index and
    // identifier lookups that follow.
    virtual AAX_Result FindParameterObject (const char* identifier, AAX_IParameter** parameter) = 0;
    virtual AAX_Result FindParameterIndex (const char* identifier, int32_t* index) const = 0;
    virtual AAX_Result FindParameterIdAt (int32_t index, AAX_IString* identifier) const = 0;
    virtual AAX_Result GetParameterValueDetails (AAX_Opaque a, AAX_Opaque b, int32_t* out) const = 0;
    // Parsing and formatting carry values in the same normalized double form as the value getters
    // and setters.
    virtual AAX_Result ParseParameterText (const char* identifier, double* normalized, const AAX_IString* text) const = 0;
    virtual AAX_Result FormatParameterValue (const char* identifier, double normalized, AAX_IString* text, int32_t length) const = 0;
    virtual AAX_Result FormatCurrentParameterValue (const char* identifier, AAX_IString* text, int32_t length) const = 0;
    virtual AAX_Result GetParameterValue (const char* identifier, double* normalized) const = 0;
    virtual AAX_Result SetParameterValue (const char* identifier, double normalized) = 0;
    virtual AAX_Result NudgeParameterValue (const char* identifier, double delta) = 0;
    virtual AAX_Result BeginParameterEdit (const char* identifier) = 0;
    virtual AAX_Result EndParameterEdit (const char* identifier) = 0;
    virtual AAX_Result HostTouchChanged (AAX_Opaque a, AAX_Opaque b) = 0;
    virtual AAX_Result HostSetParameterValue (const char* identifier, double normalized) = 0;
    virtual AAX_Result HostNudgeParameterValue (const char* identifier, double delta) = 0;
    virtual AAX_Result SendDirtyPackets() = 0;
    // Fills a caller-owned buffer of at most byteCount bytes for one field index.
    virtual AAX_Result FillFieldData (AAX_CFieldIndex field, void* buffer, uint32_t byteCount) const = 0;
    virtual AAX_Result CountChunks (int32_t* count) const = 0;
    virtual AAX_Result GetChunkIdAt (int32_t index, AAX_CTypeID* chunkID) const = 0;
    virtual AAX_Result GetChunkByteSize (AAX_CTypeID chunkID, int32_t* size) = 0;
    // Chunks travel as AAX_SPlugInChunk records, whose data starts right after the 56-byte header;
    // CountChunks, GetChunkIdAt and GetChunkByteSize let a caller enumerate IDs and sizes for
    // WriteChunk and SetChunk.
    virtual AAX_Result WriteChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) = 0;
    virtual AAX_Result SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) = 0;
    // Equality comes back through isEqual, so the return value stays a status.
    virtual AAX_Result CompareActiveChunk (const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual) = 0;
    virtual AAX_Result CountChanges (int32_t* count) const = 0;
    virtual AAX_Result ExtraHookA (AAX_Opaque a, AAX_Opaque b) = 0;
};

// Version 2 appends its four slots after ExtraHookA, the last slot of the base.
class AAX_IACFEffectParameters_V2 : public AAX_IACFEffectParameters
{
public:
    // The buffers are untyped, so the layout of inputs and outputs depends on the type argument.
    virtual AAX_Result QueryValueMapping (AAX_CTypeID type, const void* inputs, int32_t count, void* outputs) const = 0;
    virtual AAX_Result ExtraHookB (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, int32_t* out) const = 0;
    virtual AAX_Result ExtraHookC (AAX_Opaque a, AAX_Opaque b) = 0;
    virtual AAX_Result ExtraHookD (AAX_Opaque a, AAX_Opaque b) = 0;
};

// Version 3 appends three more slots after ExtraHookD.
class AAX_IACFEffectParameters_V3 : public AAX_IACFEffectParameters_V2
{
public:
    virtual AAX_Result ExtraHookE (AAX_Opaque a, AAX_Opaque b) = 0;
    virtual AAX_Result ExtraHookF (AAX_Opaque a, AAX_Opaque b) = 0;
    virtual AAX_Result ExtraHookG (AAX_Opaque a, AAX_Opaque b) = 0;
};

class AAX_IACFEffectParameters_V4 : public AAX_IACFEffectParameters_V3
{
public:
    virtual AAX_Result QueryMappingIds (AAX_CTypeID type, int32_t* first, int32_t* second) const = 0;
    virtual AAX_Result QueryMappingRange (AAX_CTypeID type, int32_t* a, int32_t* b, int32_t* c, int32_t* d) const = 0;
    virtual AAX_Result SetPageTable (uint32_t tableA, uint32_t tableB, AAX_Opaque unused, IACFUnknown* pageTable) = 0;
};

// Adds no methods, so its slot layout is exactly that of version 4; code that needs the full
// interface names this type.
class AAX_IEffectParameters : public AAX_IACFEffectParameters_V4
{
};

/*
 * Declares the binary tables through which the test host and a plug-in module call each other,
 * plus the IDs used to find them. The Ids constants name classes and versioned interfaces. The
 * host objects are what the plug-in calls back into, and IEffectParameters and IEffectGui are the
 * plug-in objects the host calls. Each interface extends IACFUnknown, so its own operations start
 * at position 3. Calls match by table position, not by name, so placeholders and the trailing
 * position numbers must stay in step with declaration order. ChunkHeader fixes the byte layout of
 * a chunk, and that layout is checked at compile time.
 */
#pragma once

// The AAX host's side of the binary contract, as the test host implements and calls it. Only
// the unknown, the ID type and the string interface are taken from the library's vocabulary
// (they are the convention both sides share); every interface table, operation position and
// ID below is written here from the host interface itself, so that the host does not confirm
// the library's own declarations.

#include "aax/module/AAX.h"
#include "aax/common/AAX_IString.h"

#include <cstdint>

namespace AcfHost
{
//==============================================================================
// Interface and class IDs
namespace Ids
{
    // Each ID is a four-field acfIID written out byte for byte; a single differing byte makes a
    // lookup ask for a different class or interface, so values must match the other side exactly.
    constexpr acfIID unknown                { 0x00000000, 0x0000, 0x0000, { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };
    constexpr acfIID componentFactory       { 0x382B6A96, 0x7FD0, 0x11D6, { 0xBC, 0xFE, 0x00, 0x30, 0x65, 0x42, 0xA0, 0x24 } };
    constexpr acfIID pluginDefinition       { 0x00EEF015, 0x7FD0, 0x11D6, { 0x84, 0x85, 0x00, 0x30, 0x65, 0x42, 0xA0, 0x24 } };
    constexpr acfIID stemFormatFeature      { 0x729DD3E6, 0xD3DC, 0x484C, { 0x91, 0x69, 0xF0, 0x64, 0xA0, 0x12, 0x60, 0x1D } };

    // Several object kinds here have a class ID and one or more versioned interface IDs. These are
    // distinct values, and CreateInstance takes one of each in separate arguments, so swapping
    // them asks for a different object.
    constexpr acfIID hostServicesClass      { 0x88882C2D, 0xEBBC, 0x42EF, { 0xC0, 0xAB, 0x89, 0x81, 0xB0, 0xBD, 0x0C, 0xCA } };
    constexpr acfIID hostServicesV1         { 0x96D42C2D, 0xEBBC, 0x41EF, { 0xB0, 0xAB, 0x99, 0x91, 0xA0, 0xED, 0x0C, 0xCA } };
    constexpr acfIID hostServicesV2         { 0xA207EE9E, 0xB442, 0x11E4, { 0xA7, 0x1E, 0x12, 0xE3, 0xF5, 0x12, 0xA3, 0x38 } };
    constexpr acfIID hostServicesV3         { 0x12BEA399, 0x9A4F, 0x4353, { 0x80, 0x98, 0x39, 0x16, 0xFA, 0x71, 0x89, 0x8D } };

    constexpr acfIID collectionClass        { 0x89882C2D, 0x77BC, 0x42EF, { 0x70, 0x7B, 0x79, 0x81, 0xB7, 0xBD, 0x0C, 0xCA } };
    constexpr acfIID collection             { 0x96D42C2D, 0xEBBC, 0x41DF, { 0xB1, 0xAB, 0x99, 0x91, 0xA2, 0xEE, 0x0C, 0xCA } };
    constexpr acfIID descriptionHost        { 0xE5BC71DF, 0x4C1F, 0x4CC4, { 0x81, 0x4A, 0x5A, 0x7D, 0xD0, 0xE7, 0x0E, 0xF5 } };
    constexpr acfIID featureInfo            { 0x24545609, 0xA7C4, 0x44D4, { 0xAB, 0xB8, 0xCF, 0x13, 0xEA, 0x9D, 0x0B, 0xDF } };

    constexpr acfIID effectDescriptorClass  { 0x89872C2D, 0x75BC, 0x423F, { 0x40, 0x1B, 0xF9, 0xA1, 0xBA, 0xAD, 0x0C, 0xCA } };
    constexpr acfIID effectDescriptorV1     { 0x96D42C2D, 0xEBBC, 0x41EF, { 0xD1, 0xCB, 0x49, 0x94, 0x42, 0xE4, 0x0F, 0xDA } };
    constexpr acfIID effectDescriptorV2     { 0x41ECCC52, 0x416B, 0x4072, { 0x84, 0xBD, 0x40, 0xB0, 0x52, 0x10, 0xA7, 0x4C } };

    constexpr acfIID componentClass         { 0x94872C3D, 0x95BC, 0x413D, { 0xD0, 0xDB, 0xD9, 0xB1, 0x2A, 0xAD, 0x0C, 0xCA } };
    constexpr acfIID componentV1            { 0x96E42C2D, 0xE2BC, 0x51EF, { 0x61, 0xC7, 0x48, 0x99, 0x4A, 0xEB, 0x0C, 0xDA } };
    constexpr acfIID componentV2            { 0x1895259E, 0xAAA9, 0x4F0F, { 0xA9, 0x85, 0x14, 0x98, 0x37, 0xB7, 0x6F, 0x89 } };
    constexpr acfIID componentV3            { 0x979CFCD4, 0x2BCB, 0x43AE, { 0x9C, 0xD0, 0x2D, 0x0E, 0xCD, 0x2A, 0xDC, 0xD5 } };

    constexpr acfIID propertyMapClass       { 0xA587AD3D, 0xD53C, 0x4ADC, { 0xD0, 0xDD, 0xD9, 0xD1, 0x2D, 0xDD, 0xDC, 0xDA } };
    constexpr acfIID propertyMapV1          { 0x96EE2C2D, 0xEECC, 0x5EFF, { 0xE2, 0xD7, 0xE8, 0x49, 0xE3, 0xE2, 0xEE, 0xEE } };
    constexpr acfIID propertyMapV2          { 0x7177DF80, 0x7C9C, 0x11E2, { 0xB9, 0x2A, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66 } };
    constexpr acfIID propertyMapV3          { 0x6D4AB208, 0xD34B, 0x4368, { 0xB4, 0xF1, 0x58, 0xBC, 0x24, 0x3F, 0x45, 0xC9 } };

    constexpr acfIID controllerV1           { 0x9D5E3E3D, 0x52DC, 0x5EFB, { 0x20, 0x18, 0xDE, 0x1D, 0xE2, 0xE6, 0x3F, 0x4E } };
    constexpr acfIID controllerV2           { 0x4C59AA0E, 0xD7C0, 0x4205, { 0x8B, 0x6C, 0x32, 0x46, 0x8D, 0x42, 0xD2, 0x02 } };
    constexpr acfIID controllerV3           { 0xDD6F168C, 0xDA86, 0x44F8, { 0xB8, 0x64, 0xD6, 0xCD, 0x22, 0x19, 0x26, 0xE7 } };
    constexpr acfIID transportV1            { 0x5CEE4EF4, 0x6337, 0x4359, { 0xB6, 0x3B, 0xFE, 0x58, 0xDC, 0x36, 0x54, 0x3A } };
    constexpr acfIID automation             { 0x9D5E3D3D, 0x42DC, 0x5EFA, { 0x22, 0x17, 0xEE, 0xE2, 0xE8, 0xE5, 0x3E, 0x2E } };
    constexpr acfIID viewContainerV1        { 0x22DA0BBC, 0xD550, 0x4D5E, { 0x8C, 0xC6, 0x73, 0x44, 0x83, 0xB8, 0x83, 0x7F } };

    // effectParameters is the ID ForeignEffectParameters hands to HostObject; effectGui has no
    // class ID alongside it in this list.
    constexpr acfIID effectParameters       { 0x964E333D, 0x334C, 0x533F, { 0xC2, 0xC7, 0x38, 0x34, 0xC3, 0xC2, 0x3E, 0x3E } };
    constexpr acfIID effectGui              { 0x964E323D, 0x424C, 0x5E1A, { 0x22, 0x27, 0x28, 0x24, 0x23, 0x22, 0x2E, 0x1E } };
}

using Opaque = void*;
// Each placeholder declared with an AAX_Result return gives back this value, as do all
// ForeignEffectParameters operations except CountParameters and ReleaseHostObjects.
constexpr AAX_Result notSupported = -20009;

//==============================================================================
// Host objects the plug-in calls. Positions count from 0 with the unknown's three operations;
// operations the plug-in never calls are kept as placeholders so that later ones keep their place.
struct IComponentFactory : IACFUnknown
{
    // Position 3 is the first slot after the unknown's three operations. The plug-in passes a
    // class ID and the interface it wants as separate references, with outer as a second unknown,
    // and gets the object back through out.
    virtual AAX_Result CreateInstance (const acfIID& classId, IACFUnknown* outer, const acfIID& iid, void** out) = 0;   // 3
};

struct IHostServices : IACFUnknown
{
    // Has a body so that a host class need only define the two pure operations. Without this slot
    // TraceMessage would drop to 3, and the plug-in's call at position 4 would reach unused5
    // instead.
    virtual AAX_Result unused3 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result TraceMessage (int32_t priority, const char* text) = 0;                       // 4
    virtual AAX_Result unused5 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    // Slot 6 follows from unused5 at 5. The three strings and two integers arrive purely in
    // declared order, since nothing in the call carries names.
    virtual AAX_Result ReportAssertionFailure (const char* file, int32_t line, const char* condition, int32_t flags) = 0;   // 6
};

struct ICollection : IACFUnknown
{
    // Four placeholders at 3 to 6 put RegisterEffect at 7. Dropping one would shift each later
    // operation down by one, so the plug-in's call at 7 would run SetManufacturer with the effect
    // ID as the name.
    virtual AAX_Result unused3 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result unused4 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result unused5 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result unused6 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result RegisterEffect (const char* effectId, IACFUnknown* descriptor) = 0;           // 7
    virtual AAX_Result SetManufacturer (const char* name) = 0;                                      // 8
    virtual AAX_Result AddPackageTitle (const char* title) = 0;                                     // 9
    virtual AAX_Result SetPackageRevision (uint32_t revision) = 0;                                  // 10
    virtual AAX_Result unused11 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
};

struct IDescriptionHost : IACFUnknown
{
    // The feature arrives as a pointer to its ID rather than a reference, unlike CreateInstance,
    // and any result comes back through info as a plain unknown.
    virtual AAX_Result QueryFeature (const acfIID* feature, IACFUnknown** info) = 0;               // 3
};

struct IFeatureInfo : IACFUnknown
{
    // The level comes back through an out-pointer. CopyProperties returns a further object typed
    // only as an unknown, not as IPropertyMap.
    virtual AAX_Result QuerySupportLevel (int32_t* level) = 0;                                      // 3
    virtual AAX_Result CopyProperties (IACFUnknown** properties) = 0;                               // 4
};

struct IEffectDescriptor : IACFUnknown
{
    // The descriptor's own operations start at 3 with no leading placeholder. The gaps at 6, 8 and
    // 11 keep AddCreationProc at 7, and AddResourceInfo and AddMeter at 9 and 10.
    virtual AAX_Result AddComponent (IACFUnknown* component) = 0;                                   // 3
    virtual AAX_Result AddDisplayName (const char* name) = 0;                                       // 4
    virtual AAX_Result AddCategoryBits (uint32_t bits) = 0;                                         // 5
    virtual AAX_Result unused6 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    // The procedure comes in as an untyped void* with a kind number, so it has to be cast back to
    // a function pointer before it can be called.
    virtual AAX_Result AddCreationProc (void* procedure, uint32_t kind) = 0;                        // 7
    virtual AAX_Result unused8 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result AddResourceInfo (int32_t kind, const char* text) = 0;                        // 9
    virtual AAX_Result AddMeter (uint32_t meterId, const char* name, IACFUnknown* properties) = 0;  // 10
    virtual AAX_Result unused11 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
};

struct IComponentDescriptor : IACFUnknown
{
    // Two leading placeholders make AddInputField position 5. The pairs at 8–9 and 14–15 keep
    // AddSideChainField at 10 and AddNativeProcessProc at 16.
    virtual AAX_Result unused3 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result unused4 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result AddInputField (int32_t field) = 0;                                           // 5
    virtual AAX_Result AddOutputField (int32_t field) = 0;                                          // 6
    virtual AAX_Result AddBufferLengthField (int32_t field) = 0;                                    // 7
    virtual AAX_Result unused8 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result unused9 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result AddSideChainField (int32_t field) = 0;                                       // 10
    // AddDataInField and AddPrivateField pair a field number with a byte size. AddMeterField
    // instead pairs it with a count of IDs, so meterIds must point to at least count entries.
    virtual AAX_Result AddDataInField (int32_t field, uint32_t byteSize, int32_t flag) = 0;        // 11
    virtual AAX_Result AddAuxOutput (int32_t index, int32_t stemFormat, const char* name) = 0;     // 12
    virtual AAX_Result AddPrivateField (int32_t field, uint32_t byteSize, int32_t options) = 0;    // 13
    virtual AAX_Result unused14 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result unused15 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    // The process, init and background procedures all arrive as untyped void*, so each must be
    // cast back to its real signature before it is called.
    virtual AAX_Result AddNativeProcessProc (void* procedure, IACFUnknown* properties, void* initProc,
                                             void* backgroundProc, uint32_t* procedureId) = 0;      // 16
    virtual AAX_Result unused17 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result AddMeterField (int32_t field, const uint32_t* meterIds, uint32_t count) = 0; // 18
};

struct IPropertyMap : IACFUnknown
{
    // ReadProperty and ReadPointerProperty return a plain int32_t rather than an AAX_Result. A
    // return type never changes a slot, so only declaration order keeps the pointer pair at 8 and
    // 9, after the placeholders at 6 and 7.
    virtual int32_t ReadProperty (int32_t id, int32_t* value) = 0;                                  // 3
    virtual AAX_Result WriteProperty (int32_t id, int32_t value) = 0;                               // 4
    virtual AAX_Result RemoveProperty (int32_t id) = 0;                                             // 5
    virtual AAX_Result unused6 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual int32_t unused7 (Opaque, Opaque, Opaque, Opaque)                                        { return 0; }
    virtual int32_t ReadPointerProperty (int32_t id, const void** value) = 0;                       // 8
    virtual AAX_Result WritePointerProperty (int32_t id, const void* value) = 0;                    // 9
};

struct IController : IACFUnknown
{
    // QuerySampleRate, the two stem-format queries and SetLatency sit at 4, 5, 6 and 10, each
    // after placeholders. The run of twelve placeholders from 13 to 24 is what puts
    // QueryIsAudioSuite at 25.
    virtual AAX_Result unused3 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result QuerySampleRate (double* rate) = 0;                                          // 4
    virtual AAX_Result QueryInputStemFormat (int32_t* format) = 0;                                  // 5
    virtual AAX_Result QueryOutputStemFormat (int32_t* format) = 0;                                 // 6
    virtual AAX_Result unused7 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result unused8 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result unused9 (Opaque, Opaque, Opaque, Opaque)                                     { return notSupported; }
    virtual AAX_Result SetLatency (int32_t samples) = 0;                                            // 10
    virtual AAX_Result unused11 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    // Hands over a field number with a block of bytes; byteSize gives how many bytes data points
    // to.
    virtual AAX_Result QueuePacket (int32_t field, const void* data, uint32_t byteSize) = 0;       // 12
    virtual AAX_Result unused13 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result unused14 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result unused15 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result unused16 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result unused17 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result unused18 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result unused19 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result unused20 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result unused21 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result unused22 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result unused23 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result unused24 (Opaque, Opaque, Opaque, Opaque)                                    { return notSupported; }
    virtual AAX_Result QueryIsAudioSuite (int32_t* isAudioSuite) = 0;                               // 25
};

struct ITransport : IACFUnknown
{
    // Has no placeholders: its eight operations fill positions 3 to 10 in order. Tick and sample
    // positions are 64-bit, tempo is a double, and the meter is two 32-bit ints.
    virtual AAX_Result QueryTempo (double* bpm) = 0;                                                // 3
    virtual AAX_Result QueryMeter (int32_t* numerator, int32_t* denominator) = 0;                   // 4
    virtual AAX_Result QueryIsPlaying (int32_t* playing) = 0;                                       // 5
    virtual AAX_Result QueryTickPosition (int64_t* ticks) = 0;                                      // 6
    virtual AAX_Result QueryLoop (int32_t* looping, int64_t* startTicks, int64_t* endTicks) = 0;    // 7
    virtual AAX_Result QuerySamplePosition (int64_t* samples) = 0;                                  // 8
    // The sample is an input passed by value, and the tick result comes back through the pointer.
    // QueryBarBeatPosition returns its bars, beats and display ticks the same way.
    virtual AAX_Result QueryTickPositionAtSample (int64_t* ticks, int64_t sample) = 0;              // 9
    virtual AAX_Result QueryBarBeatPosition (int32_t* bars, int32_t* beats, int64_t* displayTicks, int64_t sample) = 0;   // 10
};

struct IAutomation : IACFUnknown
{
    // Each operation names its parameter by string ID. RequestValueChange and ReportCurrentValue
    // also carry a normalised double, while RequestTouch and RequestRelease carry only the ID.
    virtual AAX_Result AttachParameter (const char* id) = 0;                                        // 3
    virtual AAX_Result DetachParameter (const char* id) = 0;                                        // 4
    virtual AAX_Result RequestValueChange (const char* id, double normalised) = 0;                  // 5
    virtual AAX_Result ReportCurrentValue (const char* id, double normalised) = 0;                  // 6
    virtual AAX_Result RequestTouch (const char* id) = 0;                                           // 7
    virtual AAX_Result RequestRelease (const char* id) = 0;                                         // 8
};

struct ViewSize
{
    // Written through QueryViewSize's non-const pointer and read through RequestViewSize's const
    // one.
    float width, height;
};

struct IViewContainer : IACFUnknown
{
    // QueryType and QueryNativeHandle return their answers directly, as an int32_t and a void*,
    // rather than as an AAX_Result with an out-pointer.
    virtual int32_t QueryType() = 0;                                                                // 3
    virtual void* QueryNativeHandle() = 0;                                                          // 4
    virtual AAX_Result QueryModifiers (uint32_t* modifiers) = 0;                                    // 5
    virtual AAX_Result RequestViewSize (const ViewSize* size) = 0;                                  // 6
};

//==============================================================================
// The plug-in's objects as the host calls them.

// A chunk as the host hands it over: a fixed header, then the data.
struct ChunkHeader
{
    // dataSize, version and chunkId sit at offsets 0, 4 and 20; the three reserved words fill
    // bytes 8 to 19, and name takes the 32 bytes from 24.
    int32_t dataSize;
    int32_t version;
    int32_t reserved[3];
    uint32_t chunkId;
    char name[32];
};
// 4 + 4 + 12 + 4 + 32 gives 56 with no padding, since every member before name is a 4-byte integer
// and name is plain chars. Adding or resizing a field stops the build instead of moving the data.
static_assert (sizeof (ChunkHeader) == 56, "the chunk's data starts at byte 56");

// Only pointers to it cross the table, through FindParameterObject, so an incomplete declaration
// is enough.
class IParameterObject;   // opaque to the host

struct IEffectParameters : IACFUnknown
{
    // The position numbers mark every tenth slot from 3, and each unmarked line is one more than
    // the line above. Inserting or removing any declaration here moves every later operation;
    // GetParameterLabel, for example, would leave 10.
    virtual AAX_Result Initialize (IACFUnknown* hostObject) = 0;                                    // 3
    virtual AAX_Result ReleaseHostObjects() = 0;
    virtual AAX_Result ReceiveNotification (uint32_t type, const void* data) = 0;
    // At position 6. The by-index operations FindParameterIdAt and GetChunkIdAt take an int32_t
    // index, while chunks are otherwise named by a uint32_t chunkId.
    virtual AAX_Result CountParameters (int32_t* count) const = 0;
    virtual AAX_Result GetBypassParameterId (AAX_IString* id) const = 0;
    virtual AAX_Result IsParameterAutomatable (const char* id, AAX_CBoolean* automatable) const = 0;
    virtual AAX_Result CountParameterSteps (const char* id, int32_t* steps) const = 0;
    virtual AAX_Result GetParameterLabel (const char* id, AAX_IString* name) const = 0;             // 10
    virtual AAX_Result GetParameterLabelOfLength (const char* id, AAX_IString* name, int32_t length) const = 0;
    virtual AAX_Result GetParameterDefault (const char* id, double* value) const = 0;
    virtual AAX_Result SetParameterDefault (const char* id, double value) = 0;
    virtual AAX_Result GetParameterKind (const char* id, int32_t* kind) const = 0;
    virtual AAX_Result GetParameterDirection (const char* id, int32_t* direction) const = 0;
    virtual AAX_Result FindParameterObject (const char* id, IParameterObject** parameter) = 0;
    virtual AAX_Result FindParameterIndex (const char* id, int32_t* index) const = 0;
    virtual AAX_Result FindParameterIdAt (int32_t index, AAX_IString* id) const = 0;
    // Takes Opaque arguments that carry no types, yet still holds its place at 19, as
    // HostTouchChanged does at 28.
    virtual AAX_Result GetParameterValueDetails (Opaque, Opaque, int32_t* out) const = 0;
    virtual AAX_Result ParseParameterText (const char* id, double* value, const AAX_IString* text) const = 0;   // 20
    virtual AAX_Result FormatParameterValue (const char* id, double value, AAX_IString* text, int32_t length) const = 0;
    virtual AAX_Result FormatCurrentParameterValue (const char* id, AAX_IString* text, int32_t length) const = 0;
    virtual AAX_Result GetParameterValue (const char* id, double* value) const = 0;
    virtual AAX_Result SetParameterValue (const char* id, double value) = 0;
    virtual AAX_Result NudgeParameterValue (const char* id, double delta) = 0;
    virtual AAX_Result BeginParameterEdit (const char* id) = 0;
    virtual AAX_Result EndParameterEdit (const char* id) = 0;
    virtual AAX_Result HostTouchChanged (Opaque, Opaque) = 0;
    virtual AAX_Result HostSetParameterValue (const char* id, double value) = 0;
    virtual AAX_Result HostNudgeParameterValue (const char* id, double delta) = 0;                 // 30
    virtual AAX_Result SendDirtyPackets() = 0;
    virtual AAX_Result FillFieldData (int32_t field, void* data, uint32_t byteSize) const = 0;
    virtual AAX_Result CountChunks (int32_t* count) const = 0;
    virtual AAX_Result GetChunkIdAt (int32_t index, uint32_t* chunkId) const = 0;
    virtual AAX_Result GetChunkByteSize (uint32_t chunkId, int32_t* size) const = 0;
    // Takes a non-const ChunkHeader to write into, while GetChunkByteSize reports a size by chunk
    // ID. SetChunk and CompareActiveChunk read a header through a const pointer.
    virtual AAX_Result WriteChunk (uint32_t chunkId, ChunkHeader* chunk) const = 0;
    virtual AAX_Result SetChunk (uint32_t chunkId, const ChunkHeader* chunk) = 0;
    virtual AAX_Result CompareActiveChunk (const ChunkHeader* chunk, AAX_CBoolean* equal) const = 0;
    // CountChanges at 39 is the last slot, so the table spans positions 0 to 39.
    virtual AAX_Result CountChanges (int32_t* changes) const = 0;                                   // 39
};

struct IEffectGui : IACFUnknown
{
    // A separate table that reuses the names of the first three IEffectParameters operations.
    // RefreshParameter at 10 and HighlightControl at 12 sit beyond the hook slots at 8, 9 and 11.
    virtual AAX_Result Initialize (IACFUnknown* hostObject) = 0;                                    // 3
    virtual AAX_Result ReleaseHostObjects() = 0;
    virtual AAX_Result ReceiveNotification (Opaque, Opaque) = 0;
    virtual AAX_Result AttachViewContainer (IACFUnknown* container) = 0;
    virtual AAX_Result QueryViewSize (ViewSize* size) const = 0;
    // The hooks are pure virtual with Opaque arguments, unlike the host-object placeholders, so
    // any class implementing IEffectGui must define them all.
    virtual AAX_Result GuiHookA (Opaque) = 0;
    virtual AAX_Result GuiHookB (Opaque) = 0;
    virtual AAX_Result RefreshParameter (const char* id) = 0;                                       // 10
    virtual AAX_Result GuiHookC (Opaque) = 0;
    virtual AAX_Result HighlightControl (const char* id, int32_t highlighted, int32_t colour) = 0;  // 12
};

// The seven exports of a plug-in module.
using GetSdkVersionFn     = AAX_Result (*) (uint64_t*);
using StartupFn           = AAX_Result (*) (IACFUnknown*);
using ShutdownFn          = AAX_Result (*) (IACFUnknown*);
using CanUnloadNowFn      = AAX_Result (*)();
using GetClassFactoryFn   = AAX_Result (*) (IACFUnknown*, const acfCLSID*, const acfIID*, void**);
using RegisterComponentFn = AAX_Result (*) (IACFUnknown*, uint32_t, uint64_t*);
using RegisterPluginFn    = AAX_Result (*) (IACFUnknown*, IACFUnknown**);

using CreationProc = IACFUnknown* (*)();
} // namespace AcfHost

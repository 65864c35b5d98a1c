/*
 * Declares the chunk and notification codes, the well-known parameter identifiers and the base
 * effect-parameters class. The class's parameter queries, host wrappers, packet dispatcher and
 * chunk operations share one registry and one set of filtered identifiers. Initialize has to run
 * before anything that reaches the host, because it creates the controller, transport and
 * automation wrappers and wires the registry and dispatcher to them. ReleaseHostObjects unwires
 * and deletes them, and the destructor calls it if any wrapper is left. Chunk operations keep a
 * size per thread, so that a size request and its write pair up on one thread.
 */
#pragma once
// The base of an effect instance's data model: its parameters, their automation, the packets for
// the audio algorithm, the change count and the "elck" chunk.
#include "aax/common/AAX_PerCallingThread.h"
#include "aax/effect/AAX_CChunkDataParser.h"
#include "aax/effect/AAX_CPacketDispatcher.h"
#include "aax/effect/AAX_IEffectParameters.h"
#include "aax/host/AAX_VAutomationDelegate.h"
#include "aax/host/AAX_VController.h"
#include "aax/host/AAX_VTransport.h"
#include "aax/module/CACFUnknown.h"
#include "aax/effect/ParameterRegistry.h"
#include <set>
#include <string>

// The one chunk the object reports: CountChunks answers 1 and GetChunkIdAt answers this code at
// index 0.
constexpr AAX_CTypeID AAX_ChunkID_ControlsState = AAX_FourCC ('e', 'l', 'c', 'k');
// ReceiveNotification reads this notification's payload as an int32 preview state.
constexpr AAX_CTypeID AAX_Notification_PreviewState = AAX_FourCC ('A', 'S', 'P', 'v');
// GetBypassParameterId answers this identifier only when it is registered, and Initialize filters
// it from the chunk.
constexpr const char* AAX_MasterBypassID = "MasterBypassID";
// The parameter whose bool value follows the preview notification.
constexpr const char* AAX_PreviewID = "PreviewID";
// Copied into each written chunk's fName, cut to fit with a zero terminator.
constexpr const char* AAX_ControlsStateChunkName = "Complete Controls State";

class AAX_CEffectParameters : public AAX_IEffectParameters, public CACFUnknown
{
public:
    AAX_CEffectParameters() = default;
    ~AAX_CEffectParameters() override;

    AAX_DECLARE_OUTER_UNKNOWN
    AAX_Result QueryInterfaceInternal (const acfIID& iid, void** out) override;

    // The four interface IDs this object answers with its public interface, in checking order.
    static const acfIID IID_EffectParametersVersions[4];

    AAX_Result Initialize (IACFUnknown* hostObject) override;
    AAX_Result ReleaseHostObjects() override;
    AAX_Result ReceiveNotification (AAX_CTypeID type, const void* data) override;
    AAX_Result CountParameters (int32_t* count) const override;
    AAX_Result GetBypassParameterId (AAX_IString* identifier) const override;
    AAX_Result IsParameterAutomatable (const char* identifier, AAX_CBoolean* automatable) const override;
    AAX_Result CountParameterSteps (const char* identifier, int32_t* steps) const override;
    AAX_Result GetParameterLabel (const char* identifier, AAX_IString* label) const override;
    AAX_Result GetParameterLabelOfLength (const char* identifier, AAX_IString* label, int32_t length) const override;
    AAX_Result GetParameterDefault (const char* identifier, double* normalized) const override;
    AAX_Result SetParameterDefault (const char* identifier, double normalized) override;
    AAX_Result GetParameterKind (const char* identifier, int32_t* kind) const override;
    AAX_Result GetParameterDirection (const char* identifier, int32_t* direction) const override;
    AAX_Result FindParameterObject (const char* identifier, AAX_IParameter** parameter) override;
    AAX_Result FindParameterIndex (const char* identifier, int32_t* index) const override;
    AAX_Result FindParameterIdAt (int32_t index, AAX_IString* identifier) const override;
    AAX_Result GetParameterValueDetails (AAX_Opaque a, AAX_Opaque b, int32_t* out) const override;
    AAX_Result ParseParameterText (const char* identifier, double* normalized, const AAX_IString* text) const override;
    AAX_Result FormatParameterValue (const char* identifier, double normalized, AAX_IString* text, int32_t length) const override;
    AAX_Result FormatCurrentParameterValue (const char* identifier, AAX_IString* text, int32_t length) const override;
    AAX_Result GetParameterValue (const char* identifier, double* normalized) const override;
    AAX_Result SetParameterValue (const char* identifier, double normalized) override;
    AAX_Result NudgeParameterValue (const char* identifier, double delta) override;
    AAX_Result BeginParameterEdit (const char* identifier) override;
    AAX_Result EndParameterEdit (const char* identifier) override;
    AAX_Result HostTouchChanged (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result HostSetParameterValue (const char* identifier, double normalized) override;
    AAX_Result HostNudgeParameterValue (const char* identifier, double delta) override;
    AAX_Result SendDirtyPackets() override;
    AAX_Result FillFieldData (AAX_CFieldIndex field, void* buffer, uint32_t byteCount) const override;
    AAX_Result CountChunks (int32_t* count) const override;
    AAX_Result GetChunkIdAt (int32_t index, AAX_CTypeID* chunkID) const override;
    AAX_Result GetChunkByteSize (AAX_CTypeID chunkID, int32_t* size) override;
    AAX_Result WriteChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) override;
    AAX_Result SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
    AAX_Result CompareActiveChunk (const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual) override;
    AAX_Result CountChanges (int32_t* count) const override;
    AAX_Result ExtraHookA (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result QueryValueMapping (AAX_CTypeID type, const void* inputs, int32_t count, void* outputs) const override;
    AAX_Result ExtraHookB (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, int32_t* out) const override;
    AAX_Result ExtraHookC (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result ExtraHookD (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result ExtraHookE (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result ExtraHookF (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result ExtraHookG (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result QueryMappingIds (AAX_CTypeID type, int32_t* first, int32_t* second) const override;
    AAX_Result QueryMappingRange (AAX_CTypeID type, int32_t* a, int32_t* b, int32_t* c, int32_t* d) const override;
    AAX_Result SetPageTable (uint32_t tableA, uint32_t tableB, AAX_Opaque unused, IACFUnknown* pageTable) override;

    // Hooks of derived classes.
    virtual AAX_Result FillPageTable (uint32_t tableA, uint32_t tableB, AAX_VPageTable& table);
    // Called by Initialize once the wrappers are wired, before the bypass is filtered and the
    // parameters are counted; a failure aborts Initialize with its result.
    virtual AAX_Result InitEffect();

    // Refills mChunkParser from the parameters; the chunk operations fill a parser of their
    // own through the second form, so that calls on several threads never share one.
    void BuildChunkData();
    // Resets the given parser, then appends each registered, unfiltered parameter by its first
    // typed read; a failed parameter count leaves the parser as Reset left it.
    void BuildChunkData (AAX_CChunkDataParser& parser) const;
    // A null identifier is ignored, and duplicates collapse in the set.
    void FilterParameterId (const char* identifier);

    AAX_IController* HostController() const { return mHostController; }
    AAX_ITransport* HostTransport() const { return mHostTransport; }

protected:
    // Raised by HostSetParameterValue on a real change and answered by CountChanges.
    int32_t mChangeCount = 0;
    // The "elck" size that GetChunkByteSize answered, per calling thread: the host gives the
    // record that many data bytes, so a write on that thread may fill no more and no fewer.
    AAX_PerCallingThread<int32_t> mCachedChunkSize;
    // Filled only by the argument-free BuildChunkData; the chunk operations use parsers of their
    // own.
    AAX_CChunkDataParser mChunkParser;
    // Set by Initialize to the parameter count minus the number of filtered identifiers.
    int32_t mNumChunkedParameters = 0;
    // Gets the controller in Initialize and null in ReleaseHostObjects; HostSetParameterValue
    // marks packets dirty and SendDirtyPackets sends them.
    AAX_CPacketDispatcher mDispatcher;
    // Holds the parameters by identifier and by index; its automation delegate is set in
    // Initialize and cleared in ReleaseHostObjects.
    ParameterRegistry mRegistry;
    std::set<std::string> mFilteredIds;
    // Initialize creates all three wrappers, and ReleaseHostObjects deletes and nulls them; if any
    // is still non-null, the destructor releases them.
    AAX_VController* mHostController = nullptr;
    AAX_VTransport* mHostTransport = nullptr;
    AAX_VAutomationDelegate* mHostAutomation = nullptr;

private:
    // Looks an identifier up in mRegistry; callers treat a null result as an unknown identifier.
    AAX_IParameter* find (const char* identifier) const;
    bool isFiltered (const char* identifier) const;
};

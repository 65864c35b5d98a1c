/*
 * Declares the host-side effect-parameters object, a HostObject built around IEffectParameters
 * that overrides every operation of that interface from Initialize through CountChanges. Its
 * definitions report zero parameters and success on release, and notSupported elsewhere. It
 * declares no data members of its own.
 */
#pragma once

#include "tools/acfhost/FakeHost.h"

namespace AcfHost
{
// An effect-parameters object of the host's own, as a host may hand a plug-in's GUI in place
// of the plug-in's object: a COM-style table without C++ type data (its source is built
// without RTTI), holding no parameters and supporting nothing else.
class ForeignEffectParameters : public HostObject<IEffectParameters>
{
public:
    // Takes no arguments: the interface ID handed to HostObject is fixed in the definition, so
    // callers cannot choose it.
    ForeignEffectParameters();

    // The order of these declarations does not set table positions. Each override takes the slot
    // of the function it overrides in IEffectParameters, so reordering lines here leaves the table
    // unchanged, while reordering IEffectParameters would move every slot.
    AAX_Result Initialize (IACFUnknown*) override;
    AAX_Result ReleaseHostObjects() override;
    AAX_Result ReceiveNotification (uint32_t, const void*) override;
    // Keeps its parameter name because its definition writes through it; the other declarations
    // leave parameters unnamed since their definitions ignore them.
    AAX_Result CountParameters (int32_t* count) const override;
    AAX_Result GetBypassParameterId (AAX_IString*) const override;
    AAX_Result IsParameterAutomatable (const char*, AAX_CBoolean*) const override;
    AAX_Result CountParameterSteps (const char*, int32_t*) const override;
    AAX_Result GetParameterLabel (const char*, AAX_IString*) const override;
    AAX_Result GetParameterLabelOfLength (const char*, AAX_IString*, int32_t) const override;
    AAX_Result GetParameterDefault (const char*, double*) const override;
    AAX_Result SetParameterDefault (const char*, double) override;
    AAX_Result GetParameterKind (const char*, int32_t*) const override;
    AAX_Result GetParameterDirection (const char*, int32_t*) const override;
    AAX_Result FindParameterObject (const char*, IParameterObject**) override;
    AAX_Result FindParameterIndex (const char*, int32_t*) const override;
    AAX_Result FindParameterIdAt (int32_t, AAX_IString*) const override;
    AAX_Result GetParameterValueDetails (Opaque, Opaque, int32_t*) const override;
    AAX_Result ParseParameterText (const char*, double*, const AAX_IString*) const override;
    AAX_Result FormatParameterValue (const char*, double, AAX_IString*, int32_t) const override;
    AAX_Result FormatCurrentParameterValue (const char*, AAX_IString*, int32_t) const override;
    AAX_Result GetParameterValue (const char*, double*) const override;
    AAX_Result SetParameterValue (const char*, double) override;
    AAX_Result NudgeParameterValue (const char*, double) override;
    AAX_Result BeginParameterEdit (const char*) override;
    AAX_Result EndParameterEdit (const char*) override;
    AAX_Result HostTouchChanged (Opaque, Opaque) override;
    AAX_Result HostSetParameterValue (const char*, double) override;
    AAX_Result HostNudgeParameterValue (const char*, double) override;
    AAX_Result SendDirtyPackets() override;
    AAX_Result FillFieldData (int32_t, void*, uint32_t) const override;
    AAX_Result CountChunks (int32_t*) const override;
    AAX_Result GetChunkIdAt (int32_t, uint32_t*) const override;
    AAX_Result GetChunkByteSize (uint32_t, int32_t*) const override;
    AAX_Result WriteChunk (uint32_t, ChunkHeader*) const override;
    AAX_Result SetChunk (uint32_t, const ChunkHeader*) override;
    AAX_Result CompareActiveChunk (const ChunkHeader*, AAX_CBoolean*) const override;
    AAX_Result CountChanges (int32_t*) const override;
};
} // namespace AcfHost

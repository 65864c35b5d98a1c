/*
 * Implements the host's own effect-parameters object, which holds no parameters. CountParameters
 * reports zero and ReleaseHostObjects succeeds with 0. Every other operation, Initialize included,
 * returns notSupported and leaves its arguments untouched. The object stores nothing, so no result
 * depends on call order or on earlier calls. The constructor hands HostObject the
 * effect-parameters ID, and callers reach the operations through the IEffectParameters table these
 * definitions override.
 */
#include "tools/acfhost/ForeignEffectParameters.h"

// Built with -fno-rtti: the object's table carries no type data, as that of a host written in
// another language or with another compiler would not.
namespace AcfHost
{
// The braced list handed to HostObject holds exactly one interface ID, Ids::effectParameters, and
// no other ID is passed here.
ForeignEffectParameters::ForeignEffectParameters() : HostObject<IEffectParameters> ({ Ids::effectParameters }) {}

// Succeeds with an empty parameter set instead of notSupported, so a caller asking for the count
// gets a usable zero. A caller that loops from 0 up to the count then makes no by-index or by-ID
// calls at all.
AAX_Result ForeignEffectParameters::CountParameters (int32_t* count) const
{
    // A null pointer is skipped rather than written through, and the call still returns 0; the
    // caller just gets no count back.
    if (count != nullptr)
        *count = 0;
    return 0;
}

// Refuses the host object it is given and keeps no reference to it, so later operations behave the
// same whether or not it was called.
AAX_Result ForeignEffectParameters::Initialize (IACFUnknown*)                                        { return notSupported; }
// The only stub that reports success: there is nothing to release, and returning 0 lets a teardown
// that checks each result carry on. Each operation below returns notSupported and writes no
// out-parameter, so a caller must not read one after the call.
AAX_Result ForeignEffectParameters::ReleaseHostObjects()                                             { return 0; }
AAX_Result ForeignEffectParameters::ReceiveNotification (uint32_t, const void*)                      { return notSupported; }
AAX_Result ForeignEffectParameters::GetBypassParameterId (AAX_IString*) const                        { return notSupported; }
AAX_Result ForeignEffectParameters::IsParameterAutomatable (const char*, AAX_CBoolean*) const        { return notSupported; }
AAX_Result ForeignEffectParameters::CountParameterSteps (const char*, int32_t*) const                { return notSupported; }
AAX_Result ForeignEffectParameters::GetParameterLabel (const char*, AAX_IString*) const              { return notSupported; }
AAX_Result ForeignEffectParameters::GetParameterLabelOfLength (const char*, AAX_IString*, int32_t) const { return notSupported; }
AAX_Result ForeignEffectParameters::GetParameterDefault (const char*, double*) const                 { return notSupported; }
AAX_Result ForeignEffectParameters::SetParameterDefault (const char*, double)                        { return notSupported; }
AAX_Result ForeignEffectParameters::GetParameterKind (const char*, int32_t*) const                   { return notSupported; }
AAX_Result ForeignEffectParameters::GetParameterDirection (const char*, int32_t*) const              { return notSupported; }
AAX_Result ForeignEffectParameters::FindParameterObject (const char*, IParameterObject**)            { return notSupported; }
AAX_Result ForeignEffectParameters::FindParameterIndex (const char*, int32_t*) const                 { return notSupported; }
AAX_Result ForeignEffectParameters::FindParameterIdAt (int32_t, AAX_IString*) const                  { return notSupported; }
AAX_Result ForeignEffectParameters::GetParameterValueDetails (Opaque, Opaque, int32_t*) const        { return notSupported; }
AAX_Result ForeignEffectParameters::ParseParameterText (const char*, double*, const AAX_IString*) const { return notSupported; }
AAX_Result ForeignEffectParameters::FormatParameterValue (const char*, double, AAX_IString*, int32_t) const { return notSupported; }
AAX_Result ForeignEffectParameters::FormatCurrentParameterValue (const char*, AAX_IString*, int32_t) const { return notSupported; }
AAX_Result ForeignEffectParameters::GetParameterValue (const char*, double*) const                   { return notSupported; }
AAX_Result ForeignEffectParameters::SetParameterValue (const char*, double)                          { return notSupported; }
AAX_Result ForeignEffectParameters::NudgeParameterValue (const char*, double)                        { return notSupported; }
AAX_Result ForeignEffectParameters::BeginParameterEdit (const char*)                                 { return notSupported; }
AAX_Result ForeignEffectParameters::EndParameterEdit (const char*)                                   { return notSupported; }
AAX_Result ForeignEffectParameters::HostTouchChanged (Opaque, Opaque)                                { return notSupported; }
AAX_Result ForeignEffectParameters::HostSetParameterValue (const char*, double)                      { return notSupported; }
AAX_Result ForeignEffectParameters::HostNudgeParameterValue (const char*, double)                    { return notSupported; }
AAX_Result ForeignEffectParameters::SendDirtyPackets()                                               { return notSupported; }
AAX_Result ForeignEffectParameters::FillFieldData (int32_t, void*, uint32_t) const                   { return notSupported; }
AAX_Result ForeignEffectParameters::CountChunks (int32_t*) const                                     { return notSupported; }
AAX_Result ForeignEffectParameters::GetChunkIdAt (int32_t, uint32_t*) const                          { return notSupported; }
AAX_Result ForeignEffectParameters::GetChunkByteSize (uint32_t, int32_t*) const                      { return notSupported; }
AAX_Result ForeignEffectParameters::WriteChunk (uint32_t, ChunkHeader*) const                        { return notSupported; }
AAX_Result ForeignEffectParameters::SetChunk (uint32_t, const ChunkHeader*)                          { return notSupported; }
AAX_Result ForeignEffectParameters::CompareActiveChunk (const ChunkHeader*, AAX_CBoolean*) const     { return notSupported; }
AAX_Result ForeignEffectParameters::CountChanges (int32_t*) const                                    { return notSupported; }
} // namespace AcfHost

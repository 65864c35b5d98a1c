/*
 * Implements the base parameter model of an effect instance. Each per-parameter query looks its
 * identifier up in the registry and answers AAX_ERROR_INVALID_PARAMETER_ID for an unknown one,
 * while null out-pointers are mostly just not written. Initialize creates the host wrappers, gives
 * the automation delegate to the registry and the controller to the packet dispatcher, runs the
 * derived InitEffect, filters the bypass identifier out of the chunk and records how many
 * parameters the chunk carries. Host-side value changes go through HostSetParameterValue, which
 * marks the parameter's packet dirty and counts real changes. ReleaseHostObjects undoes
 * Initialize's wiring before it deletes the wrappers.
 */
#include "aax/effect/AAX_CEffectParameters.h"
#include "aax/common/AAX_Errors.h"
#include "aax/common/AAX_Trace.h"
#include <algorithm>
#include <string>

// Any of the four IDs yields the same interface pointer; the loop checks them in array order.
const acfIID AAX_CEffectParameters::IID_EffectParametersVersions[4] = {
    AAX::MakeIID ("964E333D-334C-533F-C2C7-3834C3C23E3E"), AAX::MakeIID ("F1F47D06-308F-4CC5-9C7C-50A83F8AB813"),
    AAX::MakeIID ("D2540E9D-9163-42BB-A6FD-81E10EA32498"), AAX::MakeIID ("2E485536-31A3-4697-9C16-E59BF6B28A41"),
};

AAX_CEffectParameters::~AAX_CEffectParameters()
{
    // A host that never released its objects: the parameters leave their delegate before it goes.
    if (mHostController != nullptr || mHostAutomation != nullptr || mHostTransport != nullptr)
        ReleaseHostObjects();
}

AAX_Result AAX_CEffectParameters::QueryInterfaceInternal (const acfIID& iid, void** out)
{
    if (out == nullptr)
        return ACF_E_POINTER;
    for (const auto& id : IID_EffectParametersVersions)
        if (IsEqualIID (iid, id))
            return ProvideInterface (static_cast<AAX_IEffectParameters*> (this), out);
    return CACFUnknown::QueryInterfaceInternal (iid, out);
}

AAX_IParameter* AAX_CEffectParameters::find (const char* identifier) const
{
    // The const_cast lets const queries and mutating methods share one lookup over the registry.
    return const_cast<AAX_IParameter*> (mRegistry.FindParameter (identifier));
}

bool AAX_CEffectParameters::isFiltered (const char* identifier) const
{
    // A null identifier is never filtered; the set compares identifiers by their text, not by
    // pointer.
    return identifier != nullptr && mFilteredIds.count (identifier) != 0;
}

AAX_Result AAX_CEffectParameters::Initialize (IACFUnknown* hostObject)
{
    mHostController = new AAX_VController (hostObject);
    mHostAutomation = new AAX_VAutomationDelegate (hostObject);
    mHostTransport = new AAX_VTransport (hostObject);

    // The registry and dispatcher get the wrappers only after all three exist.
    mRegistry.SetAutomation (mHostAutomation);
    mDispatcher.Initialize (mHostController, this);

    // A failing InitEffect returns its result before the bypass is filtered or the parameters
    // counted; the wrappers stay in place for ReleaseHostObjects or the destructor.
    if (const AAX_Result r = InitEffect(); r != AAX_SUCCESS)
        return r;

    // The master bypass never enters the chunk.
    AAX_CString bypassID;
    GetBypassParameterId (&bypassID);
    // Filtering here keeps the bypass out of chunk building, restoring and comparing, which all
    // skip filtered identifiers.
    FilterParameterId (bypassID.Text());

    int32_t n = 0;
    if (CountParameters (&n) != AAX_SUCCESS)
        TraceToHost (AAX_TracePriority::ParameterCountFailed, "AAX_CEffectParameters::Initialize - error getting the number of parameters");
    else if (n > 0)
    {
        // Example: 12 registered parameters and one filtered identifier give 11 chunked
        // parameters; a count of 0 leaves the previous value.
        mNumChunkedParameters = n - int32_t (mFilteredIds.size());
        AAX_ASSERT_TO_HOST (mNumChunkedParameters >= 0);
    }
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseHostObjects()
{
    // Parameters are removed while the automation delegate is still set, and only then is the
    // delegate detached.
    mRegistry.RemoveAllParameters();
    // Nothing may reach the wrappers after they are gone.
    mRegistry.SetAutomation (nullptr);
    mDispatcher.Initialize (nullptr, this);
    delete mHostController;
    mHostController = nullptr;
    delete mHostAutomation;
    mHostAutomation = nullptr;
    delete mHostTransport;
    mHostTransport = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReceiveNotification (AAX_CTypeID type, const void* data)
{
    // Other notification types, a null payload and an unregistered preview parameter are all
    // ignored with success.
    if (type == AAX_Notification_PreviewState && data != nullptr)
        if (AAX_IParameter* preview = find (AAX_PreviewID))
        {
            int32_t state = 0;
            // memcpy reads the payload's first four bytes as an int32 without assuming the pointer
            // is aligned; any nonzero value turns preview on.
            std::memcpy (&state, data, sizeof (state));
            preview->AssignBoolValue (state != 0);
        }
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::CountParameters (int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    *count = mRegistry.Count();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetBypassParameterId (AAX_IString* identifier) const
{
    if (identifier != nullptr)
        identifier->AssignText (find (AAX_MasterBypassID) != nullptr ? AAX_MasterBypassID : "");
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::IsParameterAutomatable (const char* identifier, AAX_CBoolean* automatable) const
{
    if (automatable != nullptr)
        *automatable = 0;
    const AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (automatable != nullptr)
        *automatable = parameter->IsAutomatable() ? 1 : 0;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::CountParameterSteps (const char* identifier, int32_t* steps) const
{
    const AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    const int32_t count = parameter->StepCount();
    if (steps != nullptr)
        *steps = count;
    // A negative step count is still written out, but it is reported with
    // AAX_ERROR_SIGNED_INT_OVERFLOW.
    return count < 0 ? AAX_ERROR_SIGNED_INT_OVERFLOW : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterLabel (const char* identifier, AAX_IString* label) const
{
    const AAX_IParameter* parameter = find (identifier);
    if (label != nullptr)
        label->AssignText (parameter != nullptr ? parameter->FullName().Text() : "");
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterLabelOfLength (const char* identifier, AAX_IString* label, int32_t length) const
{
    if (label == nullptr)
        return AAX_ERROR_INVALID_STRING_CONVERSION;
    const AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
    {
        // An unknown identifier gives an empty label and success, as in GetParameterLabel.
        label->AssignText ("");
        return AAX_SUCCESS;
    }

    const std::string text (parameter->NameForLength (length).Text());
    // Only the first 255 characters are split into lines; an empty name returns success and leaves
    // the label as the caller passed it.
    const std::string considered = text.substr (0, 255);
    if (considered.empty())
        return AAX_SUCCESS;

    // The longest line that fits, the first of equal lengths.
    size_t best = 0;
    size_t start = 0;
    // The bound is <= so that the last line is checked too: find's npos is clamped to the size,
    // and start then steps past the end. Example: the name "Gain\nG" with length 3 skips "Gain" (4
    // characters) and picks "G"; with length 5 it picks "Gain".
    while (start <= considered.size())
    {
        const size_t end = std::min (considered.find ('\n', start), considered.size());
        const size_t lineLength = end - start;
        // The 64-bit signed comparison makes a negative length fit no line.
        if (lineLength > best && int64_t (lineLength) <= int64_t (length))
        {
            label->AssignText (considered.substr (start, lineLength).c_str());
            best = lineLength;
        }
        start = end + 1;
    }
    if (best == 0)
        label->AssignText (length < 1 ? "" : text.substr (0, size_t (length)).c_str());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterDefault (const char* identifier, double* normalized) const
{
    const AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (normalized != nullptr)
        *normalized = parameter->ReadNormalizedDefault();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterDefault (const char* identifier, double normalized)
{
    AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    parameter->WriteNormalizedDefault (normalized);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterKind (const char* identifier, int32_t* kind) const
{
    const AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (kind != nullptr)
        *kind = parameter->Kind();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterDirection (const char* identifier, int32_t* direction) const
{
    const AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (direction != nullptr)
        *direction = parameter->Direction();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::FindParameterObject (const char* identifier, AAX_IParameter** parameter)
{
    AAX_IParameter* found = find (identifier);
    if (parameter != nullptr)
        *parameter = found;
    // On an unknown identifier the out-pointer receives null along with the error.
    return found != nullptr ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::FindParameterIndex (const char* identifier, int32_t* index) const
{
    const int32_t at = mRegistry.IndexOf (identifier);
    if (index != nullptr)
        *index = at;
    // A negative index from the registry means the identifier is unknown.
    return at >= 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::FindParameterIdAt (int32_t index, AAX_IString* identifier) const
{
    const AAX_IParameter* parameter = mRegistry.ParameterAt (index);
    if (identifier != nullptr)
        identifier->AssignText (parameter != nullptr ? parameter->GetIdentifier() : "");
    // A null from the registry yields empty text and the error.
    return parameter != nullptr ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::GetParameterValueDetails (AAX_Opaque, AAX_Opaque, int32_t* out) const
{
    if (out != nullptr)
        *out = 0;
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::ParseParameterText (const char* identifier, double* normalized, const AAX_IString* text) const
{
    const AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // A null text and a failed conversion give the same error; normalized is handed to the
    // parameter as it is.
    if (text == nullptr || ! parameter->NormalizedFromText (AAX_CString (text->Text()), normalized))
        return AAX_ERROR_INVALID_STRING_CONVERSION;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::FormatParameterValue (const char* identifier, double normalized, AAX_IString* text, int32_t length) const
{
    const AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    AAX_CString formatted;
    if (text == nullptr || ! parameter->TextFromNormalizedOfLength (normalized, length, &formatted))
        return AAX_ERROR_INVALID_STRING_CONVERSION;
    // The caller's text is written only when formatting succeeds.
    text->AssignText (formatted.Text());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::FormatCurrentParameterValue (const char* identifier, AAX_IString* text, int32_t length) const
{
    const AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    AAX_CString formatted;
    // Success is answered whatever the formatter produced, and text receives that result.
    parameter->ValueTextOfLength (length, &formatted);
    if (text != nullptr)
        text->AssignText (formatted.Text());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValue (const char* identifier, double* normalized) const
{
    const AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (normalized != nullptr)
        *normalized = parameter->ReadNormalizedValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterValue (const char* identifier, double normalized)
{
    AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    parameter->WriteNormalizedValue (normalized);
    return AAX_SUCCESS;
}

namespace
{
    // Clamps current plus delta to 0..1: 0.9 + 0.25 gives 1.0 and 0.1 - 0.3 gives 0.0.
    double nudged (double current, double delta) { return std::max (std::min (current + delta, 1.0), 0.0); }
}

AAX_Result AAX_CEffectParameters::NudgeParameterValue (const char* identifier, double delta)
{
    double current = 0.0;
    if (const AAX_Result r = GetParameterValue (identifier, &current); r != AAX_SUCCESS)
        return r;
    // Reading through GetParameterValue makes an unknown identifier fail before anything is
    // written.
    return SetParameterValue (identifier, nudged (current, delta));
}

AAX_Result AAX_CEffectParameters::BeginParameterEdit (const char* identifier)
{
    AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    parameter->BeginEdit();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::EndParameterEdit (const char* identifier)
{
    AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    parameter->EndEdit();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::HostTouchChanged (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::HostSetParameterValue (const char* identifier, double normalized)
{
    AAX_IParameter* parameter = find (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // The old value is read before the host value is applied so that the change can be counted
    // afterwards.
    const double old = parameter->ReadNormalizedValue();
    parameter->ApplyHostValue (normalized);
    // The caller receives the dispatcher's result, even when the change has been counted.
    const AAX_Result r = mDispatcher.MarkPacketDirty (identifier);
    // Example: 0.5 over an old 0.5 is not counted, while 0.6 over an old 0.5 is.
    if (! (normalized == old))   // a NaN on either side counts as a change
        ++mChangeCount;
    return r;
}

AAX_Result AAX_CEffectParameters::HostNudgeParameterValue (const char* identifier, double delta)
{
    double current = 0.0;
    if (const AAX_Result r = GetParameterValue (identifier, &current); r != AAX_SUCCESS)
        return r;
    // Unlike NudgeParameterValue, this goes through HostSetParameterValue, so the packet is marked
    // dirty and the change is counted.
    return HostSetParameterValue (identifier, nudged (current, delta));
}

AAX_Result AAX_CEffectParameters::SendDirtyPackets() { return mDispatcher.SendDirtyPackets(); }

AAX_Result AAX_CEffectParameters::FillFieldData (AAX_CFieldIndex, void* buffer, uint32_t byteCount) const
{
    if (buffer != nullptr)
        std::memset (buffer, 0, byteCount);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::CountChanges (int32_t* count) const
{
    // A negative count leaves the caller's value untouched while still answering success.
    if (count != nullptr && mChangeCount >= 0)
        *count = mChangeCount;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ExtraHookA (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }
AAX_Result AAX_CEffectParameters::QueryValueMapping (AAX_CTypeID, const void*, int32_t, void*) const { return AAX_ERROR_UNIMPLEMENTED; }

AAX_Result AAX_CEffectParameters::ExtraHookB (AAX_Opaque, AAX_Opaque, AAX_Opaque, int32_t* out) const
{
    if (out != nullptr)
        *out = 0;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ExtraHookC (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }
AAX_Result AAX_CEffectParameters::ExtraHookD (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }
AAX_Result AAX_CEffectParameters::ExtraHookE (AAX_Opaque, AAX_Opaque) { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_CEffectParameters::ExtraHookF (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }
AAX_Result AAX_CEffectParameters::ExtraHookG (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }
AAX_Result AAX_CEffectParameters::QueryMappingIds (AAX_CTypeID, int32_t*, int32_t*) const { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_CEffectParameters::QueryMappingRange (AAX_CTypeID, int32_t*, int32_t*, int32_t*, int32_t*) const { return AAX_ERROR_UNIMPLEMENTED; }

AAX_Result AAX_CEffectParameters::SetPageTable (uint32_t tableA, uint32_t tableB, AAX_Opaque, IACFUnknown* pageTable)
{
    if (pageTable == nullptr)
        return AAX_SUCCESS;
    AAX_VPageTable table (pageTable);
    // Only a page table that exposes its base interface reaches FillPageTable; a null or other
    // table is answered with success. The base FillPageTable reports AAX_ERROR_UNIMPLEMENTED, so a
    // derived class provides the contents.
    return table.HasBaseInterface() ? FillPageTable (tableA, tableB, table) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::FillPageTable (uint32_t, uint32_t, AAX_VPageTable&) { return AAX_ERROR_UNIMPLEMENTED; }
// Parameters registered here are counted by Initialize, which runs this before it filters the
// bypass.
AAX_Result AAX_CEffectParameters::InitEffect() { return AAX_SUCCESS; }

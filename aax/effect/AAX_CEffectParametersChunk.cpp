// The "elck" chunk of AAX_CEffectParameters: every unfiltered parameter's value by identifier.
// Hosts call the chunk operations of one instance from several threads at once, so each call
// builds or parses its chunk in a parser of its own, and the size a host was answered is kept
// for the thread that asked.
#include "aax/effect/AAX_CEffectParameters.h"
#include "aax/common/AAX_Errors.h"
#include "aax/common/AAX_Trace.h"

namespace
{
    // A parameter's value by the first typed read that answers, in the order float, int32, bool,
    // double, text: the one order in which the chunk writes, restores and compares values.
    struct TypedValue
    {
        enum Kind { None, Float, Int32, Bool, Double, Text } kind = None;
        float f = 0.0f;
        int32_t n = 0;
        bool b = false;
        double d = 0.0;
        AAX_CString text;
    };

    TypedValue readTypedValue (const AAX_IParameter& parameter)
    {
        TypedValue v;
        if (parameter.ReadFloatValue (&v.f)) v.kind = TypedValue::Float;
        else if (parameter.ReadInt32Value (&v.n)) v.kind = TypedValue::Int32;
        else if (parameter.ReadBoolValue (&v.b)) v.kind = TypedValue::Bool;
        else if (parameter.ReadDoubleValue (&v.d)) v.kind = TypedValue::Double;
        else if (parameter.ReadTextValue (&v.text)) v.kind = TypedValue::Text;
        return v;
    }
}

void AAX_CEffectParameters::FilterParameterId (const char* identifier)
{
    if (identifier != nullptr)
        mFilteredIds.insert (identifier);
}

AAX_Result AAX_CEffectParameters::CountChunks (int32_t* count) const
{
    if (count != nullptr)
        *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIdAt (int32_t index, AAX_CTypeID* chunkID) const
{
    const bool known = index == 0;
    if (chunkID != nullptr)
        *chunkID = known ? AAX_ChunkID_ControlsState : 0;
    return known ? AAX_SUCCESS : AAX_ERROR_INVALID_CHUNK_INDEX;
}

void AAX_CEffectParameters::BuildChunkData()
{
    BuildChunkData (mChunkParser);
}

void AAX_CEffectParameters::BuildChunkData (AAX_CChunkDataParser& parser) const
{
    parser.Reset();
    int32_t count = 0;
    if (CountParameters (&count) != AAX_SUCCESS)
    {
        TraceToHost (AAX_TracePriority::ParameterCountFailed, "AAX_CEffectParameters::BuildChunkData - error getting the number of parameters");
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const AAX_IParameter* parameter = mRegistry.ParameterAt (i);
        if (parameter == nullptr)
        {
            AAX_ASSERT_TO_HOST (NULL != parameter);
            continue;
        }
        const char* id = parameter->GetIdentifier();
        if (isFiltered (id))
            continue;

        const TypedValue v = readTypedValue (*parameter);
        switch (v.kind)
        {
            case TypedValue::Float:  parser.AppendDouble (id, double (v.f)); break;
            case TypedValue::Int32:  parser.AppendInt32 (id, v.n); break;
            case TypedValue::Bool:   parser.AppendInt32 (id, v.b ? 1 : 0); break;
            case TypedValue::Double: parser.AppendDouble (id, v.d); break;
            case TypedValue::Text:   parser.AppendString (id, v.text); break;
            case TypedValue::None:   break;
        }
    }
}

AAX_Result AAX_CEffectParameters::GetChunkByteSize (AAX_CTypeID chunkID, int32_t* size)
{
    if (chunkID != AAX_ChunkID_ControlsState)
    {
        if (size != nullptr)
            *size = 0;
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    AAX_CChunkDataParser parser;
    BuildChunkData (parser);
    const int32_t computed = parser.ComputeChunkSize();
    // With no entry to spare (too many threads hold sizes they have not written), the size is
    // still answered; this thread's write is then refused.
    if (int32_t* asked = mCachedChunkSize.Claim())
        *asked = computed;
    if (computed < 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    if (size != nullptr)
        *size = computed;
    return AAX_SUCCESS;
}

// The record's size field is the plug-in's to write: the host leaves whatever it likes there and
// gives as many data bytes as this thread's size request answered.
AAX_Result AAX_CEffectParameters::WriteChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk)
{
    if (chunkID != AAX_ChunkID_ControlsState)
        return AAX_ERROR_INVALID_CHUNK_ID;
    AAX_CChunkDataParser parser;
    BuildChunkData (parser);
    const int32_t size = parser.ComputeChunkSize();
    // This thread must have asked for the size first, and the parameter set must not have
    // changed since; otherwise the chunk would not fit the record exactly.
    const int32_t* asked = mCachedChunkSize.Find();
    const int32_t askedSize = asked != nullptr ? *asked : 0;
    if (size != askedSize || askedSize <= 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    if (chunk == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    chunk->fVersion = parser.ChunkVersion();
    std::memset (chunk->fName, 0, sizeof (chunk->fName));
    std::strncpy (chunk->fName, AAX_ControlsStateChunkName, sizeof (chunk->fName) - 1);
    const AAX_Result result = parser.GetChunkData (chunk);
    // The size is used: the next write on this thread needs a request of its own.
    mCachedChunkSize.Release();
    return result;
}

AAX_Result AAX_CEffectParameters::SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    if (chunkID != AAX_ChunkID_ControlsState)
        return AAX_ERROR_INVALID_CHUNK_ID;
    AAX_CChunkDataParser parser;
    parser.ParseChunk (chunk);
    int32_t count = 0;
    if (const AAX_Result r = CountParameters (&count); r != AAX_SUCCESS)
    {
        TraceToHost (AAX_TracePriority::ParameterCountFailed, "AAX_CEffectParameters::SetChunk - error getting the number of parameters");
        return r;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        AAX_IParameter* parameter = mRegistry.ParameterAt (i);
        if (parameter == nullptr)
            continue;
        const char* id = parameter->GetIdentifier();
        if (isFiltered (id))
            continue;

        int32_t n = 0;
        double d = 0.0;
        AAX_CString text;
        switch (readTypedValue (*parameter).kind)
        {
            case TypedValue::Float:  if (parser.LookupDouble (id, &d)) parameter->AssignFloatValue (float (d)); break;
            case TypedValue::Int32:  if (parser.LookupInt32 (id, &n)) parameter->AssignInt32Value (n); break;
            case TypedValue::Bool:   if (parser.LookupInt32 (id, &n)) parameter->AssignBoolValue (n != 0); break;
            case TypedValue::Double: if (parser.LookupDouble (id, &d)) parameter->AssignDoubleValue (d); break;
            case TypedValue::Text:   if (parser.LookupString (id, &text)) parameter->AssignTextValue (text); break;
            case TypedValue::None:   break;
        }
    }
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk (const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual)
{
    if (isEqual == nullptr || chunk == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    if (chunk->fChunkID != AAX_ChunkID_ControlsState)
    {
        *isEqual = 1;
        return AAX_SUCCESS;
    }
    *isEqual = 0;
    AAX_CChunkDataParser parser;
    parser.ParseChunk (chunk);
    int32_t count = 0;
    if (const AAX_Result r = CountParameters (&count); r != AAX_SUCCESS)
    {
        TraceToHost (AAX_TracePriority::ParameterCountFailed, "AAX_CEffectParameters::CompareActiveChunk - error getting the number of parameters");
        return r;
    }
    if (count <= 0)
    {
        *isEqual = 1;
        return AAX_SUCCESS;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const AAX_IParameter* parameter = mRegistry.ParameterAt (i);
        if (parameter == nullptr)
        {
            AAX_ASSERT_TO_HOST (NULL != parameter);
            continue;
        }
        const char* id = parameter->GetIdentifier();
        if (isFiltered (id))
            continue;

        const TypedValue v = readTypedValue (*parameter);
        int32_t n = 0;
        double d = 0.0;
        AAX_CString text;
        bool equal = true;   // a parameter of none of the types counts as equal
        switch (v.kind)
        {
            case TypedValue::Float:  equal = parser.LookupDouble (id, &d) && float (d) == v.f; break;   // NaN is unequal
            case TypedValue::Int32:  equal = parser.LookupInt32 (id, &n) && n == v.n; break;
            case TypedValue::Bool:   equal = parser.LookupInt32 (id, &n) && (n != 0) == v.b; break;
            case TypedValue::Double: equal = parser.LookupDouble (id, &d) && float (d) == float (v.d); break;
            case TypedValue::Text:   equal = parser.LookupString (id, &text) && text == v.text; break;
            case TypedValue::None:   break;
        }
        if (! equal)
            return AAX_SUCCESS;
    }
    *isEqual = 1;
    return AAX_SUCCESS;
}

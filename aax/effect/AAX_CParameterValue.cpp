/*
 * Builds a value record's fixed-size identifier copy and answers float reads; only the float
 * record is instantiated here.
 */
#include "aax/effect/AAX_CParameterValue.h"
#include "aax/common/AAX_Trace.h"

template <typename T>
AAX_CParameterValue<T>::AAX_CParameterValue (const char* id, T v) : value (v)
{
    const size_t len = id != nullptr ? std::strlen (id) : 0;
    AAX_ASSERT_TO_HOST (len < eParameterDefaultMaxIdentifierSize);
    // Overlong ids are cut: a 40-character id keeps 31 bytes, and byte 31 holds the zero.
    const size_t kept = len < size_t (eParameterDefaultMaxIdentifierSize) ? len : size_t (eParameterDefaultMaxIdentifierSize - 1);
    if (kept > 0)
        std::memcpy (identifier, id, kept);
    identifier[kept] = 0;
}

template <typename T>
bool AAX_CParameterValue<T>::ReadFloatValue (float* out) const
{
    if (out != nullptr)
        *out = float (value);
    return true;
}

template class AAX_CParameterValue<float>;

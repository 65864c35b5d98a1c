/*
 * Holds one parameter identifier, cut to at most 31 characters, and one value of type T behind the
 * value-record interface. Of the typed reads, only the float read can succeed; every other read
 * answers false. Duplicate returns a new heap copy of the whole record, which can be deleted
 * through the interface's virtual destructor.
 */
#pragma once
// The identifier-and-value record that a parameter embeds and can copy out.
#include "aax/effect/AAX_IParameter.h"

constexpr int32_t eParameterDefaultMaxIdentifierSize = 32;   // 31 characters and the zero

template <typename T>
class AAX_CParameterValue : public AAX_IParameterValue
{
public:
    AAX_CParameterValue (const char* identifier, T value);

    AAX_IParameterValue* Duplicate() const override { return new AAX_CParameterValue (*this); }
    const char* GetIdentifier() const override { return identifier; }
    bool ReadBoolValue (bool*) const override { return false; }
    bool ReadInt32Value (int32_t*) const override { return false; }
    bool ReadFloatValue (float* out) const override;
    bool ReadDoubleValue (double*) const override { return false; }
    bool ReadTextValue (AAX_IString*) const override { return false; }

    T Get() const { return value; }
    void Set (T v) { value = v; }

private:
    char identifier[eParameterDefaultMaxIdentifierSize] = {};
    T value;
};

// The float instantiation is defined in the .cpp file, and this declaration keeps other files from
// instantiating it again.
extern template class AAX_CParameterValue<float>;

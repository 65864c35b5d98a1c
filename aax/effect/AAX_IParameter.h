/*
 * Declares the abstract parts a parameter is built from. A value record can be copied out of a
 * parameter. A taper maps between a normalized double and the real value type. A display turns
 * real values into text and back, and the parameter interface ties all of these together. Taper
 * and display each have a non-template base, so a single parameter method can accept either one
 * for any value type. Typed reads and writes report their outcome as a bool; the float value
 * record, for example, answers false to every non-float read.
 */
#pragma once
// The interfaces of parameters, their value records, tapers and displays.
#include "aax/common/AAX_CString.h"

// Declared only so AttachAutomation can name it; the full interface is in
// AAX_VAutomationDelegate.h.
class AAX_IAutomationDelegate;

// The record CopyValueObject hands out: an identifier plus one value, readable through whichever
// typed read its type supports.
class AAX_IParameterValue
{
public:
    virtual ~AAX_IParameterValue() = default;
    // Returns a new object of the same concrete type; the virtual destructor lets the caller
    // delete it through this interface.
    virtual AAX_IParameterValue* Duplicate() const = 0;
    virtual const char* GetIdentifier() const = 0;
    virtual bool ReadBoolValue (bool* value) const = 0;
    virtual bool ReadInt32Value (int32_t* value) const = 0;
    virtual bool ReadFloatValue (float* value) const = 0;
    virtual bool ReadDoubleValue (double* value) const = 0;
    virtual bool ReadTextValue (AAX_IString* value) const = 0;
};

// Gives tapers of every value type one common base, which ReplaceTaper accepts.
class AAX_ITaperDelegateBase
{
public:
    virtual ~AAX_ITaperDelegateBase() = default;
};

// Converts between the normalized double and the real value type T; the range queries and the
// constraint work in T.
template <typename T>
class AAX_ITaperDelegate : public AAX_ITaperDelegateBase
{
public:
    virtual AAX_ITaperDelegate* Duplicate() const = 0;
    virtual T RangeMaximum() const = 0;
    virtual T RangeMinimum() const = 0;
    virtual T ConstrainValue (T value) const = 0;
    virtual T NormalizedToValue (double normalized) const = 0;
    virtual double ValueToNormalized (T value) const = 0;
};

class AAX_IDisplayDelegateBase
{
public:
    virtual ~AAX_IDisplayDelegateBase() = default;
};

// Text conversion for values of type T, with the same non-template base pattern as the taper.
template <typename T>
class AAX_IDisplayDelegate : public AAX_IDisplayDelegateBase
{
public:
    virtual AAX_IDisplayDelegate* Duplicate() const = 0;
    virtual bool ValueToTextOfLength (T value, int32_t length, AAX_CString* text) const = 0;
    virtual bool ValueToText (T value, AAX_CString* text) const = 0;
    virtual bool TextToValue (const AAX_CString& text, T* value) const = 0;
};

// The full per-parameter contract the registry stores; its virtual destructor is what lets
// ParameterRegistry delete parameters through this pointer.
class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() = default;
    virtual AAX_IParameterValue* CopyValueObject() const = 0;   // caller owns
    virtual const char* GetIdentifier() const = 0;
    virtual void AssignName (const AAX_IString& name) = 0;
    virtual const AAX_CString& FullName() const = 0;
    virtual void AddNameForLength (const AAX_IString& name) = 0;
    virtual const AAX_CString& NameForLength (int32_t length) const = 0;
    virtual void ForgetShortNames() = 0;
    virtual bool IsAutomatable() const = 0;
    // ParameterRegistry::AddParameter passes its own delegate here when the parameter is
    // registered.
    virtual void AttachAutomation (AAX_IAutomationDelegate* delegate) = 0;
    virtual void BeginEdit() = 0;
    virtual void EndEdit() = 0;
    virtual void WriteNormalizedValue (double normalized) = 0;
    virtual double ReadNormalizedValue() const = 0;
    virtual void WriteNormalizedDefault (double normalized) = 0;
    virtual double ReadNormalizedDefault() const = 0;
    virtual void ResetToDefault() = 0;
    virtual void SetStepCount (int32_t steps) = 0;
    virtual int32_t StepCount() const = 0;
    virtual int32_t CurrentStep() const = 0;
    virtual double NormalizedOfStep (int32_t step) const = 0;
    virtual int32_t StepOfNormalized (double normalized) const = 0;
    virtual void MoveToStep (int32_t step) = 0;
    virtual bool ValueTextOfLength (int32_t length, AAX_CString* text) const = 0;
    virtual bool ValueText (AAX_CString* text) const = 0;
    // The conversion families report through a bool and an out-pointer, as the typed reads and
    // assignments below also do.
    virtual bool NormalizedFromBool (bool value, double* normalized) const = 0;
    virtual bool NormalizedFromInt32 (int32_t value, double* normalized) const = 0;
    virtual bool NormalizedFromDouble (double value, double* normalized) const = 0;
    virtual bool NormalizedFromFloat (float value, double* normalized) const = 0;
    virtual bool NormalizedFromText (const AAX_CString& text, double* normalized) const = 0;
    virtual bool BoolFromNormalized (double normalized, bool* value) const = 0;
    virtual bool Int32FromNormalized (double normalized, int32_t* value) const = 0;
    virtual bool DoubleFromNormalized (double normalized, double* value) const = 0;
    virtual bool FloatFromNormalized (double normalized, float* value) const = 0;
    virtual bool TextFromNormalizedOfLength (double normalized, int32_t length, AAX_CString* text) const = 0;
    virtual bool TextFromNormalized (double normalized, AAX_CString* text) const = 0;
    virtual bool AssignFromText (const AAX_CString& text) = 0;
    virtual bool ReadBoolValue (bool* value) const = 0;
    virtual bool ReadInt32Value (int32_t* value) const = 0;
    virtual bool ReadDoubleValue (double* value) const = 0;
    virtual bool ReadFloatValue (float* value) const = 0;
    virtual bool ReadTextValue (AAX_IString* value) const = 0;
    virtual bool AssignBoolValue (bool value) = 0;
    virtual bool AssignInt32Value (int32_t value) = 0;
    virtual bool AssignDoubleValue (double value) = 0;
    virtual bool AssignFloatValue (float value) = 0;
    virtual bool AssignTextValue (const AAX_IString& value) = 0;
    virtual void SetKind (int32_t kind) = 0;
    virtual int32_t Kind() const = 0;
    virtual void SetDirection (int32_t direction) = 0;
    virtual int32_t Direction() const = 0;
    // Both replacers take the non-template bases, so one virtual signature serves every value
    // type.
    virtual void ReplaceTaper (const AAX_ITaperDelegateBase& taper, bool keepRealValue) = 0;
    virtual void ReplaceDisplay (const AAX_IDisplayDelegateBase& display) = 0;
    virtual void ApplyHostValue (double normalized) = 0;
};

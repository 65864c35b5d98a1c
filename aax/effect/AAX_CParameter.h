/*
 * Declares the typed parameter. It owns a taper and a display delegate, holds its identifier and
 * current value in a value record, and keeps a default value, a set of names, a step count, a kind
 * and a direction. The host reaches it through AAX_IParameter: values from the host come in
 * through ApplyHostValue, and every local write goes through the private setRealValue. Of the
 * typed conversions and assignments only the float ones are supported; the bool, int32 and double
 * ones report false. Copying is forbidden.
 */
#pragma once
// An automatable value seen by the host: identifier, names, current and default value, taper,
// display, steps, kind, direction and the link to the host's automation.
#include "aax/effect/AAX_CParameterValue.h"
#include <map>
#include <memory>

// The full name and its shortened variants, keyed by length.
struct ParameterNameSet
{
    // Returned by NameForLength whenever no shorter variant applies.
    AAX_CString fullName;
    // Each key is a variant's byte count; NameForLength picks the longest variant that fits.
    std::map<int32_t, AAX_CString> shortNames;

    ~ParameterNameSet() { shortNames.clear(); }
};

template <typename T>
class AAX_CParameter : public AAX_IParameter
{
public:
    AAX_CParameter (const char* identifier, const AAX_IString& name, T defaultValue,
                    const AAX_ITaperDelegate<T>& taper, const AAX_IDisplayDelegate<T>& display, bool automatable);
    ~AAX_CParameter() override;

    AAX_IParameterValue* CopyValueObject() const override;
    const char* GetIdentifier() const override;
    void AssignName (const AAX_IString& name) override;
    const AAX_CString& FullName() const override;
    void AddNameForLength (const AAX_IString& name) override;
    const AAX_CString& NameForLength (int32_t length) const override;
    void ForgetShortNames() override;
    bool IsAutomatable() const override;
    void AttachAutomation (AAX_IAutomationDelegate* delegate) override;
    void BeginEdit() override;
    void EndEdit() override;
    void WriteNormalizedValue (double normalized) override;
    double ReadNormalizedValue() const override;
    void WriteNormalizedDefault (double normalized) override;
    double ReadNormalizedDefault() const override;
    void ResetToDefault() override;
    void SetStepCount (int32_t steps) override;
    int32_t StepCount() const override;
    int32_t CurrentStep() const override;
    double NormalizedOfStep (int32_t step) const override;
    int32_t StepOfNormalized (double normalized) const override;
    void MoveToStep (int32_t step) override;
    bool ValueTextOfLength (int32_t length, AAX_CString* text) const override;
    bool ValueText (AAX_CString* text) const override;
    bool NormalizedFromBool (bool, double*) const override { return false; }
    bool NormalizedFromInt32 (int32_t, double*) const override { return false; }
    bool NormalizedFromDouble (double, double*) const override { return false; }
    bool NormalizedFromFloat (float value, double* normalized) const override;
    bool NormalizedFromText (const AAX_CString& text, double* normalized) const override;
    bool BoolFromNormalized (double, bool*) const override { return false; }
    bool Int32FromNormalized (double, int32_t*) const override { return false; }
    bool DoubleFromNormalized (double, double*) const override { return false; }
    bool FloatFromNormalized (double normalized, float* value) const override;
    bool TextFromNormalizedOfLength (double normalized, int32_t length, AAX_CString* text) const override;
    bool TextFromNormalized (double normalized, AAX_CString* text) const override;
    bool AssignFromText (const AAX_CString& text) override;
    // Typed reads go to the value record, while the bool, int32 and double writes are refused.
    bool ReadBoolValue (bool* value) const override { return valueRecord.ReadBoolValue (value); }
    bool ReadInt32Value (int32_t* value) const override { return valueRecord.ReadInt32Value (value); }
    bool ReadDoubleValue (double* value) const override { return valueRecord.ReadDoubleValue (value); }
    bool ReadFloatValue (float* value) const override;
    bool ReadTextValue (AAX_IString* value) const override;
    bool AssignBoolValue (bool) override { return false; }
    bool AssignInt32Value (int32_t) override { return false; }
    bool AssignDoubleValue (double) override { return false; }
    bool AssignFloatValue (float value) override;
    bool AssignTextValue (const AAX_IString& value) override;
    void SetKind (int32_t k) override { kind = k; }
    int32_t Kind() const override { return kind; }
    void SetDirection (int32_t d) override { direction = d; }
    int32_t Direction() const override { return direction; }
    void ReplaceTaper (const AAX_ITaperDelegateBase& taper, bool keepRealValue) override;
    void ReplaceDisplay (const AAX_IDisplayDelegateBase& display) override;
    void ApplyHostValue (double normalized) override;

    // Direct typed access to the real values, bypassing the normalized scale.
    T CurrentValue() const { return valueRecord.Get(); }
    T DefaultValue() const { return defaultValue; }

private:
    ParameterNameSet names;
    bool automatable;
    // Zero means unset; the constructor replaces it.
    int32_t stepCount = 0;
    // Read by the constructor to choose the step count: 0 gives 2 steps, anything else 128.
    int32_t kind = 1;
    int32_t direction = 0;
    // Owned copies, replaced only by ReplaceTaper and ReplaceDisplay, and only with delegates of
    // the same value type.
    std::unique_ptr<AAX_ITaperDelegate<T>> taper;
    std::unique_ptr<AAX_IDisplayDelegate<T>> display;
    // Not owned: the class calls into it but never deletes it. While it is null, writes apply at
    // once.
    AAX_IAutomationDelegate* automation = nullptr;
    bool forceNextHostValue = true;   // the next host value is stored and reported even if unchanged
    // Holds both the identifier and the current value; starts at zero until the constructor
    // applies the default.
    AAX_CParameterValue<T> valueRecord;
    // Stored as given by the constructor; only WriteNormalizedDefault clamps it through the taper.
    T defaultValue;

    // The single path for local writes: through the host when automation is attached, else stored
    // at once.
    void setRealValue (T value);

    AAX_CParameter (const AAX_CParameter&) = delete;
    AAX_CParameter& operator= (const AAX_CParameter&) = delete;
};

// Lets other files use AAX_CParameter<float> without instantiating it themselves.
extern template class AAX_CParameter<float>;

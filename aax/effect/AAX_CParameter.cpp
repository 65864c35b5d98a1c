/*
 * Implements a typed parameter. Its value lives in a value record, a taper delegate moves it
 * between the real and the 0..1 normalized scale, and a display delegate handles text. Every local
 * write of a real value goes through setRealValue. With an automation delegate attached,
 * setRealValue only asks the host for the change, and the value is stored when the host calls
 * ApplyHostValue; without one it is applied at once. ApplyHostValue skips unchanged values unless
 * a forced write is pending. Only the float instantiation is built here.
 */
#include "aax/effect/AAX_CParameter.h"
#include "aax/common/AAX_Trace.h"
#include "aax/host/AAX_VAutomationDelegate.h"
#include <algorithm>
#include <cmath>

template <typename T>
AAX_CParameter<T>::AAX_CParameter (const char* identifier, const AAX_IString& name, T defaultVal,
                                   const AAX_ITaperDelegate<T>& taperGiven, const AAX_IDisplayDelegate<T>& displayGiven, bool isAutomatable)
    : automatable (isAutomatable),
      taper (taperGiven.Duplicate()),
      display (displayGiven.Duplicate()),
      valueRecord (identifier, T (0)),
      defaultValue (defaultVal)
{
    names.fullName.Replace (name.Text());
    // stepCount starts at 0, so this always runs; with kind at its default of 1 it sets 128 steps.
    if (stepCount == 0)
        stepCount = kind == 0 ? 2 : 128;
    // The value record starts at zero; this stores the default passed through the taper, and the
    // still-set forceNextHostValue makes the store happen even for a zero default. With a 0..10
    // linear taper, a default of 15 is stored as 10.
    ApplyHostValue (taper->ValueToNormalized (defaultValue));
}

template <typename T>
AAX_CParameter<T>::~AAX_CParameter()
{
    // The host's automation drops this identifier before the parameter goes away.
    if (automation != nullptr)
        automation->DetachParameter (GetIdentifier());
}

template <typename T>
AAX_IParameterValue* AAX_CParameter<T>::CopyValueObject() const { return valueRecord.Duplicate(); }

template <typename T>
const char* AAX_CParameter<T>::GetIdentifier() const { return valueRecord.GetIdentifier(); }

template <typename T>
void AAX_CParameter<T>::AssignName (const AAX_IString& name)
{
    names.fullName.Replace (name.Text());
    // The host is told about a rename only when automation is attached.
    if (automation != nullptr)
        automation->ReportNameChange (GetIdentifier());
}

template <typename T>
const AAX_CString& AAX_CParameter<T>::FullName() const { return names.fullName; }

template <typename T>
void AAX_CParameter<T>::AddNameForLength (const AAX_IString& name)
{
    // Variants are keyed by byte count, so a second name of the same length replaces the first.
    names.shortNames[int32_t (name.ByteCount())] = AAX_CString (name.Text());
}

template <typename T>
const AAX_CString& AAX_CParameter<T>::NameForLength (int32_t length) const
{
    // Negative lengths, lengths at or beyond the full name's, and a parameter with no variants all
    // get the full name.
    if (length < 0 || length >= int32_t (names.fullName.ByteCount()) || names.shortNames.empty())
        return names.fullName;
    // Picks the longest variant that fits. With variants of 4 and 8 bytes, length 6 finds 8 as the
    // first key above and steps back to 4. Length 2 has nothing at or below it.
    auto above = names.shortNames.upper_bound (length);
    if (above == names.shortNames.begin())
        return above->second;   // every variant is longer: the shortest one
    return std::prev (above)->second;
}

template <typename T>
void AAX_CParameter<T>::ForgetShortNames() { names.shortNames.clear(); }

template <typename T>
bool AAX_CParameter<T>::IsAutomatable() const { return automatable; }

template <typename T>
void AAX_CParameter<T>::AttachAutomation (AAX_IAutomationDelegate* delegate)
{
    // The old delegate is detached first so it stops tracking this identifier.
    if (automation != nullptr)
        automation->DetachParameter (GetIdentifier());
    automation = delegate;
    if (automation != nullptr)
        automation->AttachParameter (GetIdentifier());
}

template <typename T>
void AAX_CParameter<T>::BeginEdit()
{
    if (automation != nullptr)
        automation->RequestTouch (GetIdentifier());
}

template <typename T>
void AAX_CParameter<T>::EndEdit()
{
    if (automation != nullptr)
        automation->RequestRelease (GetIdentifier());
}

template <typename T>
void AAX_CParameter<T>::WriteNormalizedValue (double normalized) { setRealValue (taper->NormalizedToValue (normalized)); }

template <typename T>
double AAX_CParameter<T>::ReadNormalizedValue() const { return taper->ValueToNormalized (valueRecord.Get()); }

template <typename T>
void AAX_CParameter<T>::WriteNormalizedDefault (double normalized)
{
    // The default is stored directly, without asking the host or reporting a change.
    defaultValue = taper->ConstrainValue (taper->NormalizedToValue (normalized));
}

template <typename T>
double AAX_CParameter<T>::ReadNormalizedDefault() const { return taper->ValueToNormalized (defaultValue); }

template <typename T>
void AAX_CParameter<T>::ResetToDefault() { setRealValue (defaultValue); }

template <typename T>
void AAX_CParameter<T>::SetStepCount (int32_t numSteps)
{
    // Zero is refused and reported to the host as a failed assertion; the count stays as it was.
    if (numSteps == 0)
    {
        AAX_ASSERT_TO_HOST (0 < numSteps);
        return;
    }
    stepCount = numSteps;
}

template <typename T>
int32_t AAX_CParameter<T>::StepCount() const { return stepCount; }

template <typename T>
int32_t AAX_CParameter<T>::CurrentStep() const { return StepOfNormalized (ReadNormalizedValue()); }

template <typename T>
double AAX_CParameter<T>::NormalizedOfStep (int32_t step) const
{
    const auto s = uint32_t (stepCount);
    // Fewer than two steps has no spacing, so every step maps to 0.
    if (s < 2)
        return 0.0;
    // With 5 steps, step 2 gives 2/4 = 0.5; a negative step becomes a huge unsigned number, and
    // the min caps it at 1.0.
    return std::min (1.0, double (uint32_t (step)) / double (s - 1));
}

template <typename T>
int32_t AAX_CParameter<T>::StepOfNormalized (double normalized) const
{
    const auto s = uint32_t (stepCount);
    if (s < 2)
        return 0;
    // Rounds to the nearest step by adding 0.5 before truncating: with 5 steps, 0.6 gives 2.9 and
    // so step 2; values past 1 are held at the last step, 4.
    const double nearest = std::clamp (normalized * double (s - 1) + 0.5, 0.0, double (s - 1));
    return int32_t (uint32_t (nearest));
}

template <typename T>
void AAX_CParameter<T>::MoveToStep (int32_t step)
{
    // With fewer than two steps there is no step to move to, so nothing is written.
    if (uint32_t (stepCount) < 2)
        return;
    WriteNormalizedValue (NormalizedOfStep (step));
}

template <typename T>
bool AAX_CParameter<T>::ValueTextOfLength (int32_t, AAX_CString* text) const
{
    return display->ValueToText (valueRecord.Get(), text);
}

template <typename T>
bool AAX_CParameter<T>::ValueText (AAX_CString* text) const { return display->ValueToText (valueRecord.Get(), text); }

template <typename T>
bool AAX_CParameter<T>::NormalizedFromFloat (float value, double* normalized) const
{
    // Always succeeds; a null output is skipped.
    if (normalized != nullptr)
        *normalized = taper->ValueToNormalized (T (value));
    return true;
}

template <typename T>
bool AAX_CParameter<T>::NormalizedFromText (const AAX_CString& text, double* normalized) const
{
    T value {};
    // The output is left untouched when the text does not parse.
    if (! display->TextToValue (text, &value))
        return false;
    if (normalized != nullptr)
        *normalized = taper->ValueToNormalized (value);
    return true;
}

template <typename T>
bool AAX_CParameter<T>::FloatFromNormalized (double normalized, float* value) const
{
    if (value != nullptr)
        *value = float (taper->NormalizedToValue (normalized));
    return true;
}

template <typename T>
bool AAX_CParameter<T>::TextFromNormalizedOfLength (double normalized, int32_t length, AAX_CString* text) const
{
    const T v = taper->NormalizedToValue (normalized);
    const bool ok = display->ValueToTextOfLength (v, length, text);
    // Text is written even when false comes back because the taper placed the value outside its
    // range.
    return ok && taper->RangeMinimum() <= v && v <= taper->RangeMaximum();
}

template <typename T>
bool AAX_CParameter<T>::TextFromNormalized (double normalized, AAX_CString* text) const
{
    const T v = taper->NormalizedToValue (normalized);
    const bool ok = display->ValueToText (v, text);
    return ok && taper->RangeMinimum() <= v && v <= taper->RangeMaximum();
}

template <typename T>
bool AAX_CParameter<T>::AssignFromText (const AAX_CString& text)
{
    T value {};
    // Text that does not parse leaves the value unchanged.
    if (! display->TextToValue (text, &value))
        return false;
    setRealValue (value);
    return true;
}

template <typename T>
bool AAX_CParameter<T>::ReadFloatValue (float* value) const
{
    if (value != nullptr)
        *value = float (valueRecord.Get());
    return true;
}

template <typename T>
bool AAX_CParameter<T>::ReadTextValue (AAX_IString* value) const
{
    // Unlike the other readers, this one treats a null output as a failure.
    if (value == nullptr)
        return false;
    AAX_CString text;
    const bool ok = ValueText (&text);
    if (ok)
        value->Replace (text.Text());
    return ok;
}

template <typename T>
bool AAX_CParameter<T>::AssignFloatValue (float value)
{
    setRealValue (T (value));
    return true;
}

template <typename T>
bool AAX_CParameter<T>::AssignTextValue (const AAX_IString& value)
{
    return AssignFromText (AAX_CString (value.Text()));
}

template <typename T>
void AAX_CParameter<T>::ReplaceTaper (const AAX_ITaperDelegateBase& newTaper, bool keepRealValue)
{
    // Read under the old taper, before it is replaced.
    const double normalized = ReadNormalizedValue();
    // A taper for another value type is ignored and the old one stays.
    if (auto* typed = dynamic_cast<const AAX_ITaperDelegate<T>*> (&newTaper))
        taper.reset (typed->Duplicate());
    // Forcing makes the next value be stored and reported to the host even when it compares equal,
    // since its normalized position may have moved.
    forceNextHostValue = true;
    // Keeping the real value re-runs it through the new taper, clamping it into the new range.
    // Otherwise the old normalized position is applied under the new taper, which usually changes
    // the real value.
    if (keepRealValue)
        setRealValue (valueRecord.Get());
    else
        ApplyHostValue (normalized);
}

template <typename T>
void AAX_CParameter<T>::ReplaceDisplay (const AAX_IDisplayDelegateBase& newDisplay)
{
    if (auto* typed = dynamic_cast<const AAX_IDisplayDelegate<T>*> (&newDisplay))
        display.reset (typed->Duplicate());
    // Only the text changes, so the host is sent the unchanged normalized value to refresh what it
    // shows.
    if (automation != nullptr)
        automation->ReportCurrentValue (GetIdentifier(), ReadNormalizedValue());
}

template <typename T>
void AAX_CParameter<T>::ApplyHostValue (double normalized)
{
    const T v = taper->NormalizedToValue (normalized);
    if (! forceNextHostValue && v == valueRecord.Get())   // a NaN never compares equal
        return;
    valueRecord.Set (v);
    // The host gets the normalized value it supplied, not one recomputed from the stored value.
    if (automation != nullptr)
        automation->ReportCurrentValue (GetIdentifier(), normalized);
    // A forced store clears the flag, so later unchanged values are skipped again.
    forceNextHostValue = false;
}

// With a delegate the host decides: the value changes only when the host sets it back.
template <typename T>
void AAX_CParameter<T>::setRealValue (T value)
{
    // Converting through the taper clamps the value: with a 0..1 taper, 2 gives 1.0 and is stored
    // as 1.
    const double normalized = taper->ValueToNormalized (value);
    if (automation != nullptr)
    {
        // The request is wrapped in a touch and a release so the host sees a complete edit.
        BeginEdit();
        automation->RequestValueChange (GetIdentifier(), normalized);
        EndEdit();
        return;
    }
    // Forcing makes the value be stored even when it equals the current one.
    forceNextHostValue = true;
    ApplyHostValue (normalized);
}

// Only float is instantiated, matching the extern declaration in the header.
template class AAX_CParameter<float>;

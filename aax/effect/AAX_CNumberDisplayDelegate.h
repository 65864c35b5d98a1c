/*
 * Converts a parameter's values to and from decimal text through the library's FormatNumber and
 * ParseNumber, optionally cutting the text to a maximum length.
 */
#pragma once
// Shows a value as a fixed-point number with three decimals and reads numbers back.
#include "aax/effect/AAX_IParameter.h"

template <typename T, int32_t Precision = 3, int32_t SpaceAfter = 0>
class AAX_CNumberDisplayDelegate : public AAX_IDisplayDelegate<T>
{
    static_assert (Precision == 3, "the library's number text has three decimals");

public:
    AAX_CNumberDisplayDelegate* Duplicate() const override { return new AAX_CNumberDisplayDelegate (*this); }

    bool ValueToText (T value, AAX_CString* text) const override
    {
        // A null text pointer is skipped but the call still reports success.
        if (text != nullptr)
            text->Replace (AAX_CString::FormatNumber (double (value)).c_str());
        return true;
    }

    bool ValueToTextOfLength (T value, int32_t length, AAX_CString* text) const override
    {
        std::string t = AAX_CString::FormatNumber (double (value));
        // A negative length counts as zero, which leaves an empty text.
        const size_t limit = length < 0 ? 0 : size_t (length);
        // Cutting "12.345" to length 3 leaves "12.", which the next step trims to "12"; the zero
        // check keeps back() off an empty string.
        if (t.size() > limit)
            t.resize (limit);
        // A text cut right after its decimal point reads better without it.
        if (limit != 0 && t.size() == limit && t.back() == '.')
            t.pop_back();
        if (text != nullptr)
            text->Replace (t.c_str());
        return true;
    }

    bool TextToValue (const AAX_CString& text, T* value) const override
    {
        double read = 0.0;
        const bool ok = AAX_CString::ParseNumber (text.Text(), read);
        // On a failed parse the output is set to zero and false is returned.
        if (value != nullptr)
            *value = ok ? T (read) : T (0);
        return ok;
    }
};

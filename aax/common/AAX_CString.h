#pragma once
#include "aax/common/AAX_IString.h"
#include <string>

// The library's growable byte string.
class AAX_CString : public AAX_IString
{
public:
    AAX_CString() = default;
    AAX_CString (const char* text);
    AAX_CString (const AAX_CString& other) = default;
    explicit AAX_CString (const AAX_IString& other);
    AAX_CString& operator= (const AAX_CString& other);
    ~AAX_CString() override = default;

    uint32_t ByteCount() const override;
    uint32_t ByteLimit() const override;
    const char* Text() const override;
    void Replace (const char* text) override;
    AAX_IString& AssignText (const char* text) override;
    AAX_IString& AssignString (const AAX_IString& other) override;

    bool operator== (const AAX_CString& other) const;
    bool operator!= (const AAX_CString& other) const;
    bool operator!= (const char* other) const;

    char CharAt (uint32_t index) const { return text[index]; }
    const char* CStr() const { return Text(); }
    void MakeEmpty();
    void RemoveRange (uint32_t position, uint32_t count);   // throws std::out_of_range past the end
    void AddText (const char* more);
    void AddNumber (double value);
    bool ReadNumber (double* out) const;
    void CopyPrefixTo (uint32_t length, AAX_IString* out) const;

    // The number format shared with the number display: fixed point, three decimals.
    static std::string FormatNumber (double value);
    // Reads a number at the start of a text (leading white space skipped); false when none.
    static bool ParseNumber (const char* text, double& out);

private:
    std::string text;
};

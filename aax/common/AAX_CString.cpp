/*
 * Keeps its text in a std::string and turns every null char pointer it is given into the empty
 * text, so Text() always points at a zero-terminated string. Numbers go in and out as text:
 * AddNumber appends what FormatNumber writes (fixed point, three decimals), and ReadNumber reads
 * the leading number through ParseNumber.
 */
#include "aax/common/AAX_CString.h"
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

AAX_CString::AAX_CString (const char* t) : text (t != nullptr ? t : "") {}

AAX_CString::AAX_CString (const AAX_IString& other) : text (other.Text() != nullptr ? other.Text() : "") {}

AAX_CString& AAX_CString::operator= (const AAX_CString& other)
{
    if (this != &other)
        text = other.text;
    return *this;
}

uint32_t AAX_CString::ByteCount() const { return uint32_t (text.size()); }
uint32_t AAX_CString::ByteLimit() const { return 0xFFFFFFFEu; }
const char* AAX_CString::Text() const { return text.c_str(); }
void AAX_CString::Replace (const char* t) { text = t != nullptr ? t : ""; }

AAX_IString& AAX_CString::AssignText (const char* t)
{
    Replace (t);
    return *this;
}

AAX_IString& AAX_CString::AssignString (const AAX_IString& other)
{
    // Assigning a string to itself leaves it unchanged rather than replacing the text from its own
    // buffer.
    if (&other != this)
        Replace (other.Text());
    return *this;
}

// Byte-wise up to the terminating zero, as the texts are seen from outside.
bool AAX_CString::operator== (const AAX_CString& other) const { return std::strcmp (Text(), other.Text()) == 0; }
bool AAX_CString::operator!= (const AAX_CString& other) const { return ! (*this == other); }
bool AAX_CString::operator!= (const char* other) const { return std::strcmp (Text(), other != nullptr ? other : "") != 0; }

void AAX_CString::MakeEmpty() { text.clear(); }

void AAX_CString::RemoveRange (uint32_t position, uint32_t count)
{
    // A position equal to the length is allowed and removes nothing.
    if (position > text.size())
        throw std::out_of_range ("AAX_CString::RemoveRange: position past the end");
    text.erase (position, count);   // a count past the end stops at the end
}

void AAX_CString::AddText (const char* more)
{
    if (more != nullptr)
        text += more;
}

void AAX_CString::AddNumber (double value) { text += FormatNumber (value); }

bool AAX_CString::ReadNumber (double* out) const
{
    double value = 0.0;
    const bool ok = ParseNumber (Text(), value);
    // On a failed read out gets 0.0, not whatever it held before.
    if (out != nullptr)
        *out = ok ? value : 0.0;
    return ok;
}

void AAX_CString::CopyPrefixTo (uint32_t length, AAX_IString* out) const
{
    if (out != nullptr)
        out->Replace (text.substr (0, length).c_str());
}

std::string AAX_CString::FormatNumber (double value)
{
    char buffer[512];
    // snprintf returns the length the whole text needs, e.g. 5 for 2.5 as "2.500"; a length of 512
    // or more means the buffer cut it off, so the number is formatted again into a string of n+1
    // bytes and the terminating zero trimmed.
    const int n = std::snprintf (buffer, sizeof (buffer), "%.3f", value);
    if (n < 0)
        return {};
    if (size_t (n) < sizeof (buffer))
        return std::string (buffer, size_t (n));
    std::string large (size_t (n) + 1, '\0');
    std::snprintf (large.data(), large.size(), "%.3f", value);
    large.resize (size_t (n));
    return large;
}

bool AAX_CString::ParseNumber (const char* t, double& out)
{
    out = 0.0;
    if (t == nullptr)
        return false;
    char* end = nullptr;
    // strtod stops at the first character that does not fit, so "12abc" reads 12 and succeeds;
    // nothing was read only when end is still t.
    const double value = std::strtod (t, &end);
    if (end == t)
        return false;
    out = value;
    return true;
}

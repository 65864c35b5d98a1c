// The library's byte string.
#include "aax/common/AAX_CString.h"
#include <gtest/gtest.h>
#include <stdexcept>

TEST (String, EmptyFromNullAndFixedLimit)
{
    const AAX_CString fromNull (static_cast<const char*> (nullptr));
    EXPECT_EQ (fromNull.ByteCount(), 0u);
    EXPECT_STREQ (fromNull.Text(), "");
    // Even an empty string built from null reports the same fixed limit as any other.
    EXPECT_EQ (fromNull.ByteLimit(), 0xFFFFFFFEu);
    EXPECT_EQ (AAX_CString ("abc").ByteLimit(), 0xFFFFFFFEu);
}

TEST (String, NumbersWriteWithThreeDecimalsAndReadFromTheStart)
{
    AAX_CString s ("v=");
    s.AddNumber (2.0);
    EXPECT_STREQ (s.Text(), "v=2.000");

    double value = 9.0;
    // Reading fails when the text does not start with a number, leading spaces aside, and then
    // sets the value to 0 instead of leaving the old 9.
    EXPECT_FALSE (AAX_CString ("abc 1").ReadNumber (&value));
    EXPECT_EQ (value, 0.0);
    EXPECT_TRUE (AAX_CString ("  -1.25dB").ReadNumber (&value));
    EXPECT_EQ (value, -1.25);
}

TEST (String, EditingOperations)
{
    AAX_CString s ("Hello");
    s.AddText (" world");
    EXPECT_EQ (s.CharAt (4), 'o');
    s.RemoveRange (5, 100);   // a count past the end stops there
    EXPECT_STREQ (s.Text(), "Hello");
    // A start beyond the length, 6 on five bytes, throws std::out_of_range.
    EXPECT_THROW (s.RemoveRange (6, 1), std::out_of_range);

    AAX_CString prefix;
    s.CopyPrefixTo (3, &prefix);
    EXPECT_STREQ (prefix.Text(), "Hel");
    // A prefix count longer than the string copies all of it.
    s.CopyPrefixTo (50, &prefix);
    EXPECT_TRUE (prefix == s);
    EXPECT_TRUE (prefix != "Help");

    AAX_CString other;
    other.AssignString (s).AssignText ("x");
    EXPECT_STREQ (other.Text(), "x");
    // Self-assignment leaves the text intact.
    s = s;
    EXPECT_STREQ (s.Text(), "Hello");
    s.MakeEmpty();
    EXPECT_EQ (s.ByteCount(), 0u);
}

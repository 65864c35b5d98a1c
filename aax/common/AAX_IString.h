#pragma once
#include "aax/module/AAX.h"

// A text that crosses between host and plug-in; lengths and positions count bytes.
class AAX_IString
{
public:
    virtual ~AAX_IString() = default;
    virtual uint32_t ByteCount() const = 0;
    virtual uint32_t ByteLimit() const = 0;
    virtual const char* Text() const = 0;
    virtual void Replace (const char* text) = 0;
    virtual AAX_IString& AssignText (const char* text) = 0;
    virtual AAX_IString& AssignString (const AAX_IString& other) = 0;
};

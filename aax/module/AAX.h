#pragma once
// The binary form in which the AAX host and this library meet, written down once.
//
// - Host interfaces are COM-style: a pointer to an object whose first word points at a table of
//   operations; positions 0..2 are QueryInterface, AddRef and Release, and every operation
//   receives the object pointer first (the platform's C calling convention).
// - Interface and class IDs travel by reference: a pointer to the 16-byte ID.
// - Results are signed 32-bit integers, 0 on success.
// - Texts are zero-terminated UTF-8.
// - Flags and booleans that cross to the host are 32-bit integers (0 false, anything else true),
//   except the two one-byte answers of the effect-parameters interface.
// - Creation procedures take no arguments and return an object whose reference count is 0.
// - Host operations that nothing in the library calls with known arguments pass up to four
//   opaque machine words through unchanged (AAX_Opaque).

#include <cstdint>
#include <cstring>

using AAX_Result = int32_t;
using AAX_CBoolean = uint8_t;      // the effect-parameters interface's one-byte answers
using AAX_CFlag = int32_t;         // every other boolean or flag crossing to the host
using AAX_CFieldIndex = int32_t;   // context field of an algorithm's component
using AAX_CPropertyValue = int32_t;
using AAX_EProperty = int32_t;
using AAX_CTypeID = uint32_t;      // four-character codes
using AAX_Opaque = void*;

constexpr AAX_CTypeID AAX_FourCC (char a, char b, char c, char d)
{
    return (uint32_t (uint8_t (a)) << 24) | (uint32_t (uint8_t (b)) << 16)
         | (uint32_t (uint8_t (c)) << 8) | uint32_t (uint8_t (d));
}

// The standard 16-byte ID: a 32-bit field, two 16-bit fields and 8 bytes.
struct acfIID
{
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
using acfCLSID = acfIID;
static_assert (sizeof (acfIID) == 16, "IDs are 16 bytes");

namespace AAX
{
    constexpr uint32_t hexDigit (char c)
    {
        return c >= '0' && c <= '9' ? uint32_t (c - '0')
             : c >= 'A' && c <= 'F' ? uint32_t (c - 'A' + 10)
             : c >= 'a' && c <= 'f' ? uint32_t (c - 'a' + 10)
             : throw "not a hexadecimal digit";
    }
    constexpr uint32_t hexField (const char* text, int first, int digits)
    {
        uint32_t value = 0;
        for (int i = 0; i < digits; ++i)
            value = (value << 4) | hexDigit (text[first + i]);
        return value;
    }

    // An ID from its usual text form without braces, "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX".
    constexpr acfIID MakeIID (const char* text)
    {
        return { hexField (text, 0, 8), uint16_t (hexField (text, 9, 4)), uint16_t (hexField (text, 14, 4)),
                 { uint8_t (hexField (text, 19, 2)), uint8_t (hexField (text, 21, 2)),
                   uint8_t (hexField (text, 24, 2)), uint8_t (hexField (text, 26, 2)),
                   uint8_t (hexField (text, 28, 2)), uint8_t (hexField (text, 30, 2)),
                   uint8_t (hexField (text, 32, 2)), uint8_t (hexField (text, 34, 2)) } };
    }
}

inline bool IsEqualIID (const acfIID& a, const acfIID& b) { return std::memcmp (&a, &b, sizeof (acfIID)) == 0; }
inline bool operator== (const acfIID& a, const acfIID& b) { return IsEqualIID (a, b); }
inline bool operator!= (const acfIID& a, const acfIID& b) { return ! IsEqualIID (a, b); }

// The unknown that every COM-style interface starts with; no virtual destructor, so the three
// operations sit at positions 0, 1 and 2 of the table.
class IACFUnknown
{
public:
    virtual AAX_Result QueryInterface (const acfIID& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
};

// A creation procedure registered with the host: a new object with no references yet.
using AAXCreateObjectProc = IACFUnknown* (*)();

// The audio callback registered for a component: the host hands it the range of instance
// contexts to process.
using AAX_CProcessProc = void (*) (void* const* instancesBegin, const void* instancesEnd);

namespace AAX
{
    // Calls the host operation at the given position of an interface's table.
    template <typename R, typename... Args>
    R CallHost (IACFUnknown* object, int position, Args... args)
    {
        using Operation = R (*) (IACFUnknown*, Args...);
        auto* const* table = *reinterpret_cast<void* const* const*> (object);
        return reinterpret_cast<Operation> (table[position]) (object, args...);
    }

    // Queries one interface of a host object; null when it does not answer.
    inline IACFUnknown* QueryHostInterface (IACFUnknown* object, const acfIID& iid)
    {
        if (object == nullptr)
            return nullptr;
        void* out = nullptr;
        if (object->QueryInterface (iid, &out) != 0)
            return nullptr;
        return static_cast<IACFUnknown*> (out);
    }

    // Releases a held host interface, if any, and forgets it.
    inline void releaseHostInterface (IACFUnknown*& pointer)
    {
        if (pointer != nullptr)
            pointer->Release();
        pointer = nullptr;
    }
}

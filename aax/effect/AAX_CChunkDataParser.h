#pragma once
// A typed list of named values and its serialised form inside an "elck" chunk: a 01 01 01 01
// marker, then per value a prefixed, zero-terminated name and a big-endian value, every entry
// aligned to four bytes.
#include "aax/common/AAX_CString.h"
#include "aax/effect/AAX_SPlugInChunk.h"
#include <vector>

enum ChunkValueType : int32_t
{
    ChunkValueNone = 0,
    ChunkValueFloat = 1,
    ChunkValueInt32 = 2,
    ChunkValueDouble = 3,
    ChunkValueInt16 = 4,
    ChunkValueString = 5
};

class AAX_CChunkDataParser
{
public:
    struct Record
    {
        int32_t type = ChunkValueNone;
        AAX_CString name;
        uint64_t value = 0;        // the raw bits: int32/int16 zero-extended, float's 32, double's 64
        AAX_CString stringValue;   // strings only
    };

    AAX_CChunkDataParser() = default;
    virtual ~AAX_CChunkDataParser() = default;

    void Reset();
    void AppendInt32 (const char* name, int32_t value);
    void AppendDouble (const char* name, double value);
    void AppendString (const char* name, const AAX_CString& value);

    int32_t IndexOfName (const AAX_CString& name);
    bool LookupInt32 (const char* name, int32_t* value);
    bool LookupDouble (const char* name, double* value);
    bool LookupString (const char* name, AAX_IString* value);

    int32_t ComputeChunkSize() const;
    // Writes the data area and its size; the host allocated ComputeChunkSize() bytes after the header.
    AAX_Result GetChunkData (AAX_SPlugInChunk* chunk) const;
    // Replaces the records by the chunk's content, never reading past its data size.
    void ParseChunk (const AAX_SPlugInChunk* chunk);

    int32_t ChunkVersion() const { return chunkVersion; }
    const std::vector<Record>& Records() const { return records; }

    // Records of the less common types, understood by the writer and the reader.
    void AppendFloat (const char* name, float value);
    void AppendInt16 (const char* name, int16_t value);

private:
    int32_t lastFoundIndex = -1;
    int32_t chunkVersion = -1;
    std::vector<Record> records;

    const Record* find (const char* name, int32_t type);
    void append (int32_t type, const char* name, uint64_t bits, const char* text = nullptr);
};

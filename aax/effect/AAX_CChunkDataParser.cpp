/*
 * Keeps a list of named, typed values that the Append calls add and the Lookup calls read by name
 * and type, and turns that list into chunk data and back. ComputeChunkSize gives the byte count
 * the list needs and GetChunkData writes exactly that many, while ParseChunk rebuilds the list
 * from such data. Lookups share the cursor lastFoundIndex, which IndexOfName moves to each hit and
 * Reset clears.
 */
#include "aax/effect/AAX_CChunkDataParser.h"
#include "aax/common/AAX_Errors.h"
#include "aax/common/AAX_Trace.h"
#include <stdexcept>

namespace
{
    constexpr uint8_t marker[4] = { 1, 1, 1, 1 };
    constexpr size_t maxNameField = 255;

    int32_t roundUp4 (int64_t n) { return int32_t ((n + 3) & ~int64_t (3)); }

    // The two characters that start an entry's name field; the reader takes the value type from
    // the first of them.
    const char* prefixOf (int32_t type)
    {
        switch (type)
        {
            case ChunkValueFloat:  return "f_";
            case ChunkValueInt32:  return "l_";
            case ChunkValueDouble: return "d_";
            case ChunkValueInt16:  return "s_";
            case ChunkValueString: return "r_";
            default:               return nullptr;
        }
    }

    void writeBigEndian (uint8_t* out, uint64_t bits, int bytes)
    {
        // Most significant byte first: bits 0x0102 over two bytes give 01 02.
        for (int i = 0; i < bytes; ++i)
            out[i] = uint8_t (bits >> (8 * (bytes - 1 - i)));
    }

    uint64_t readBigEndian (const uint8_t* in, int bytes)
    {
        uint64_t bits = 0;
        for (int i = 0; i < bytes; ++i)
            bits = (bits << 8) | in[i];
        return bits;
    }
}

void AAX_CChunkDataParser::Reset()
{
    records.clear();
    lastFoundIndex = -1;
    chunkVersion = -1;
}

void AAX_CChunkDataParser::append (int32_t type, const char* name, uint64_t bits, const char* text)
{
    Record record;
    record.type = type;
    record.name = AAX_CString (name);
    record.value = bits;
    if (text != nullptr)
        record.stringValue = AAX_CString (text);
    records.push_back (std::move (record));
}

// The cast zero-extends the bits, so -1 is stored as 0xFFFFFFFF and LookupInt32 turns those low 32
// bits back into -1.
void AAX_CChunkDataParser::AppendInt32 (const char* name, int32_t value) { append (ChunkValueInt32, name, uint32_t (value)); }
void AAX_CChunkDataParser::AppendInt16 (const char* name, int16_t value) { append (ChunkValueInt16, name, uint16_t (value)); }

void AAX_CChunkDataParser::AppendFloat (const char* name, float value)
{
    uint32_t bits = 0;
    std::memcpy (&bits, &value, 4);
    append (ChunkValueFloat, name, bits);
}

void AAX_CChunkDataParser::AppendDouble (const char* name, double value)
{
    uint64_t bits = 0;
    std::memcpy (&bits, &value, 8);
    append (ChunkValueDouble, name, bits);
}

void AAX_CChunkDataParser::AppendString (const char* name, const AAX_CString& value) { append (ChunkValueString, name, 0, value.Text()); }

// Starts after the last hit, so values read back in the order they were written are each found
// at the first comparison.
int32_t AAX_CChunkDataParser::IndexOfName (const AAX_CString& name)
{
    const auto n = int32_t (records.size());
    int32_t k = lastFoundIndex;
    // A cursor on the last record, or past the end after the list shrank, wraps to the start; an
    // empty list gives k = -1 and finds nothing.
    if (k >= n - 1)
        k = -1;
    if (k < -1)
        return -1;
    // Scans from just after the cursor to the end, then from the start up to the cursor. With
    // records a, b, c and the last hit at 0, finding b takes one comparison and finding a takes
    // three; two records of one name are returned in turn.
    for (int32_t i = k + 1; i < n; ++i)
        if (records[size_t (i)].name == name)
            return lastFoundIndex = i;
    if (k >= 0)
        for (int32_t i = 0; i <= k; ++i)
            if (records[size_t (i)].name == name)
                return lastFoundIndex = i;
    return -1;
}

const AAX_CChunkDataParser::Record* AAX_CChunkDataParser::find (const char* name, int32_t type)
{
    const int32_t index = IndexOfName (AAX_CString (name != nullptr ? name : ""));
    // IndexOfName has already moved the cursor to a record found with another type, and that
    // record then answers null.
    if (index < 0 || records[size_t (index)].type != type)
        return nullptr;
    return &records[size_t (index)];
}

bool AAX_CChunkDataParser::LookupInt32 (const char* name, int32_t* value)
{
    const Record* record = find (name, ChunkValueInt32);
    if (record == nullptr)
        return false;
    // A null value pointer just reports whether the record exists.
    if (value != nullptr)
        *value = int32_t (uint32_t (record->value));
    return true;
}

bool AAX_CChunkDataParser::LookupDouble (const char* name, double* value)
{
    const Record* record = find (name, ChunkValueDouble);
    if (record == nullptr)
        return false;
    if (value != nullptr)
        std::memcpy (value, &record->value, 8);
    return true;
}

bool AAX_CChunkDataParser::LookupString (const char* name, AAX_IString* value)
{
    const Record* record = find (name, ChunkValueString);
    if (record == nullptr)
        return false;
    if (value != nullptr)
        value->AssignText (record->stringValue.Text());
    return true;
}

int32_t AAX_CChunkDataParser::ComputeChunkSize() const
{
    // Starts with the 4-byte marker. Each name field is the 2-byte prefix, the name and its zero,
    // rounded up, so "gain" takes 8. Values take 4 bytes (int16 too), 8 for a double, or a string
    // with its zero rounded up; a double named "gain" gives 4 + 8 + 8 = 20.
    int64_t size = 4;
    for (const auto& record : records)
    {
        size += roundUp4 (int64_t (record.name.ByteCount()) + 3);
        switch (record.type)
        {
            case ChunkValueFloat: case ChunkValueInt32: case ChunkValueInt16: size += 4; break;
            case ChunkValueDouble: size += 8; break;
            case ChunkValueString: size += roundUp4 (int64_t (record.stringValue.ByteCount()) + 1); break;
            default: break;
        }
    }
    // -1 when the total does not fit in int32_t, and GetChunkData refuses that.
    return size > INT32_MAX ? -1 : int32_t (size);
}

AAX_Result AAX_CChunkDataParser::GetChunkData (AAX_SPlugInChunk* chunk) const
{
    const int32_t size = ComputeChunkSize();
    // Fewer than four bytes can only be the -1 of an oversized list; an empty list writes the
    // marker alone.
    if (size < 4 || chunk == nullptr)
        return AAX_CHUNK_WRITE_FAILED;

    uint8_t* data = AAX_ChunkData (chunk);
    try
    {
        // Zeroing first leaves every padding byte 0.
        std::memset (data, 0, size_t (size));
        std::memcpy (data, marker, 4);
        int64_t p = 4;
        for (const auto& record : records)
        {
            const int64_t nameLength = int64_t (record.name.ByteCount()) + 1;
            const int64_t valueLength = record.type == ChunkValueDouble ? 8
                                      : record.type == ChunkValueInt16 ? 2
                                      : record.type == ChunkValueString ? int64_t (record.stringValue.ByteCount()) + 1
                                      : 4;
            // Each record is checked against the computed size before it is written; a throw lands
            // in the handlers below, which leave the chunk's size unset.
            if (nameLength + 2 + valueLength + p > size)
                throw std::out_of_range ("aborting: chunk data will overflow buffer");

            if (const char* prefix = prefixOf (record.type))
                std::memcpy (data + p, prefix, 2);
            p += 2;
            std::memcpy (data + p, record.name.Text(), size_t (nameLength));
            // Traced for "gain" at p = 4: the prefix is at 4 and 5, "gain" and its zero at 6 to
            // 10, p is rounded from 11 to 12, and the double fills 12 to 19, ending at 20.
            p = roundUp4 (p + nameLength);

            switch (record.type)
            {
                case ChunkValueDouble: writeBigEndian (data + p, record.value, 8); p += 8; break;
                case ChunkValueString:
                    std::memcpy (data + p, record.stringValue.Text(), size_t (valueLength));
                    p = roundUp4 (p + valueLength);
                    break;
                // An int16 writes two bytes but moves four, the slot ComputeChunkSize counted.
                case ChunkValueInt16: writeBigEndian (data + p, record.value, 2); p += 4; break;
                default: writeBigEndian (data + p, record.value, 4); p += 4; break;
            }
        }
    }
    catch (const std::exception& e)
    {
        TraceToHost (AAX_TracePriority::Error, "AAX_CChunkDataParser::GetChunkData ERROR: %s", e.what());
        return AAX_CHUNK_WRITE_FAILED;
    }
    catch (...)
    {
        return AAX_CHUNK_WRITE_FAILED;
    }
    chunk->fSize = size;
    return AAX_SUCCESS;
}

void AAX_CChunkDataParser::ParseChunk (const AAX_SPlugInChunk* chunk)
{
    // Cleared first, so data that cannot be read leaves no records; a null chunk leaves the
    // version at -1, while other chunks set it even when the marker does not match.
    Reset();
    if (chunk == nullptr)
        return;
    chunkVersion = chunk->fVersion;
    const int64_t size = chunk->fSize;
    const uint8_t* data = AAX_ChunkData (chunk);
    if (size <= 4 || std::memcmp (data, marker, 4) != 0)
        return;

    int64_t p = 4;
    // p is always a multiple of four, and each pass moves it at least four bytes on because q lies
    // past the name field's zero byte, so the loop ends.
    while (p < size)
    {
        // The name field ends at its zero byte; a field cut off by the end of the data ends parsing.
        const size_t window = size_t (std::min<int64_t> (size - p, int64_t (maxNameField)));
        const auto* zero = static_cast<const uint8_t*> (std::memchr (data + p, 0, window));
        if (zero == nullptr)
            return;
        const auto fieldLength = int64_t (zero - (data + p));
        const int64_t q = roundUp4 (p + fieldLength + 1);

        const int64_t start = p;
        Record record;
        // The first prefix character picks the type; a zero byte at p, as in padding, gives an
        // unnamed ChunkValueNone record and moves p on by four.
        const char kind = fieldLength > 0 ? char (data[p]) : '\0';
        const int64_t valueBytes = kind == 'd' ? 8 : (kind == 'f' || kind == 'l') ? 4 : kind == 's' ? 2 : 0;
        // The bound covers only the bytes read: an int16 needs 2 of its 4, so p may pass size, and
        // the loop then ends.
        if (q + valueBytes > size)
            return;   // a value that would run past the data: stop at the cut entry

        switch (kind)
        {
            case 'd': record.type = ChunkValueDouble; record.value = readBigEndian (data + q, 8); p = q + 8; break;
            case 'f': record.type = ChunkValueFloat;  record.value = readBigEndian (data + q, 4); p = q + 4; break;
            case 'l': record.type = ChunkValueInt32;  record.value = readBigEndian (data + q, 4); p = q + 4; break;
            case 's': record.type = ChunkValueInt16;  record.value = readBigEndian (data + q, 2); p = q + 4; break;
            case 'r':
            {
                if (q >= size)
                    return;
                const auto* end = static_cast<const uint8_t*> (std::memchr (data + q, 0, size_t (size - q)));
                if (end == nullptr)
                    return;   // a string without its zero byte inside the data
                const auto length = int64_t (end - (data + q));
                record.type = ChunkValueString;
                record.stringValue = AAX_CString (reinterpret_cast<const char*> (data + q));
                p = roundUp4 (q + length + 1);
                break;
            }
            default: record.type = ChunkValueNone; p = q; break;
        }

        // The record's name is the field without its two-character type prefix.
        if (fieldLength > 2)
            record.name = AAX_CString (std::string (reinterpret_cast<const char*> (data + start + 2), size_t (fieldLength - 2)).c_str());
        records.push_back (std::move (record));
    }
}

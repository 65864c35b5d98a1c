/*
 * Estimates how much memory libvorbis allocates for one Ogg Vorbis link, from its three header
 * packets. addPacket hands the first packet to the identification parser, the second to the
 * comments parser and the third to the set-up parser; later packets are only counted. Each parser
 * walks its packet with libogg's bit reader, field by field in the layout libvorbis reads, and
 * adds to kept, decoding, tables and largestBook. A parser stops at the first field that runs out
 * or breaks a rule, and keeps what it has added so far. The set-up's mappings need the channels
 * read from identification, so packets must come in stream order.
 */
#include "hosting/VorbisHeaderCost.h"

#include <ogg/ogg.h>

#include <cmath>

namespace CA
{
namespace
{
    // Upper estimates of what libvorbis 1.3 allocates, on a 64-bit system.
    constexpr juce::int64 allocationOverhead = 32;   // the allocator's own share of each block
    constexpr juce::int64 linkRecordBytes = 8192 + 512;   // the set-up record every link gets, the stream's own records
    constexpr juce::int64 codebookRecordBytes = 64;
    constexpr juce::int64 floorRecordBytes = 1280, residueRecordBytes = 3072, mappingRecordBytes = 3328, modeRecordBytes = 48;
    constexpr juce::int64 decodeTablesPerEntry = 12, decodeTablesPerBook = 1024 + 6 * allocationOverhead;
    // With these constants, decoding = 65536 + channels × (long block × 64 + 65536).
    constexpr juce::int64 decodeFloatsPerChannelAndFrame = 16 * 4, decodeBytesPerChannel = 16384 * 4, decodeBaseBytes = 65536;

    // Bits needed to write value: 5 gives 3, 0 or a negative gives 0.
    int bitsToHold (juce::int64 value)
    {
        int bits = 0;
        for (; value > 0; value >>= 1)
            ++bits;
        return bits;
    }

    // The bits of a packet as libvorbis reads them: -1 once they run out.
    struct Bits
    {
        // The reader only reads, but oggpack_readinit takes a non-const pointer.
        Bits (const unsigned char* packet, long bytes)   { oggpack_readinit (&buffer, const_cast<unsigned char*> (packet), (int) bytes); }

        long read (int bits)    { return bits == 0 ? 0 : oggpack_read (&buffer, bits); }
        // oggpack_bytes counts a partly read byte as whole, so this never overstates what is left.
        juce::int64 bytesLeft() { return (juce::int64) buffer.storage - (juce::int64) oggpack_bytes (&buffer); }

        bool skip (juce::int64 bits)
        {
            // Reads at most 24 bits at a time. A count of zero or below skips nothing and
            // succeeds; otherwise the result is false once the packet runs out.
            for (; bits > 0; bits -= 24)
                if (read ((int) juce::jmin ((juce::int64) 24, bits)) < 0)
                    return false;
            return true;
        }

        // The packet's type and "vorbis", as every header starts.
        bool header (int type)
        {
            if (read (8) != type)
                return false;
            for (const char c : { 'v', 'o', 'r', 'b', 'i', 's' })
                if (read (8) != c)
                    return false;
            return true;
        }

        oggpack_buffer buffer;
    };

    // The largest v with v to the power dim not above entries: the values of a lattice book.
    juce::int64 latticeValues (juce::int64 entries, juce::int64 dim)
    {
        if (entries < 1 || dim < 1)
            return 0;

        const auto fits = [entries, dim] (juce::int64 v)
        {
            juce::int64 product = 1;
            for (juce::int64 i = 0; i < dim; ++i)
                if ((product *= v) > entries)
                    return false;
            return true;
        };

        // pow may land just below an exact root, so the floating guess is corrected both ways. For
        // 27 entries and dimension 3 it may give 2, and fits(3) then raises it to 3.
        juce::int64 v = juce::jmax ((juce::int64) 1, (juce::int64) std::floor (std::pow ((double) entries, 1.0 / (double) dim)));
        while (v > 1 && ! fits (v))
            --v;
        while (fits (v + 1))
            ++v;
        return v;
    }
}

void VorbisHeaderCost::addPacket (const unsigned char* packet, long bytes)
{
    if (packets == 0)
        addIdentification (packet, bytes);
    else if (packets == 1)
        addComments (packet, bytes);
    else if (packets == 2)
        addSetUp (packet, bytes);

    ++packets;
}

void VorbisHeaderCost::addIdentification (const unsigned char* packet, long bytes)
{
    Bits bits (packet, bytes);
    kept += linkRecordBytes;

    // The version field must be zero.
    if (! bits.header (1) || bits.read (32) != 0)
        return;

    channels = (int) bits.read (8);
    // Skips the rate and the three bitrate fields, then the short block exponent.
    bits.skip (4 * 32);
    bits.read (4);
    const auto longBits = bits.read (4);
    // An exponent of 11 gives a 2048-sample block; exponents above 13, or a failed read, give 0
    // and leave decoding unset.
    longBlock = longBits >= 0 && longBits <= 13 ? 1 << longBits : 0;

    // For 2 channels and 2048: 65536 + 2 × (131072 + 65536) = 458752.
    if (channels > 0 && longBlock > 0)
        decoding = decodeBaseBytes + (juce::int64) channels * ((juce::int64) longBlock * decodeFloatsPerChannelAndFrame + decodeBytesPerChannel);
}

void VorbisHeaderCost::addComments (const unsigned char* packet, long bytes)
{
    Bits bits (packet, bytes);

    if (! bits.header (3))
        return;

    const auto vendor = bits.read (32);
    if (vendor < 0 || vendor > bits.buffer.storage - 8)
        return;
    // One byte more for a terminator, plus the allocator's share.
    kept += vendor + 1 + allocationOverhead;
    bits.skip (vendor * 8);

    const auto count = bits.read (32);
    // Each comment needs at least a 4-byte length, so a larger count cannot be genuine.
    if (count < 0 || count > (bits.bytesLeft() >> 2))
        return;
    // Room for count + 1 entries in two arrays of 8 and 4 bytes.
    kept += (count + 1) * (8 + 4) + 2 * allocationOverhead;

    for (juce::int64 i = 0; i < count; ++i)
    {
        const auto length = bits.read (32);
        if (length < 0 || length > bits.bytesLeft())
            return;
        kept += length + 1 + allocationOverhead;
        bits.skip (length * 8);
    }
}

void VorbisHeaderCost::addSetUp (const unsigned char* packet, long bytes)
{
    Bits bits (packet, bytes);

    if (! bits.header (5))
        return;

    // A failed read gives -1 + 1 = 0 books and stops.
    const auto books = bits.read (8) + 1;
    if (books <= 0)
        return;

    for (long book = 0; book < books; ++book)
    {
        if (bits.read (24) != 0x564342)
            return;

        const auto dim = bits.read (16);
        const auto entries = bits.read (24);
        // Dimension and entries together must fit in 24 bits.
        if (entries < 0 || bitsToHold (dim) + bitsToHold (entries) > 24)
            return;

        auto used = entries;

        switch (bits.read (1))
        {
            case 0:
            {
                const auto sparse = bits.read (1);
                // Checked before the loop: 100 non-sparse entries need (500 + 7) / 8 = 63 bytes.
                if (sparse < 0 || (entries * (sparse == 1 ? 1 : 5) + 7) / 8 > bits.bytesLeft())
                    return;

                used = 0;
                for (long i = 0; i < entries; ++i)
                {
                    if (sparse == 1)
                    {
                        const auto present = bits.read (1);
                        // Absent entries get no length and do not count as used.
                        if (present <= 0)
                            continue;
                    }
                    if (bits.read (5) < 0)
                        return;
                    ++used;
                }
                break;
            }
            case 1:
            {
                auto length = bits.read (5) + 1;
                if (length == 0)
                    return;
                for (long i = 0; i < entries;)
                {
                    const auto run = bits.read (bitsToHold (entries - i));
                    // A run may not pass the entries left, nor exceed 2 to the power length: at
                    // length 3, up to 8 entries.
                    if (run < 0 || length > 32 || run > entries - i || (run > 0 && ((run - 1) >> (length - 1)) > 1))
                        return;
                    i += run;
                    ++length;
                }
                break;
            }
            default:
                return;
        }

        // One byte per entry for its length, counted over all entries, used or not.
        kept += codebookRecordBytes + entries + 2 * allocationOverhead;
        largestBook = juce::jmax (largestBook, (juce::int64) used);
        tables += decodeTablesPerBook + used * decodeTablesPerEntry;

        const auto mapType = bits.read (4);
        // Types 1 and 2 carry quantized values; 0 carries none, and any other type stops.
        if (mapType == 1 || mapType == 2)
        {
            // Skips the minimum and the delta, 32 bits each.
            bits.skip (64);
            const auto quantBits = bits.read (4) + 1;
            if (bits.read (1) < 0)
                return;
            // Type 1 keeps one value per lattice step; type 2 keeps one per entry and dimension.
            const auto values = mapType == 1 ? latticeValues (entries, dim) : (juce::int64) entries * dim;
            if ((values * quantBits + 7) / 8 > bits.bytesLeft())
                return;
            kept += values * 8 + allocationOverhead;
            tables += used * dim * 4;
            if (! bits.skip (values * quantBits))
                return;
        }
        else if (mapType != 0)
        {
            return;
        }
    }

    const auto times = bits.read (6) + 1;
    if (times <= 0 || ! bits.skip (16 * times))
        return;

    const auto floors = bits.read (6) + 1;
    for (long floor = 0; floor < floors; ++floor)
    {
        // Each floor's record is counted before its type is checked.
        kept += floorRecordBytes + allocationOverhead;
        const auto type = bits.read (16);

        if (type == 0)
        {
            // Floor 0: fixed fields of 8, 16, 16, 6 and 8 bits, then a 4-bit count plus one of
            // 8-bit book numbers.
            bits.skip (8 + 16 + 16 + 6 + 8);
            if (! bits.skip (8 * (bits.read (4) + 1)))
                return;
        }
        else if (type == 1)
        {
            const auto partitions = bits.read (5);
            if (partitions < 0)
                return;
            // 5 bits allow at most 31 partitions and 4 bits at most class 15, which fit these
            // arrays.
            int classOf[32] {}, largestClass = -1;
            for (long i = 0; i < partitions; ++i)
            {
                classOf[i] = (int) bits.read (4);
                if (classOf[i] < 0)
                    return;
                largestClass = juce::jmax (largestClass, classOf[i]);
            }
            int dims[16] {};
            for (int c = 0; c <= largestClass; ++c)
            {
                dims[c] = (int) bits.read (3) + 1;
                const auto subclasses = bits.read (2);
                if (subclasses < 0)
                    return;
                // A master book byte when there are subclasses, then 2 to the power subclasses
                // book bytes.
                if (! bits.skip ((subclasses > 0 ? 8 : 0) + 8 * (1 << subclasses)))
                    return;
            }
            bits.read (2);
            const auto rangeBits = bits.read (4);
            if (rangeBits < 0)
                return;
            juce::int64 posts = 0;
            for (long i = 0; i < partitions; ++i)
                posts += dims[classOf[i]];
            // Each class adds 1 to 8 posts; more than 63 in all stops.
            if (posts > 63 || ! bits.skip (posts * rangeBits))
                return;
        }
        else
        {
            return;
        }
    }

    const auto residues = bits.read (6) + 1;
    for (long residue = 0; residue < residues; ++residue)
    {
        kept += residueRecordBytes + allocationOverhead;
        // Type up to 2, then the begin, end and partition-size fields of 24 bits each.
        if (bits.read (16) > 2 || ! bits.skip (24 + 24 + 24))
            return;
        const auto partitions = bits.read (6) + 1;
        if (bits.read (8) < 0)
            return;
        juce::int64 stages = 0;
        for (long i = 0; i < partitions; ++i)
        {
            auto cascade = bits.read (3);
            const auto more = bits.read (1);
            if (more < 0)
                return;
            if (more == 1)
            {
                const auto high = bits.read (5);
                if (high < 0)
                    return;
                cascade |= high << 3;
            }
            // Each bit set in the cascade adds one 8-bit book number.
            stages += juce::countNumberOfBits ((juce::uint32) cascade);
        }
        if (! bits.skip (8 * stages))
            return;
    }

    const auto mappings = bits.read (6) + 1;
    for (long mapping = 0; mapping < mappings; ++mapping)
    {
        kept += mappingRecordBytes + allocationOverhead;
        // Only mapping type 0 is read, and only once the channel count is known.
        if (bits.read (16) != 0 || channels <= 0)
            return;
        long submaps = 1;
        if (bits.read (1) == 1)
            submaps = bits.read (4) + 1;
        if (bits.read (1) == 1)
        {
            const auto steps = bits.read (8) + 1;
            // Two channel numbers per coupling step, each in bitsToHold(channels - 1) bits: 1 bit
            // for stereo.
            if (! bits.skip (steps * 2 * bitsToHold (channels - 1)))
                return;
        }
        if (bits.read (2) != 0)
            return;
        // One 4-bit submap number per channel, only when there are several submaps.
        if (submaps > 1 && ! bits.skip (4 * channels))
            return;
        // Per submap, 8 bits each of time, floor and residue.
        if (! bits.skip (24 * submaps))
            return;
    }

    const auto modes = bits.read (6) + 1;
    // A failed read gives 0 modes and adds nothing.
    kept += juce::jmax ((juce::int64) 0, (juce::int64) modes) * (modeRecordBytes + allocationOverhead);
}
}

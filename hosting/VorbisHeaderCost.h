#pragma once

#include <juce_core/juce_core.h>

namespace CA
{
// What libvorbis keeps in memory for one link of an Ogg Vorbis stream, read from the link's
// three header packets without unpacking them: the set-up's codebooks (and the decoding tables
// they become once the link is read), floors, residues, mappings and modes, the comments, and
// the state that decoding the link takes while it is read. The bits are read as
// libvorbis reads them; where it would stop at an error, the count stops there too, as the
// decoder frees what it unpacked and the file does not open.
class VorbisHeaderCost
{
public:
    // The link's next header packet: identification, comments, set-up.
    void addPacket (const unsigned char* packet, long bytes);

    // Kept from opening the stream until it is closed: the unpacked headers.
    juce::int64 keptBytes() const noexcept       { return kept; }
    // Kept as well once the link has been read: the decoding tables its codebooks become.
    juce::int64 tablesBytes() const noexcept     { return tables; }
    // Held only while the link is read: one link decodes at a time.
    juce::int64 decodingBytes() const noexcept   { return decoding; }
    int headerPacketsSeen() const noexcept       { return packets; }
    // Codewords in the largest codebook: libvorbis sorts them on the stack as it sets up decoding.
    juce::int64 largestCodebookEntries() const noexcept   { return largestBook; }

private:
    void addIdentification (const unsigned char* packet, long bytes);
    void addComments (const unsigned char* packet, long bytes);
    void addSetUp (const unsigned char* packet, long bytes);

    juce::int64 kept = 0, tables = 0, decoding = 0, largestBook = 0;
    int packets = 0, channels = 0, longBlock = 0;
};
}

#include "hosting/OggChainSurvey.h"

#include "hosting/OggPageWalk.h"
#include "hosting/VorbisHeaderCost.h"

#include <ogg/ogg.h>

#include <cstring>

namespace CA
{
namespace
{
    constexpr juce::int64 bytesPerLinkRecord = 64;   // the chain's own lists: offsets, lengths, serial numbers

    bool beginsVorbisStream (const ogg_page& page)
    {
        return ogg_page_bos (&page) != 0 && page.body_len >= 7 && std::memcmp (page.body, "\x01vorbis", 7) == 0;
    }
}

OggChainSurvey::Result OggChainSurvey::survey (const juce::File& file, juce::int64 frameLimit, juce::int64 bytesOutsidePagesAllowed,
                                               const std::function<bool (const Result&)>& fits)
{
    Result result;

    // First the frames, from each link's granule positions, as what is allowed grows with them.
    // A link's streams all begin on its first pages: where a second begins before the first
    // goes on, the link holds more than one stream, which the count does not follow, so such a
    // file is not vouched for. Nor is one with more bytes outside pages than allowed: looking for
    // the last page backwards from the end, libvorbisfile reads on to the end at every step back,
    // so junk after the pages costs each reader time that grows with its square.
    {
        long serial = 0;
        juce::int64 linkFrames = 0;
        auto previousBegan = false, severalStreams = false;

        result.bytesOutsidePages = OggPageWalk::walk (file, bytesOutsidePagesAllowed, [&] (ogg_page& page)
        {
            const auto began = ogg_page_bos (&page) != 0;
            severalStreams = began && previousBegan;
            previousBegan = began;

            if (severalStreams)
                return false;

            if (beginsVorbisStream (page))
            {
                result.frames = juce::jmin (frameLimit, result.frames + linkFrames);
                linkFrames = 0;
                serial = (long) ogg_page_serialno (&page);
                ++result.links;
            }
            else if (result.links > 0 && (long) ogg_page_serialno (&page) == serial && ogg_page_granulepos (&page) > 0)
            {
                linkFrames = juce::jmin (frameLimit, juce::jmax (linkFrames, (juce::int64) ogg_page_granulepos (&page)));
            }
            return true;
        });

        result.frames = juce::jmin (frameLimit, result.frames + linkFrames);

        if (severalStreams || result.bytesOutsidePages > bytesOutsidePagesAllowed)
            return result;
    }

    // Then every link's headers, until the count is more than `fits` allows.
    Result count = result;
    count.openedBytes = count.readBytes = 0;
    juce::int64 keptByLinks = 0, tablesOfLinks = 0, largestDecoding = 0, largestPacket = 0;
    ogg_stream_state stream;
    ogg_stream_init (&stream, 0);
    VorbisHeaderCost link;
    auto reading = false, fitting = true;

    const auto judge = [&] (juce::int64 gathering)
    {
        // The stream keeps the room of the largest header packet it gathered.
        count.openedBytes = keptByLinks + link.keptBytes() + juce::jmax (largestPacket, gathering);
        count.readBytes = tablesOfLinks + link.tablesBytes() + juce::jmax (largestDecoding, link.decodingBytes());
        count.largestCodebook = juce::jmax (count.largestCodebook, link.largestCodebookEntries());
        return fitting = fits (count);
    };

    OggPageWalk::walk (file, bytesOutsidePagesAllowed, [&] (ogg_page& page)
    {
        if (beginsVorbisStream (page))
        {
            keptByLinks += link.keptBytes() + bytesPerLinkRecord;
            tablesOfLinks += link.tablesBytes();
            largestDecoding = juce::jmax (largestDecoding, link.decodingBytes());
            link = {};
            ogg_stream_reset_serialno (&stream, ogg_page_serialno (&page));
            reading = true;
        }

        if (! reading || ogg_page_serialno (&page) != stream.serialno)
            return judge (0);

        ogg_stream_pagein (&stream, &page);

        for (ogg_packet packet; reading && ogg_stream_packetout (&stream, &packet) == 1;)
        {
            link.addPacket (packet.packet, packet.bytes);
            largestPacket = juce::jmax (largestPacket, (juce::int64) packet.bytes);
            reading = link.headerPacketsSeen() < 3;
        }

        // A header packet is gathered whole, here as in the decoder.
        return judge (reading ? (juce::int64) stream.body_fill : 0);
    });

    if (fitting)
        judge (0);

    ogg_stream_clear (&stream);
    count.fits = fitting;
    return count;
}
}

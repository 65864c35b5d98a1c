#include "hosting/OggPageWalk.h"

#include <cstring>
#include <vector>

namespace CA
{
namespace
{
    constexpr size_t fixedHeaderBytes = 27;   // up to the segment table
    constexpr size_t checksumAt = 22;

    // The check sum is taken over the page with its own four bytes as zeros.
    bool checksumMatches (unsigned char* page, size_t headerBytes, size_t bodyBytes)
    {
        unsigned char stored[4];
        std::memcpy (stored, page + checksumAt, 4);
        std::memset (page + checksumAt, 0, 4);
        ogg_page computed { page, (long) headerBytes, page + headerBytes, (long) bodyBytes };
        ogg_page_checksum_set (&computed);
        const auto matches = std::memcmp (stored, page + checksumAt, 4) == 0;
        std::memcpy (page + checksumAt, stored, 4);
        return matches;
    }
}

juce::int64 OggPageWalk::walk (const juce::File& file, juce::int64 allowance, const std::function<bool (ogg_page&)>& onPage)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return 0;

    // Room for a whole page and a read after it; the bytes kept when the room runs out are less
    // than a page, moved after at least a read's worth was used, so each byte moves at most once.
    constexpr size_t readBytes = 65536;
    std::vector<unsigned char> buffer ((size_t) largestPageBytes + readBytes);
    size_t begin = 0, end = 0;
    auto fileEnded = false;
    juce::int64 outside = 0;

    // At least `bytes` from `begin` on, unless the file ends first.
    const auto have = [&] (size_t bytes)
    {
        while (end - begin < bytes && ! fileEnded)
        {
            if (begin + bytes > buffer.size())
            {
                std::memmove (buffer.data(), buffer.data() + begin, end - begin);
                end -= begin;
                begin = 0;
            }

            const auto read = in.read (buffer.data() + end, (int) (buffer.size() - end));
            fileEnded = read <= 0;
            end += (size_t) juce::jmax (0, read);
        }

        return end - begin >= bytes;
    };

    while (have (fixedHeaderBytes))
    {
        if (std::memcmp (buffer.data() + begin, "OggS", 4) == 0)
        {
            // A candidate that the file ends within is where libogg's sync stops too.
            const auto headerBytes = fixedHeaderBytes + buffer[begin + 26];

            if (! have (headerBytes))
                break;

            size_t bodyBytes = 0;
            for (auto i = begin + fixedHeaderBytes; i < begin + headerBytes; ++i)
                bodyBytes += buffer[i];

            if (! have (headerBytes + bodyBytes))
                break;

            auto* page = buffer.data() + begin;

            if (checksumMatches (page, headerBytes, bodyBytes))
            {
                ogg_page found { page, (long) headerBytes, page + headerBytes, (long) bodyBytes };
                begin += headerBytes + bodyBytes;

                if (! onPage (found))
                    return outside;

                continue;
            }

            outside += (juce::int64) (headerBytes + bodyBytes);

            if (outside > allowance)
                return outside;
        }

        // On to the next capture pattern after this byte.
        const auto* from = buffer.data() + begin;
        const auto* next = static_cast<const unsigned char*> (std::memchr (from + 1, 'O', end - begin - 1));
        const auto passed = next != nullptr ? (size_t) (next - from) : end - begin;
        begin += passed;
        outside += (juce::int64) passed;

        if (outside > allowance)
            return outside;
    }

    return outside + (juce::int64) (end - begin);
}
}

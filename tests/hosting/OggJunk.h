#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

// Junk to append after an Ogg file's pages: what a damaged or hostile file carries after its
// audio, for the cabinet panel's tests and benchmarks.
namespace OggJunk
{
    enum class Kind { oggsRecords, fakePageHeaders, randomBytes, tag };

    // Random bytes; every 64 of them beginning with "OggS"; 282-byte page headers one after the
    // other, each claiming 255 segments of 255 bytes; or a 128-byte tag as taggers append it.
    inline juce::MemoryBlock make (Kind kind, size_t bytes)
    {
        juce::MemoryBlock block (bytes);
        auto* data = static_cast<juce::uint8*> (block.getData());
        juce::Random random (31);
        for (size_t i = 0; i < bytes; ++i)
            data[i] = (juce::uint8) random.nextInt (256);

        const auto record = kind == Kind::oggsRecords ? (size_t) 64 : (size_t) 282;
        for (size_t at = 0; (kind == Kind::oggsRecords || kind == Kind::fakePageHeaders) && at + record <= bytes; at += record)
        {
            std::memcpy (data + at, "OggS", 4);
            if (kind == Kind::fakePageHeaders)
            {
                data[at + 4] = 0;     // the version
                data[at + 26] = 255;  // segments
                std::memset (data + at + 27, 255, 255);
            }
        }

        if (kind == Kind::tag && bytes >= 3)
            std::memcpy (data, "TAG", 3);

        return block;
    }
}

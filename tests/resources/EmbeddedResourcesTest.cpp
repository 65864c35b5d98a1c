/*
 * Checks the embedded binary resources: each impulse-response cell's name, its WAV size, its exact
 * chunk layout and its decoded level; that lookups of unknown, empty or null names return nothing;
 * the table's count; each picture's size; and the embedded font. The cells, openWav and decode
 * come from the shared resource test support. The helpers here read little-endian integers and
 * derive each cell's sample count from its grid position.
 */
#include "resources/ResourceTestSupport.h"

#include "FontData.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <map>

using namespace ResourceTests;

namespace
{
    // Each byte is cast to uint8 first, so a byte above 0x7f is not sign-extended. The bytes 0x10
    // 0 0 0 read as 16.
    std::uint32_t readU32 (const char* p) { return (std::uint32_t) (std::uint8_t) p[0] | (std::uint32_t) (std::uint8_t) p[1] << 8
                                                 | (std::uint32_t) (std::uint8_t) p[2] << 16 | (std::uint32_t) (std::uint8_t) p[3] << 24; }
    std::uint16_t readU16 (const char* p) { return (std::uint16_t) ((std::uint8_t) p[0] | (std::uint8_t) p[1] << 8); }

    // The documented rule: half the files one sample short, chequered through every grid.
    int expectedSamples (const IrCell& c) { return (c.row + c.column + c.guitar + c.mic) % 2 != 0 ? 4095 : 4096; }
}

TEST (EmbeddedResources, EveryImpulseResponseNameResolvesToItsWavSize)
{
    int shortOnes = 0;

    for (const auto& cell : allCells())
    {
        int size = -1;
        const auto* data = BinaryData::getNamedResource (cell.name().c_str(), size);
        ASSERT_NE (data, nullptr) << cell.name();
        // 4096 samples × 3 bytes = 12288 of data. Adding 12 for the RIFF header and 8 + 16, 8 +
        // 602, 8 + 74 and 8 for the chunk headers and bodies gives 13024. 4095 samples give 12285
        // data bytes plus a pad byte, which is 13022.
        EXPECT_EQ (size, expectedSamples (cell) == 4096 ? 13024 : 13022) << cell.name();
        shortOnes += size == 13022 ? 1 : 0;
    }

    EXPECT_EQ (allCells().size(), 648u);
    // Half of the 648 cells must be short ones.
    EXPECT_EQ (shortOnes, 324);
}

TEST (EmbeddedResources, UnknownEmptyAndNullNamesGiveNothing)
{
    // These names use a dot extension or the wrong case, so lookup must fail. The size must be
    // reset to 0 even though it starts at 1234.
    const char* const names[] { "Background.png", "", nullptr, "MARTIN_0028EC_ADX51_PK_X0Y0_MID.wav",
                                "MARTIN_0028EC_ADX51_PK_X3Y0_MID_wav", "background_png", "Tahoma_ttf" };

    for (const auto* name : names)
    {
        int size = 1234;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "(null)");
        EXPECT_EQ (size, 0);
    }
}

TEST (EmbeddedResources, TableHoldsExactlyTheResponsesAndPictures)
{
    // 648 responses plus 19 pictures make 667 entries. The font is kept separately in FontData.
    EXPECT_EQ (BinaryData::namedResourceListSize, 667);

    int size = 0;
    EXPECT_NE (BinaryData::getNamedResource ("Background_png", size), nullptr);
    EXPECT_GT (size, 0);
}

TEST (EmbeddedResources, EveryWavHasTheFixedChunkLayout)
{
    for (const auto& cell : allCells())
    {
        SCOPED_TRACE (cell.name());
        int size = 0;
        const auto* p = BinaryData::getNamedResource (cell.name().c_str(), size);
        ASSERT_NE (p, nullptr);
        const auto samples = (std::uint32_t) expectedSamples (cell);

        ASSERT_EQ (std::memcmp (p, "RIFF", 4), 0);
        // The RIFF size counts everything after its own 8 bytes.
        EXPECT_EQ (readU32 (p + 4), (std::uint32_t) size - 8);
        ASSERT_EQ (std::memcmp (p + 8, "WAVE", 4), 0);

        // Chunk order and sizes: fmt 16, bext 602, junk 74, data with a pad byte when odd.
        struct Chunk { const char* id; std::uint32_t size; };
        // 24-bit mono means 3 bytes per sample.
        const Chunk expected[] { { "fmt ", 16 }, { "bext", 602 }, { "junk", 74 }, { "data", samples * 3 } };
        // The walk starts after "RIFF", the size and "WAVE", which take 12 bytes.
        size_t offset = 12;

        for (const auto& chunk : expected)
        {
            // Each 8-byte chunk header must fit before it is read.
            ASSERT_LE (offset + 8, (size_t) size);
            EXPECT_EQ (std::string (p + offset, 4), chunk.id);
            EXPECT_EQ (readU32 (p + offset + 4), chunk.size) << chunk.id;

            if (std::strcmp (chunk.id, "fmt ") == 0)
            {
                const auto* f = p + offset + 8;
                EXPECT_EQ (readU16 (f), 1);             // PCM
                EXPECT_EQ (readU16 (f + 2), 1);         // mono
                EXPECT_EQ (readU32 (f + 4), 44100u);
                // The byte rate is 44100 × 3 and the block align is 3, for one 3-byte sample per
                // frame.
                EXPECT_EQ (readU32 (f + 8), 44100u * 3);
                EXPECT_EQ (readU16 (f + 12), 3);
                EXPECT_EQ (readU16 (f + 14), 24);
            }

            // An odd body is followed by a pad byte. 4095 × 3 = 12285 advances the walk by 8 +
            // 12285 + 1.
            offset += 8 + chunk.size + (chunk.size & 1);
        }

        // Ending exactly at the size means there is no trailing or missing chunk.
        EXPECT_EQ (offset, (size_t) size);
    }
}

TEST (EmbeddedResources, EveryWavDecodesThroughJuceBelowFullScale)
{
    for (const auto& cell : allCells())
    {
        SCOPED_TRACE (cell.name());
        int size = 0;
        const auto* data = BinaryData::getNamedResource (cell.name().c_str(), size);
        auto reader = openWav (data, size);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->numChannels, 1u);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_EQ (reader->lengthInSamples, expectedSamples (cell));

        const auto samples = decode (cell);
        ASSERT_EQ ((int) samples.size(), expectedSamples (cell));
        float peak = 0;

        for (auto s : samples)
            peak = std::max (peak, std::abs (s));

        // The peak must be above 0.001 so the response is not silent, and below 0.95 so it stays
        // short of full scale.
        EXPECT_GT (peak, 0.001f);
        EXPECT_LT (peak, 0.95f);
    }
}

TEST (EmbeddedResources, PicturesHaveTheirSizes)
{
    struct Expected { std::string name; int width, height; };
    // Strip images stack their frames vertically, for example 65 knob frames of 160 px.
    std::vector<Expected> pictures {
        { "Background_png", 2539, 1025 }, { "Layout_png", 2539, 1025 }, { "About_png", 2212, 850 },
        { "Knob_png", 160, 160 * 65 }, { "Button_png", 196, 2 * 196 }, { "Led_png", 120, 2 * 120 },
        { "ArrowDX_png", 258, 2 * 359 }, { "ArrowSX_png", 258, 2 * 359 }, { "LedAnimated_png", 120, 72 * 120 },
        { "AppIcon_png", 512, 512 },
    };

    for (const auto* prefix : ImpulseResponseNames::guitarResourcePrefixes)
        pictures.push_back ({ std::string (prefix) + "_png", 250, 400 });

    for (const auto* mic : ImpulseResponseNames::micResourceNames)
        pictures.push_back ({ std::string (mic) + "_png", 297, 83 });

    // The ten fixed pictures plus the guitar and microphone entries make 19, so those two lists
    // hold nine names between them.
    EXPECT_EQ (pictures.size(), 19u);

    for (const auto& expected : pictures)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (expected.name.c_str(), size);
        ASSERT_NE (data, nullptr) << expected.name;
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        EXPECT_EQ (image.getWidth(), expected.width) << expected.name;
        EXPECT_EQ (image.getHeight(), expected.height) << expected.name;
    }
}

TEST (EmbeddedResources, FontIsAUsableTahomaFace)
{
    ASSERT_GT (FontData::Tahoma_ttfSize, 0);
    // The font is loaded from memory rather than from the system, so the check covers only the
    // embedded data.
    const auto typeface = juce::Typeface::createSystemTypefaceFor (FontData::Tahoma_ttf, (size_t) FontData::Tahoma_ttfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Tahoma");
    // A non-zero width at 20 px shows that the face has usable glyphs.
    EXPECT_GT (juce::Font (typeface).withHeight (20.0f).getStringWidthFloat ("CA Lutora"), 10.0f);
}

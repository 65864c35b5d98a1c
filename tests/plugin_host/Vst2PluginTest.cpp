/*
 * Tests the built VST2 through the Vst2Host wrapper: the library is loaded once per suite, and
 * each test opens fresh effects from it. The tests check the reported identity, stereo processing,
 * chunk round trips between two instances, that malformed chunks are rejected, that randomly
 * mutated chunks stay harmless, and parameter names, defaults and display texts against shared
 * tables.
 */
#include "Vst2Host.h"
#include "MalformedStateBlocks.h"
#include "ParameterTextCases.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    // Packs four characters big-endian, with the first character in the top byte, to compare
    // against the effect's magic and unique ID fields.
    constexpr int fourCC (const char (&c)[5])
    {
        return (c[0] << 24) | (c[1] << 16) | (c[2] << 8) | c[3];
    }

    class BuiltVst2 : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // Loaded once for the whole suite and never reset, so the library stays loaded until
            // the process exits.
            library = std::make_unique<Vst2Library> (LUTORA_VST2_LIBRARY);
        }

        std::unique_ptr<Vst2Instance> open() const
        {
            // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
            // returning void; callers ASSERT on the null result instead.
            EXPECT_TRUE (library->isLoaded()) << library->error();
            auto* effect = library->createEffect();
            EXPECT_NE (effect, nullptr);
            return effect != nullptr ? std::make_unique<Vst2Instance> (effect) : nullptr;
        }

        static std::unique_ptr<Vst2Library> library;
    };

    std::unique_ptr<Vst2Library> BuiltVst2::library;

    std::vector<char> toVector (const juce::MemoryBlock& block)
    {
        const auto* bytes = static_cast<const char*> (block.getData());
        return { bytes, bytes + block.getSize() };
    }
}

TEST_F (BuiltVst2, DescribesItselfAsCALutoraByCorvellaAudio)
{
    auto plugin = open();
    ASSERT_NE (plugin, nullptr);
    auto& fx = plugin->effect();

    EXPECT_EQ (fx.magic, fourCC ("VstP"));
    EXPECT_EQ (fx.uniqueID, fourCC ("LuTr"));
    EXPECT_EQ (fx.numInputs, 2);
    EXPECT_EQ (fx.numOutputs, 2);
    EXPECT_EQ (fx.numParams, 41);
    EXPECT_EQ (plugin->stringFrom (effGetEffectName), "CA Lutora");
    EXPECT_EQ (plugin->stringFrom (effGetVendorString), "Corvella Audio");
    EXPECT_EQ (plugin->dispatch (effGetVendorVersion), 0x10007);
    // Checks only that the program name is non-empty.
    EXPECT_FALSE (plugin->stringFrom (effGetProgramName).empty()) << "hosts must see a program name";
}

TEST_F (BuiltVst2, ProcessesStereoAudio)
{
    auto plugin = open();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0f, 256);

    std::vector<std::vector<float>> in (2, std::vector<float> (256)), out (2, std::vector<float> (256));
    float energy = 0.0f;

    // 200 blocks of 256 samples make 51200 samples of a sine with amplitude 0.25, about 1600 units
    // of energy per input channel; the threshold of 1 fails only when the output is close to
    // silent.
    for (int block = 0; block < 200; ++block)
    {
        for (int i = 0; i < 256; ++i)
            in[0][(size_t) i] = in[1][(size_t) i] = 0.25f * std::sin (0.05f * (float) (block * 256 + i));

        plugin->process (in, out, 256);

        for (auto& channel : out)
            for (auto sample : channel)
            {
                // ASSERT stops the test at the first non-finite sample instead of reporting
                // thousands.
                ASSERT_TRUE (std::isfinite (sample));
                energy += sample * sample;
            }
    }

    EXPECT_GT (energy, 1.0f);
}

TEST_F (BuiltVst2, ChunkCarriesTheStateBlockAndRestoresEveryParameter)
{
    auto source = open();
    ASSERT_NE (source, nullptr);

    auto& fx = source->effect();
    // Gives each parameter a different value: index 0 gets 0.37, index 1 gets 0.50, and index 5
    // gets 1.02, which fmod wraps to 0.02.
    for (int i = 0; i < fx.numParams; ++i)
        fx.setParameter (&fx, i, std::fmod (0.37f + 0.13f * (float) i, 1.0f));

    const auto chunk = source->getChunk();
    // At least 10 bytes, which also makes reading the four-byte tag below valid.
    ASSERT_GT (chunk.size(), 9u);
    EXPECT_EQ (std::string (chunk.data(), 4), "VC2!");

    auto target = open();
    ASSERT_NE (target, nullptr);
    // A second effect from the same library, restored with the default bank chunk.
    target->setChunk (chunk);

    // Switches, choices and stepped values come back snapped, so compare what a host shows.
    for (int i = 0; i < fx.numParams; ++i)
        EXPECT_EQ (target->stringFrom (effGetParamDisplay, i), source->stringFrom (effGetParamDisplay, i))
            << "parameter " << i << " " << source->stringFrom (effGetParamName, i);
}

TEST_F (BuiltVst2, MalformedChunksChangeNothing)
{
    auto plugin = open();
    ASSERT_NE (plugin, nullptr);

    auto& fx = plugin->effect();
    // Moves one parameter away from its default, so a chunk that reset parameters would show up as
    // a difference.
    fx.setParameter (&fx, 11, 0.5f);   // Blend
    const auto before = plugin->parameterValues();

    for (const auto& block : malformedStateBlocks())
    {
        plugin->setChunk (toVector (block.bytes));
        // Compares every normalised value exactly, so even a tiny drift counts as a change.
        EXPECT_EQ (plugin->parameterValues(), before) << block.name;
    }
}

TEST_F (BuiltVst2, RandomlyMutatedChunksNeverCrashAndLeaveParametersInRange)
{
    auto plugin = open();
    ASSERT_NE (plugin, nullptr);
    auto& fx = plugin->effect();
    for (int i = 0; i < fx.numParams; ++i)
        fx.setParameter (&fx, i, std::fmod (0.23f + 0.29f * (float) i, 1.0f));

    const auto saved = plugin->getChunk();
    ASSERT_GT (saved.size(), 9u);
    plugin->prepare (48000.0f, 128);
    std::vector<std::vector<float>> in (2, std::vector<float> (128, 0.25f)), out (2, std::vector<float> (128));
    // A fixed seed makes every run apply the same sequence of mutations.
    juce::Random random (0xc0ffee);

    for (int round = 0; round < 300; ++round)
    {
        auto bytes = saved;
        // One to four edits per round; the loop stops early once a truncation empties the bytes.
        for (int e = 1 + random.nextInt (4); e > 0 && ! bytes.empty(); --e)
        {
            const auto at = (size_t) random.nextInt ((int) bytes.size());
            // Four kinds of edit: replace a byte, flip one bit, truncate at the position (at 0
            // this empties the chunk), or insert a random byte before it.
            switch (random.nextInt (4))
            {
                case 0:  bytes[at] = (char) random.nextInt (256); break;
                case 1:  bytes[at] ^= (char) (1 << random.nextInt (8)); break;
                case 2:  bytes.resize (at); break;
                default: bytes.insert (bytes.begin() + (std::ptrdiff_t) at, (char) random.nextInt (256)); break;
            }
        }

        // Randomly sends the bytes as a bank chunk or a program chunk.
        plugin->setChunk (bytes, random.nextBool());

        for (auto v : plugin->parameterValues())
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << "round " << round << ": " << v;

        // Processing after each load shows that an accepted chunk cannot make the audio
        // non-finite.
        plugin->process (in, out, 128);
        for (auto& channel : out)
            for (auto sample : channel)
                ASSERT_TRUE (std::isfinite (sample)) << "round " << round;
    }

    // Still a working plug-in: the saved chunk brings back what a host shows for every
    // parameter (switches and choices may keep an unsnapped value that shows the same).
    auto fresh = open();
    ASSERT_NE (fresh, nullptr);
    // Both the fresh effect and the fuzzed one load the same saved chunk, so any difference comes
    // from leftover fuzzed state.
    fresh->setChunk (saved);
    plugin->setChunk (saved);
    for (int i = 0; i < fx.numParams; ++i)
        EXPECT_EQ (plugin->stringFrom (effGetParamDisplay, i), fresh->stringFrom (effGetParamDisplay, i))
            << plugin->stringFrom (effGetParamName, i);
}

TEST_F (BuiltVst2, ParametersFollowTheTableAndShowTheProductsTexts)
{
    auto plugin = open();
    ASSERT_NE (plugin, nullptr);
    auto& fx = plugin->effect();
    // Checked first, so the table lookups below are indexed within range.
    ASSERT_EQ (fx.numParams, ParameterTable::size());

    for (int i = 0; i < fx.numParams; ++i)
    {
        EXPECT_EQ (plugin->stringFrom (effGetParamName, i), ParameterTable::name (i)) << i;
        EXPECT_NEAR (fx.getParameter (&fx, i), ParameterTable::defaultNormalised (i), 1.0e-4f) << ParameterTable::name (i);
    }

    for (const auto& c : parameterTextCases)
    {
        // A negative index means the table has no entry for this id.
        const auto index = ParameterTable::indexOf (c.id);
        ASSERT_GE (index, 0) << c.id;

        // The table converts the plain value to the normalised one the host sends, and the
        // plug-in's display text must match the expected text.
        fx.setParameter (&fx, index, ParameterTable::normalisedFor (index, c.plainValue));
        EXPECT_EQ (plugin->stringFrom (effGetParamDisplay, index), c.text) << c.id << " at " << c.plainValue;
    }
}

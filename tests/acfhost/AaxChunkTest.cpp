#include "AaxPluginFixture.h"

#include "plugin_host/MalformedStateBlocks.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

using namespace AcfHost;

namespace
{
constexpr auto controlsChunk = LoadedAaxPlugin::controlsChunk;
constexpr auto stateChunk = LoadedAaxPlugin::stateChunk;

std::vector<double> valuesOf (AcfEffectInstance& instance)
{
    std::vector<double> values;
    for (auto& id : instance.parameterIds())
        values.push_back (instance.value (id));
    return values;
}

// Every product parameter moved to a value of its own that it can hold.
void setDistinctValues (AcfEffectInstance& instance)
{
    const auto ids = instance.parameterIds();

    for (size_t i = 0; i + 1 < ids.size(); ++i)
        instance.parameters()->HostSetParameterValue (ids[i].c_str(), legalProductValue ((int) i, std::fmod (0.21 + 0.37 * (double) i, 1.0)));
}

std::vector<uint8_t> chunkRecord (uint32_t chunkId, const void* data, size_t size, int32_t statedSize)
{
    std::vector<uint8_t> record (sizeof (ChunkHeader) + size, 0);
    auto* header = reinterpret_cast<ChunkHeader*> (record.data());
    header->chunkId = chunkId;
    header->dataSize = statedSize;
    if (size > 0)
        std::memcpy (record.data() + sizeof (ChunkHeader), data, size);
    return record;
}

std::vector<uint8_t> chunkRecord (uint32_t chunkId, const std::vector<uint8_t>& data)
{
    return chunkRecord (chunkId, data.data(), data.size(), (int32_t) data.size());
}

// The data bytes of a saved record; none when the save failed.
std::vector<uint8_t> dataOf (const std::vector<uint8_t>& record)
{
    if (record.size() < sizeof (ChunkHeader))
        return {};
    return { record.begin() + (long) sizeof (ChunkHeader), record.end() };
}

// What a host may leave in a record's size field before a write: the field is the plug-in's to set.
constexpr int32_t garbageSizeField = (int32_t) 0xA5A5A5A5u;

// A record of a given number of data bytes as a host allocates it, every byte 0xA5, followed
// by guard bytes that the plug-in must never reach.
constexpr size_t guardBytes = 64;

std::vector<uint8_t> recordWithGuard (uint32_t chunkId, int32_t dataBytes, int32_t sizeField)
{
    std::vector<uint8_t> record (sizeof (ChunkHeader) + (size_t) dataBytes + guardBytes, 0xA5);
    auto* header = reinterpret_cast<ChunkHeader*> (record.data());
    header->chunkId = chunkId;
    header->dataSize = sizeField;
    return record;
}

bool guardUntouched (const std::vector<uint8_t>& record)
{
    return std::all_of (record.end() - (long) guardBytes, record.end(), [] (uint8_t b) { return b == 0xA5; });
}
}

TEST (AaxChunks, AreTheParameterChunkThenTheStateChunk)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    EXPECT_THAT (instance->chunkIds(), ::testing::ElementsAre (controlsChunk, stateChunk));

    int32_t size = 0;
    EXPECT_EQ (instance->parameters()->GetChunkByteSize (0x12345678u, &size), -20007);
}

TEST (AaxChunks, ParameterChunkHoldsEveryParameterButTheBypassAndStateChunkTheStateBlock)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();

    const auto controls = dataOf (instance->saveChunk (controlsChunk));
    const std::string controlsText (controls.begin(), controls.end());
    ASSERT_GE (controls.size(), 4u);
    EXPECT_EQ (std::memcmp (controls.data(), "\x01\x01\x01\x01", 4), 0);

    for (auto& id : instance->parameterIds())
    {
        const auto entry = std::string ("d_") + id + '\0';
        if (id == "MasterBypassID")
            EXPECT_EQ (controlsText.find (entry), std::string::npos);
        else
            EXPECT_NE (controlsText.find (entry), std::string::npos) << id;
    }

    const auto state = dataOf (instance->saveChunk (stateChunk));
    ASSERT_GT (state.size(), 8u);
    EXPECT_EQ (std::string (state.begin(), state.begin() + 4), "VC2!");
    EXPECT_NE (std::string (state.begin(), state.end()).find ("<Lutora"), std::string::npos);
}

// Saved by a host that leaves the record's size field at 0, as the interface has it, or with
// garbage there, the chunks restore every value in a new instance, each chunk alone as well.
TEST (AaxChunks, RestoreEveryParameterInANewInstance)
{
    auto& plugin = LoadedAaxPlugin::get();
    auto source = plugin.makeInstance();
    setDistinctValues (*source);
    const auto expected = valuesOf (*source);
    ASSERT_EQ (expected.size(), expectedProductParameters().size() + 1) << "the product's parameters and the bypass";

    struct Case { const char* name; int32_t sizeField; bool controls, state; };
    for (const auto& c : { Case { "both chunks", 0, true, true }, Case { "parameter chunk alone", 0, true, false },
                           Case { "state chunk alone", 0, false, true },
                           Case { "both chunks, saved over garbage in the size field", garbageSizeField, true, true } })
    {
        SCOPED_TRACE (c.name);
        AAX_Result controlsResult = -1, stateResult = -1;
        const auto controls = source->saveChunk (controlsChunk, &controlsResult, c.sizeField);
        const auto state = source->saveChunk (stateChunk, &stateResult, c.sizeField);
        ASSERT_EQ (controlsResult, 0);
        ASSERT_EQ (stateResult, 0);

        auto restored = plugin.makeInstance();

        if (c.controls)
        {
            EXPECT_EQ (restored->loadChunk (controlsChunk, controls), 0);
            restored->answerAutomationRequests();
        }

        if (c.state)
        {
            EXPECT_EQ (restored->loadChunk (stateChunk, state), 0);
            restored->answerAutomationRequests();
        }

        const auto values = valuesOf (*restored);
        ASSERT_EQ (values.size(), expected.size());

        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR (values[i], expected[i], 1.0e-6) << restored->parameterIds()[i];

        AAX_CBoolean same = 0;
        EXPECT_EQ (restored->parameters()->CompareActiveChunk (reinterpret_cast<const ChunkHeader*> (controls.data()), &same), 0);
        EXPECT_EQ (same, 1);
    }
}

TEST (AaxChunks, MalformedChunksChangeNothing)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    setDistinctValues (*instance);
    instance->answerAutomationRequests();
    const auto before = valuesOf (*instance);
    const auto goodControls = dataOf (instance->saveChunk (controlsChunk));
    ASSERT_GT (goodControls.size(), 8u);

    struct Malformed { std::string name; uint32_t chunkId; std::vector<uint8_t> record; };
    std::vector<Malformed> cases;

    for (const auto& block : malformedStateBlocks())
    {
        auto* bytes = static_cast<const uint8_t*> (block.bytes.getData());
        cases.push_back ({ std::string ("state: ") + block.name, stateChunk,
                           chunkRecord (stateChunk, std::vector<uint8_t> (bytes, bytes + block.bytes.getSize())) });
    }

    cases.push_back ({ "state: negative size", stateChunk, chunkRecord (stateChunk, nullptr, 0, -40) });

    juce::Random random (0x5eed);
    std::vector<uint8_t> noise (300);
    for (auto& b : noise)
        b = (uint8_t) random.nextInt (256);

    auto cutAt = [&] (size_t n) { return std::vector<uint8_t> (goodControls.begin(), goodControls.begin() + (long) std::min (n, goodControls.size())); };
    auto withoutMarker = goodControls;
    withoutMarker[0] = 2;
    auto unterminatedName = std::vector<uint8_t> { 1, 1, 1, 1, 'd', '_', 'I', 'n', 'L', 'e', 'v', 'e', 'l' };
    auto unknownPrefixes = goodControls;
    for (size_t i = 4; i + 1 < unknownPrefixes.size(); ++i)
        if (unknownPrefixes[i] == 'd' && unknownPrefixes[i + 1] == '_')
            unknownPrefixes[i] = 'x';

    cases.push_back ({ "controls: empty", controlsChunk, chunkRecord (controlsChunk, {}) });
    cases.push_back ({ "controls: marker only", controlsChunk, chunkRecord (controlsChunk, cutAt (4)) });
    cases.push_back ({ "controls: no marker", controlsChunk, chunkRecord (controlsChunk, withoutMarker) });
    cases.push_back ({ "controls: name without its end", controlsChunk, chunkRecord (controlsChunk, unterminatedName) });
    cases.push_back ({ "controls: cut inside a value", controlsChunk, chunkRecord (controlsChunk, cutAt (18)) });
    cases.push_back ({ "controls: unknown prefixes", controlsChunk, chunkRecord (controlsChunk, unknownPrefixes) });
    cases.push_back ({ "controls: random bytes", controlsChunk, chunkRecord (controlsChunk, noise) });
    cases.push_back ({ "controls: negative size", controlsChunk, chunkRecord (controlsChunk, nullptr, 0, -8) });

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        instance->loadChunk (c.chunkId, c.record);
        instance->answerAutomationRequests();
        EXPECT_EQ (valuesOf (*instance), before);

        // A broken parameter chunk never matches the instance, whose values all differ from
        // the defaults; a cut-off copy of the good chunk may still hold some of them.
        if (c.chunkId == controlsChunk)
        {
            AAX_CBoolean same = 1;
            EXPECT_EQ (instance->parameters()->CompareActiveChunk (reinterpret_cast<const ChunkHeader*> (c.record.data()), &same), 0);
            EXPECT_EQ (same, 0);
        }
    }

    // Random records of every length stay inside their data.
    for (int length = 0; length < 120; ++length)
    {
        std::vector<uint8_t> bytes ((size_t) length);
        for (auto& b : bytes)
            b = (uint8_t) (random.nextInt (4) == 0 ? 0 : random.nextInt (256));
        if (length >= 4 && random.nextBool())
            std::memset (bytes.data(), 1, 4);

        instance->loadChunk (controlsChunk, chunkRecord (controlsChunk, bytes));
        instance->loadChunk (stateChunk, chunkRecord (stateChunk, bytes));
    }

    instance->answerAutomationRequests();
    EXPECT_EQ (valuesOf (*instance), before);
}

TEST (AaxChunks, AreNotWrittenWithoutASizeRequest)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();

    for (const auto chunkId : { controlsChunk, stateChunk })
    {
        std::vector<uint8_t> record (sizeof (ChunkHeader) + 65536, 0);
        EXPECT_EQ (instance->parameters()->WriteChunk (chunkId, reinterpret_cast<ChunkHeader*> (record.data())), -20008);
    }
}

// The record's size field is the plug-in's to set: a host gives the record as many data bytes
// as its size request on this thread answered and may leave anything in the field. Each write
// fills exactly those bytes, sets the field to their count and touches nothing after them.
TEST (AaxChunks, AWriteFillsTheRecordItWasSizedForWhateverItsSizeFieldHolds)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    setDistinctValues (*instance);
    instance->answerAutomationRequests();

    for (const auto chunkId : { controlsChunk, stateChunk })
    {
        const auto expected = dataOf (instance->saveChunk (chunkId));
        ASSERT_GT (expected.size(), 8u);

        for (const int32_t sizeField : { 0, 4, -1, INT32_MIN, INT32_MAX, garbageSizeField })
        {
            SCOPED_TRACE (std::to_string (chunkId) + " size field " + std::to_string (sizeField));
            int32_t size = 0;
            ASSERT_EQ (instance->parameters()->GetChunkByteSize (chunkId, &size), 0);
            ASSERT_EQ ((size_t) size, expected.size());

            auto record = recordWithGuard (chunkId, size, sizeField);
            auto* header = reinterpret_cast<ChunkHeader*> (record.data());
            EXPECT_EQ (instance->parameters()->WriteChunk (chunkId, header), 0);
            EXPECT_EQ (header->dataSize, size);
            EXPECT_TRUE (guardUntouched (record));

            record.resize (sizeof (ChunkHeader) + (size_t) size);
            EXPECT_EQ (dataOf (record), expected);
        }
    }
}

// The size a host was answered holds for the thread that asked. A write on a thread that asked
// no size, after another thread asked and has ended, is refused with -20008, and its record
// stays as it was, byte for byte, whatever its size field says.
TEST (AaxChunks, AWriteOnAThreadThatAskedNoSizeIsRefusedAndLeavesTheRecordAsItWas)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    setDistinctValues (*instance);
    instance->answerAutomationRequests();

    for (const auto chunkId : { controlsChunk, stateChunk })
        for (const int32_t sizeField : { 0, INT32_MAX })
        {
            SCOPED_TRACE (std::to_string (chunkId) + " size field " + std::to_string (sizeField));
            int32_t size = 0;
            std::thread ([&] { instance->parameters()->GetChunkByteSize (chunkId, &size); }).join();
            ASSERT_GT (size, 8);

            auto record = recordWithGuard (chunkId, size, sizeField);
            const auto before = record;
            AAX_Result result = 0;
            std::thread ([&] { result = instance->parameters()->WriteChunk (chunkId, reinterpret_cast<ChunkHeader*> (record.data())); }).join();

            EXPECT_EQ (result, -20008);
            EXPECT_EQ (record, before);
        }
}

// A host that asks a chunk's size from a new thread each time and never writes it leaves the
// instance able to save: the ended threads' sizes hold no room that a new thread would need.
TEST (AaxChunks, AreSavedAfterManyThreadsAskedTheirSizeAndEnded)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();

    for (const auto chunkId : { controlsChunk, stateChunk })
    {
        SCOPED_TRACE (chunkId);
        const auto expected = instance->saveChunk (chunkId);
        ASSERT_GT (expected.size(), sizeof (ChunkHeader));

        for (int i = 0; i < 300; ++i)
            std::thread ([&] {
                int32_t size = 0;
                instance->parameters()->GetChunkByteSize (chunkId, &size);
            }).join();

        std::vector<uint8_t> saved;
        AAX_Result result = -1;
        std::thread ([&] { saved = instance->saveChunk (chunkId, &result); }).join();
        EXPECT_EQ (result, 0);
        EXPECT_EQ (saved, expected);
    }
}

// Hosts call chunk operations on one instance from several threads at once: here one saves both
// chunks while another compares and saves the parameter chunk. Every call answers as it would
// alone.
TEST (AaxChunks, SavingAndComparingOnTwoThreadsAtOnce)
{
    auto instance = LoadedAaxPlugin::get().makeInstance();
    setDistinctValues (*instance);
    instance->answerAutomationRequests();

    const auto controls = instance->saveChunk (controlsChunk);
    const auto state = instance->saveChunk (stateChunk);
    ASSERT_FALSE (controls.empty());
    ASSERT_FALSE (state.empty());

    constexpr int rounds = 300;
    std::atomic<int> wrongSaves { 0 }, wrongComparisons { 0 }, ready { 0 };

    auto waitForBoth = [&]
    {
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
    };

    std::thread saver ([&]
    {
        waitForBoth();
        for (int i = 0; i < rounds; ++i)
        {
            if (instance->saveChunk (controlsChunk) != controls) ++wrongSaves;
            if (instance->saveChunk (stateChunk) != state) ++wrongSaves;
        }
    });

    std::thread comparer ([&]
    {
        waitForBoth();
        for (int i = 0; i < rounds; ++i)
        {
            AAX_CBoolean same = 0;
            const auto result = instance->parameters()->CompareActiveChunk (reinterpret_cast<const ChunkHeader*> (controls.data()), &same);
            if (result != 0 || same != 1) ++wrongComparisons;
            if (instance->saveChunk (controlsChunk) != controls) ++wrongSaves;
        }
    });

    saver.join();
    comparer.join();

    EXPECT_EQ (wrongSaves.load(), 0);
    EXPECT_EQ (wrongComparisons.load(), 0);
}

// The "elck" chunk: its exact bytes, the round trip of every value type, the size handshake with
// the host, and a parser that never reads past the data however the bytes are broken.
#include "AaxTestSupport.h"
#include "HeldThreads.h"
#include "TestEffect.h"
#include <gtest/gtest.h>
#include <climits>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <thread>

using aaxtest::ChunkBuffer;
using aaxtest::chunkWith;
using aaxtest::HeldThreads;

namespace
{
    // Saves the chunk the way a host does: it asks for the size, hands over a record with that
    // many data bytes, and writes into it.
    struct EffectFixture : aaxtest::EffectOnFakeHost
    {
        ChunkBuffer write()
        {
            int32_t size = 0;
            EXPECT_EQ (effect->GetChunkByteSize (AAX_ChunkID_ControlsState, &size), 0);
            ChunkBuffer buffer (size, 0);   // the size field is the plug-in's to set
            EXPECT_EQ (effect->WriteChunk (AAX_ChunkID_ControlsState, buffer.chunk()), 0);
            // The ID is stamped afterwards so the returned buffer reads as a controls-state chunk
            // when handed back to SetChunk or CompareActiveChunk.
            buffer.chunk()->fChunkID = AAX_ChunkID_ControlsState;
            return buffer;
        }
    };
}

TEST_F (EffectFixture, GoldenBytesOfOneDoubleRecord)
{
    effect->parameters = { { "power", 0.5f } };
    initialize();
    ChunkBuffer chunk = write();
    // Twenty data bytes: the four marker bytes, one 8-byte name field and one 8-byte value.
    EXPECT_EQ (chunk.dataBytes(), (std::vector<uint8_t> { 0x01, 0x01, 0x01, 0x01,
                                                          0x64, 0x5F, 0x70, 0x6F, 0x77, 0x65, 0x72, 0x00,
                                                          0x3F, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }));
    EXPECT_EQ (chunk.chunk()->fSize, 20);
    EXPECT_EQ (uint32_t (chunk.chunk()->fVersion), 0xFFFFFFFFu);
    char name[32] = "Complete Controls State";
    // The name field is compared over all 32 bytes, so everything after the text must be zero, as
    // the array initializer leaves it.
    EXPECT_EQ (std::memcmp (chunk.chunk()->fName, name, 32), 0);
}

TEST_F (EffectFixture, NameFieldsAreAlignedAndTheBypassIsLeftOut)
{
    effect->parameters = { { "MasterBypassID", 1.0f }, { "Gain5", 0.5f }, { "Drive6", 0.5f } };
    initialize();
    // Three parameters but only two chunked, because the bypass is counted out.
    EXPECT_EQ (effect->chunkedParameters(), 2);
    ChunkBuffer chunk = write();
    // marker, "d_Gain5\0" (8) + 8, "d_Drive6\0" + 3 zeros (12) + 8
    EXPECT_EQ (chunk.chunk()->fSize, 4 + 8 + 8 + 12 + 8);
    const auto bytes = chunk.dataBytes();
    // The offsets follow the layout: the first name sits at 4, after the marker, and the second at
    // 4 + 8 + 8 = 20.
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (&bytes[4])), "d_Gain5");
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (&bytes[20])), "d_Drive6");
}

TEST_F (EffectFixture, AnEmptyListWritesOnlyTheMarker)
{
    effect->parameters = {};
    initialize();
    ChunkBuffer chunk = write();
    EXPECT_EQ (chunk.dataBytes(), (std::vector<uint8_t> { 1, 1, 1, 1 }));
}

TEST_F (EffectFixture, WritingNeedsTheSizeAskedBeforeForTheSameParameters)
{
    initialize();
    ChunkBuffer chunk (64);
    // No size has been asked on this thread yet, so the write is refused with -20008.
    EXPECT_EQ (effect->WriteChunk (AAX_ChunkID_ControlsState, chunk.chunk()), -20008);
    int32_t size = 0;
    EXPECT_EQ (effect->GetChunkByteSize (AAX_ChunkID_ControlsState, &size), 0);
    effect->registry().AddParameter (aaxtest::newFloatParameter ("Late", 0.0f));
    // A parameter added after the size request changes the chunk, so the answered size no longer
    // fits and the write is refused again.
    EXPECT_EQ (effect->WriteChunk (AAX_ChunkID_ControlsState, chunk.chunk()), -20008);

    // Any ID other than the controls state answers -20007 for size, write and set alike, and the
    // size output is zeroed.
    EXPECT_EQ (effect->GetChunkByteSize (AAX_FourCC ('j', 'u', 'c', 'e'), &size), -20007);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (effect->WriteChunk (AAX_FourCC ('j', 'u', 'c', 'e'), chunk.chunk()), -20007);
    EXPECT_EQ (effect->SetChunk (AAX_FourCC ('j', 'u', 'c', 'e'), chunk.chunk()), -20007);

    int32_t count = 0;
    AAX_CTypeID id = 5;
    EXPECT_EQ (effect->CountChunks (&count), 0);
    // There is a single chunk; an index past it answers -20006 and clears the ID output.
    EXPECT_EQ (count, 1);
    EXPECT_EQ (effect->GetChunkIdAt (0, &id), 0);
    EXPECT_EQ (id, AAX_ChunkID_ControlsState);
    EXPECT_EQ (effect->GetChunkIdAt (1, &id), -20006);
    EXPECT_EQ (id, 0u);
}

// A host gives the record as many data bytes as its size request answered and may leave
// anything in the record's size field: the write sets the field and fills the record exactly,
// and the chunk restores every value in a new instance.
TEST_F (EffectFixture, AWriteSetsTheSizeFieldWhateverTheHostLeftThereAndANewInstanceRestoresEveryValue)
{
    // Forty-one parameters with values (i + 1) / 64, from 1/64 to 41/64, each distinct and exact
    // in a float.
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (int i = 0; i < 41; ++i)
            v.push_back ("Param" + std::to_string (i));
        return v;
    }();
    effect->parameters = { { "MasterBypassID", 0.0f } };
    for (size_t i = 0; i < ids.size(); ++i)
        effect->parameters.push_back ({ ids[i].c_str(), float (i + 1) / 64.0f });
    initialize();

    ChunkBuffer reference = write();
    // Whatever size field a host might leave (zero, negative, too small, either extreme or a fill
    // pattern) is overwritten with the answered size, and the data is the same each time.
    for (const int32_t sizeField : { 0, -1, 4, INT32_MIN, INT32_MAX, int32_t (0xA5A5A5A5u) })
    {
        SCOPED_TRACE ("size field " + std::to_string (sizeField));
        int32_t size = 0;
        ASSERT_EQ (effect->GetChunkByteSize (AAX_ChunkID_ControlsState, &size), 0);
        ChunkBuffer chunk (size, sizeField);
        EXPECT_EQ (effect->WriteChunk (AAX_ChunkID_ControlsState, chunk.chunk()), 0);
        EXPECT_EQ (chunk.chunk()->fSize, size);
        EXPECT_EQ (chunk.dataBytes(), reference.dataBytes());
    }

    // A second host object lets the restored instance be set up apart from the first.
    fake::Object& otherHostObject = host.make ("otherHostObject", { "controller1", "transport1", "automation" });
    auto* restored = new aaxtest::TestEffect();
    restored->parameters = effect->parameters;
    // All values start at 0, so each value read back can only have come from the chunk.
    for (auto& parameter : restored->parameters)
        parameter.second = 0.0f;
    ASSERT_EQ (initializeOnHost (*restored, otherHostObject), 0);

    EXPECT_EQ (restored->SetChunk (AAX_ChunkID_ControlsState, reference.chunk()), 0);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ (restored->value (ids[i].c_str()), float (i + 1) / 64.0f) << ids[i];

    // Host objects are released first; the final Release then leaves a count of 0.
    restored->ReleaseHostObjects();
    EXPECT_EQ (restored->Release(), 0u);
}

// The size that a thread was answered decides that thread's write alone, once. When the chunk
// would now differ from it, this thread asked for none, or a write has used it, the write answers
// -20008 and leaves the record as it was, byte for byte, whatever the host left in its size field.
TEST_F (EffectFixture, AWriteThatWouldNotFitTheSizeThisThreadWasAnsweredIsRefusedAndWritesNothing)
{
    initialize();
    auto askSize = [this] {
        int32_t size = 0;
        EXPECT_EQ (effect->GetChunkByteSize (AAX_ChunkID_ControlsState, &size), 0);
        return size;
    };
    auto askOnAnotherThread = [&] { std::thread ([&] { askSize(); }).join(); };
    const char* const lateIds[] = { "LateA", "LateB", "LateC", "LateD" };
    size_t added = 0;
    // Each call adds the next late parameter, growing the chunk past any size answered before it.
    auto growTheChunk = [&] { effect->registry().AddParameter (aaxtest::newFloatParameter (lateIds[added++], 0.0f)); };

    // Each case returns the data bytes the host gives: the size this thread was answered, or
    // room enough for the chunk when it asked none.
    struct Case { const char* name; std::function<int32_t()> prepare; };
    // Another thread's request never stands in for this thread's own, and a later request
    // elsewhere does not refresh this thread's stale size.
    const Case cases[] = {
        { "no size asked", [&] { return 256; } },
        { "the size asked on another thread only", [&] { askOnAnotherThread(); return 256; } },
        { "the chunk grew after this thread's size request", [&] { const auto size = askSize(); growTheChunk(); return size; } },
        { "the chunk grew, then another thread asked", [&] { const auto size = askSize(); growTheChunk(); askOnAnotherThread(); return size; } },
        { "the size was used by a write", [&] {
            // This first write succeeds and spends the size, so the write in the loop is a second
            // one.
            const auto size = askSize();
            ChunkBuffer first (size, 0);
            EXPECT_EQ (effect->WriteChunk (AAX_ChunkID_ControlsState, first.chunk()), 0);
            return size; } },
    };

    for (const auto& c : cases)
        for (const int32_t sizeField : { 0, INT32_MAX })
        {
            SCOPED_TRACE (std::string (c.name) + ", size field " + std::to_string (sizeField));
            ChunkBuffer chunk (c.prepare(), sizeField);
            // The size field is set again after the fill so that it holds the case's value, and
            // any byte the refused write touched would show in the comparison.
            chunk.fill (0xA5);
            chunk.chunk()->fSize = sizeField;
            const auto before = chunk.recordBytes();
            EXPECT_EQ (effect->WriteChunk (AAX_ChunkID_ControlsState, chunk.chunk()), -20008);
            EXPECT_EQ (chunk.recordBytes(), before);
        }
}

// A host that saves from a new thread each time (std::async, or a pool that replaces its threads)
// leaves nothing behind in the instance, whether each thread wrote the size it asked or not.
TEST_F (EffectFixture, SavingFromManyNewThreadsLeavesNoEntryBehind)
{
    initialize();
    for (const bool write : { true, false })
    {
        SCOPED_TRACE (write ? "size asked, then written" : "size asked, never written");
        int failed = 0;
        // Each of the 300 tasks runs on its own std::async launch, so entries would pile up if
        // ended threads left theirs behind.
        for (int i = 0; i < 300; ++i)
            failed += std::async (std::launch::async, [&] {
                int32_t size = 0;
                if (effect->GetChunkByteSize (AAX_ChunkID_ControlsState, &size) != 0)
                    return 1;
                ChunkBuffer chunk (size, 0);
                // Returns 1 only on a failure; in the never-written pass, only the size request
                // can fail.
                return write && effect->WriteChunk (AAX_ChunkID_ControlsState, chunk.chunk()) != 0 ? 1 : 0;
            }).get();
        EXPECT_EQ (failed, 0);
        // Whether or not the sizes were spent, every ended thread's entry is gone.
        EXPECT_EQ (effect->chunkSizeEntries(), 0);
    }
}

// Sizes asked on threads that neither write nor end are held up to a bound. A size asked past it
// is still answered, but its write is refused with -20008 and writes nothing; once the threads
// holding sizes have ended, saving works again.
TEST_F (EffectFixture, AWriteIsRefusedWhileTooManyThreadsHoldSizesTheyHaveNotWritten)
{
    initialize();
    const int bound = AAX_PerCallingThread<int32_t>::defaultMaxEntries;
    auto save = [this] (int32_t sizeField) {
        int32_t size = 0;
        EXPECT_EQ (effect->GetChunkByteSize (AAX_ChunkID_ControlsState, &size), 0);
        EXPECT_GT (size, 0);
        ChunkBuffer chunk (size, sizeField);
        chunk.fill (0xA5);
        chunk.chunk()->fSize = sizeField;
        const auto before = chunk.recordBytes();
        const AAX_Result result = effect->WriteChunk (AAX_ChunkID_ControlsState, chunk.chunk());
        if (result != 0)
            EXPECT_EQ (chunk.recordBytes(), before);
        return result;
    };
    {
        // bound threads each ask for a size and stay alive without writing, filling the store
        // exactly.
        HeldThreads holding (bound, [this] (int) {
            int32_t size = 0;
            effect->GetChunkByteSize (AAX_ChunkID_ControlsState, &size);
        });
        EXPECT_EQ (effect->chunkSizeEntries(), bound);
        for (const int32_t sizeField : { 0, INT32_MAX })
        {
            AAX_Result result = 0;
            // A fresh thread's request still gets a positive size, but its entry cannot be stored.
            // Its write therefore refuses with -20008 and, as save checks, leaves the record
            // untouched.
            std::thread ([&] { result = save (sizeField); }).join();
            EXPECT_EQ (result, -20008) << "size field " << sizeField;
        }
    }
    // Once the holding threads have ended, their entries are freed, and both a new thread and this
    // test thread can save again.
    AAX_Result result = -1;
    std::thread ([&] { result = save (0); }).join();
    EXPECT_EQ (result, 0);
    EXPECT_EQ (save (0), 0);
    // Each write spent its own thread's entry, so none remain.
    EXPECT_EQ (effect->chunkSizeEntries(), 0);
}

TEST_F (EffectFixture, RestoringAndComparingGoThroughTheValuesButNotTheBypass)
{
    initialize();
    effect->HostSetParameterValue ("Gain", 0.75);
    effect->HostSetParameterValue ("MasterBypassID", 1.0);
    ChunkBuffer saved = write();

    AAX_CBoolean equal = 7;
    EXPECT_EQ (effect->CompareActiveChunk (saved.chunk(), &equal), 0);
    // The saved chunk matches the current values; equal started at 7 to show the output is
    // written.
    EXPECT_EQ (equal, 1);

    effect->HostSetParameterValue ("Gain", 0.1);
    effect->HostSetParameterValue ("MasterBypassID", 0.0);
    // Gain now differs from the saved value, which makes the comparison unequal.
    EXPECT_EQ (effect->CompareActiveChunk (saved.chunk(), &equal), 0);
    EXPECT_EQ (equal, 0);

    EXPECT_EQ (effect->SetChunk (AAX_ChunkID_ControlsState, saved.chunk()), 0);
    EXPECT_EQ (effect->value ("Gain"), 0.75f);
    EXPECT_EQ (effect->value ("MasterBypassID"), 0.0f);   // filtered: left alone

    ChunkBuffer other = chunkWith ({ 1, 1, 1, 1 }, AAX_FourCC ('j', 'u', 'c', 'e'));
    EXPECT_EQ (effect->CompareActiveChunk (other.chunk(), &equal), 0);
    EXPECT_EQ (equal, 1);   // not ours: nothing to compare
    ChunkBuffer noMarker = chunkWith ({ 0, 1, 1, 1, 0, 0, 0, 0 });
    // Data without the four-byte marker is accepted but applies nothing, leaving Gain at 0.75, and
    // it compares as not equal.
    EXPECT_EQ (effect->SetChunk (AAX_ChunkID_ControlsState, noMarker.chunk()), 0);
    EXPECT_EQ (effect->value ("Gain"), 0.75f);
    EXPECT_EQ (effect->CompareActiveChunk (noMarker.chunk(), &equal), 0);
    EXPECT_EQ (equal, 0);
}

TEST_F (EffectFixture, AFailingParameterCountIsTracedAndReturned)
{
    aaxtest::ScopedHostServices services (host);
    initialize();
    effect->failCount = true;
    ChunkBuffer chunk = chunkWith ({ 1, 1, 1, 1 });
    AAX_CBoolean equal = 7;
    // With the parameter count failing, SetChunk and CompareActiveChunk return -20010, and the
    // compare output is set to 0.
    EXPECT_EQ (effect->SetChunk (AAX_ChunkID_ControlsState, chunk.chunk()), -20010);
    EXPECT_EQ (effect->CompareActiveChunk (chunk.chunk(), &equal), -20010);
    EXPECT_EQ (equal, 0);
    // BuildChunkData's failure is observed here only through its trace.
    effect->BuildChunkData();
    std::vector<std::string> texts;
    for (const auto& t : aaxtest::traces())
    {
        // Each of the three failures traces once, all with the same priority value.
        EXPECT_EQ (t.first, 0x10000000);
        texts.push_back (t.second);
    }
    EXPECT_EQ (texts, (std::vector<std::string> { "AAX_CEffectParameters::SetChunk - error getting the number of parameters",
                                                  "AAX_CEffectParameters::CompareActiveChunk - error getting the number of parameters",
                                                  "AAX_CEffectParameters::BuildChunkData - error getting the number of parameters" }));
}

TEST (ChunkParser, EveryValueTypeSurvivesTheRoundTrip)
{
    AAX_CChunkDataParser writer;
    writer.AppendInt32 ("count", -7);
    writer.AppendString ("label", AAX_CString ("Warm room"));   // 10 bytes with its zero: padded to 12
    writer.AppendDouble ("mix", -0.125);
    writer.AppendFloat ("f", 2.5f);
    writer.AppendInt16 ("s", -2);
    writer.AppendString ("empty", AAX_CString (""));
    writer.AppendInt32 ("last", 1);

    ChunkBuffer chunk (writer.ComputeChunkSize());
    ASSERT_EQ (writer.GetChunkData (chunk.chunk()), 0);
    // The version field is set by hand so the test can show the parser reports it as given.
    chunk.chunk()->fVersion = 3;

    AAX_CChunkDataParser reader;
    reader.ParseChunk (chunk.chunk());
    EXPECT_EQ (reader.ChunkVersion(), 3);
    // Records are compared in order, field by field: type, name, numeric value and string value.
    ASSERT_EQ (reader.Records().size(), writer.Records().size());
    for (size_t i = 0; i < reader.Records().size(); ++i)
    {
        const auto& a = writer.Records()[i];
        const auto& b = reader.Records()[i];
        EXPECT_EQ (a.type, b.type) << i;
        EXPECT_TRUE (a.name == b.name) << i;
        EXPECT_EQ (a.value, b.value) << i;
        EXPECT_TRUE (a.stringValue == b.stringValue) << i;
    }

    int32_t n = 0;
    double d = 0;
    AAX_CString text;
    EXPECT_TRUE (reader.LookupInt32 ("count", &n));
    EXPECT_EQ (n, -7);
    EXPECT_TRUE (reader.LookupDouble ("mix", &d));
    EXPECT_EQ (d, -0.125);
    EXPECT_TRUE (reader.LookupString ("label", &text));
    EXPECT_STREQ (text.Text(), "Warm room");
    EXPECT_TRUE (reader.LookupInt32 ("last", &n));
    EXPECT_EQ (n, 1);
    EXPECT_FALSE (reader.LookupDouble ("count", &d));   // stored under another type
    EXPECT_FALSE (reader.LookupDouble ("f", &d));        // floats are not doubles
    EXPECT_FALSE (reader.LookupInt32 ("missing", &n));
    // A null name finds nothing rather than matching some record.
    EXPECT_FALSE (reader.LookupInt32 (nullptr, &n));
}

TEST (ChunkParser, LookupsInWritingOrderHitAtTheFirstComparison)
{
    AAX_CChunkDataParser parser;
    for (const char* name : { "a", "b", "c" })
        parser.AppendInt32 (name, 1);
    // Each lookup starts at the record after the last hit, so names asked in writing order are
    // found on the first comparison.
    EXPECT_EQ (parser.IndexOfName (AAX_CString ("a")), 0);
    EXPECT_EQ (parser.IndexOfName (AAX_CString ("b")), 1);
    EXPECT_EQ (parser.IndexOfName (AAX_CString ("c")), 2);
    EXPECT_EQ (parser.IndexOfName (AAX_CString ("a")), 0);   // wraps around
    // A name that is not present returns -1 after every record has been checked.
    EXPECT_EQ (parser.IndexOfName (AAX_CString ("x")), -1);
    EXPECT_EQ (parser.IndexOfName (AAX_CString ("b")), 1);   // the last hit was kept
}

TEST (ChunkParser, AnUnknownPrefixGivesANamedRecordWithoutValue)
{
    // "x_odd\0" padded to 8, then "l_n\0" and a big-endian 5
    ChunkBuffer chunk = chunkWith ({ 1, 1, 1, 1, 'x', '_', 'o', 'd', 'd', 0, 0, 0, 'l', '_', 'n', 0, 0, 0, 0, 5 });
    AAX_CChunkDataParser parser;
    parser.ParseChunk (chunk.chunk());
    ASSERT_EQ (parser.Records().size(), 2u);
    // An unknown type prefix still yields a record, with type 0 and the name after the prefix, but
    // no value lookup finds it.
    EXPECT_EQ (parser.Records()[0].type, 0);
    EXPECT_STREQ (parser.Records()[0].name.Text(), "odd");
    int32_t n = 0;
    EXPECT_FALSE (parser.LookupInt32 ("odd", &n));
    // Parsing went on past the unknown record: its name was padded to 8 bytes, so the next entry
    // starts aligned.
    EXPECT_TRUE (parser.LookupInt32 ("n", &n));
    EXPECT_EQ (n, 5);
}

TEST_F (EffectFixture, AFloatEntryIsReadButNotApplied)
{
    initialize();
    AAX_CChunkDataParser writer;
    writer.AppendFloat ("Gain", 0.9f);
    writer.AppendDouble ("Drive", 0.125);
    ChunkBuffer chunk (writer.ComputeChunkSize());
    writer.GetChunkData (chunk.chunk());
    EXPECT_EQ (effect->SetChunk (AAX_ChunkID_ControlsState, chunk.chunk()), 0);
    // Gain keeps its earlier 0.25 because the float entry is not applied, while the double entry
    // sets Drive.
    EXPECT_EQ (effect->value ("Gain"), 0.25f);
    EXPECT_EQ (effect->value ("Drive"), 0.125f);
}

TEST (ChunkParser, CutEntriesStopTheParseInsideTheData)
{
    struct Case { const char* label; std::vector<uint8_t> data; size_t records; };
    // Each case cuts the data inside an entry; the parse keeps only the entries that were complete
    // before the cut.
    const Case cases[] = {
        { "name without its zero", { 1, 1, 1, 1, 'd', '_', 'a', 'b' }, 0 },
        { "double cut short", { 1, 1, 1, 1, 'd', '_', 'a', 0, 0x3F, 0xE0 }, 0 },
        { "string without its zero", { 1, 1, 1, 1, 'r', '_', 'a', 0, 'x', 'y' }, 0 },
        { "string name at the end", { 1, 1, 1, 1, 'r', '_', 'a', 0 }, 0 },
        { "second entry cut", { 1, 1, 1, 1, 'l', '_', 'a', 0, 0, 0, 0, 1, 'l', '_' }, 1 },
        { "only the marker", { 1, 1, 1, 1 }, 0 },
        { "marker cut", { 1, 1, 1 }, 0 },
    };
    for (const auto& c : cases)
    {
        ChunkBuffer chunk = chunkWith (c.data);
        AAX_CChunkDataParser parser;
        parser.ParseChunk (chunk.chunk());
        EXPECT_EQ (parser.Records().size(), c.records) << c.label;
    }
}

// A bounded fuzz run: valid chunks with random bytes changed and random cuts. Run under
// AddressSanitizer in the test run, where any read past the allocated data stops the program.
TEST (ChunkParser, BrokenChunksNeverReadPastTheirData)
{
    // A fixed seed makes every run use the same 20000 inputs, so a failure can be reproduced.
    std::mt19937 random (20261213);
    AAX_CChunkDataParser writer;
    writer.AppendDouble ("Gain", 0.5);
    writer.AppendString ("Preset", AAX_CString ("Acoustic Room"));
    writer.AppendInt32 ("Mode", 3);
    writer.AppendFloat ("Width", 1.0f);
    writer.AppendInt16 ("Steps", 12);
    ChunkBuffer valid (writer.ComputeChunkSize());
    writer.GetChunkData (valid.chunk());
    const auto original = valid.dataBytes();
    // Mutations favour prefix letters, the separator, zero, one and 0xFF, so damage lands on
    // names, terminators and markers.
    const char interesting[] = { 'd', 'f', 'l', 's', 'r', '_', 0, 1, char (0xFF) };

    for (int round = 0; round < 20000; ++round)
    {
        auto bytes = original;
        const int changes = int (random() % 6);
        for (int i = 0; i < changes; ++i)
        {
            const size_t at = random() % bytes.size();
            bytes[at] = random() % 2 == 0 ? uint8_t (random()) : uint8_t (interesting[random() % sizeof (interesting)]);
        }
        // Two rounds in three are also cut to a random length from 0 up to the full size.
        if (round % 3 != 0)
            bytes.resize (random() % (bytes.size() + 1));
        if (round % 7 == 0)   // long runs without a zero byte
            bytes.insert (bytes.begin() + long (std::min<size_t> (4, bytes.size())), random() % 400, uint8_t ('d'));

        ChunkBuffer chunk = chunkWith (bytes);
        AAX_CChunkDataParser parser;
        parser.ParseChunk (chunk.chunk());
        size_t used = 0;
        for (const auto& record : parser.Records())
            used += record.name.ByteCount() + record.stringValue.ByteCount();
        // The names and string values parsed can together never take more bytes than the input
        // holds.
        ASSERT_LE (used, bytes.size()) << "round " << round;
    }
}

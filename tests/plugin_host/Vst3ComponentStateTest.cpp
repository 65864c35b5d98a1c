// The built VST3's IComponent::setState with states a host or a damaged project may hand it:
// cut inside any of its headers, with length fields that point past the end, and randomly
// mutated. Nothing may crash, a refused state leaves everything as it was, and whatever is
// loaded leaves every parameter finite and in range.
#include "BuiltVst3.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    using namespace Steinberg;

    // The plug-in's state through the plain IBStream (read until empty) or through a stream
    // that also reports its size, the two paths the wrapper takes.
    class SizedMemoryStream : public MemoryStream,
                              public ISizeableStream
    {
    public:
        // The stream works on the caller's buffer rather than its own copy, so the buffer must
        // stay alive until the stream is released.
        SizedMemoryStream (void* data, TSize size) : MemoryStream (data, size) {}

        // The stream answers ISizeableStream itself and adds a reference, as any successful
        // queryInterface must. It leaves every other interface to MemoryStream, so the component
        // still finds IBStream as before.
        tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
        {
            if (FUnknownPrivate::iidEqual (iid, ISizeableStream::iid))
            {
                addRef();
                *object = static_cast<ISizeableStream*> (this);
                return kResultOk;
            }
            return MemoryStream::queryInterface (iid, object);
        }

        // Both bases declare the FUnknown counting methods. Forwarding both to MemoryStream keeps
        // a single reference count, whichever base pointer the component holds.
        uint32 PLUGIN_API addRef() override                  { return MemoryStream::addRef(); }
        uint32 PLUGIN_API release() override                 { return MemoryStream::release(); }
        // Reports the whole buffer's size, not the bytes left after the current read position.
        tresult PLUGIN_API getStreamSize (int64& result) override { result = getSize(); return kResultOk; }
        // The size is fixed, so a request to resize the stream is refused.
        tresult PLUGIN_API setStreamSize (int64) override     { return kResultFalse; }
    };

    // Also serves as the test parameter, so every test runs once with each kind of stream.
    enum class StreamKind { plain, sized };

    struct HostedComponent
    {
        LoadedVst3 loaded = loadBuiltVst3();
        // Declared after loaded so that it is initialised from the already loaded instance. It
        // stays null when loading fails, and SetUp asserts on that before any helper uses it.
        Vst::IComponent* component = loaded.instance != nullptr
                                       ? static_cast<Vst::IComponent*> (loaded.instance->getPlatformSpecificData())
                                       : nullptr;

        // An empty vector means getState failed. SetUp's size assertion then catches it.
        std::vector<char> state() const
        {
            MemoryStream stream;
            if (component->getState (&stream) != kResultOk)
                return {};
            return { stream.getData(), stream.getData() + stream.getSize() };
        }

        // The bytes are taken by value, so the stream reads a private copy that outlives the call.
        tresult setState (std::vector<char> bytes, StreamKind kind) const
        {
            if (kind == StreamKind::sized)
            {
                // The stream is reference counted, so it goes on the heap. Its construction
                // reference is dropped by the release below, which frees it unless the component
                // kept a reference of its own.
                auto* stream = new SizedMemoryStream (bytes.data(), (TSize) bytes.size());
                const auto result = component->setState (static_cast<IBStream*> (static_cast<MemoryStream*> (stream)));
                stream->MemoryStream::release();
                return result;
            }

            // A plain stream offers no ISizeableStream, so the component must read it until it
            // runs out.
            MemoryStream stream (bytes.data(), (TSize) bytes.size());
            return component->setState (&stream);
        }

        // Reads every normalised value the host sees, including any that the wrapper adds, in
        // getParameters order.
        std::vector<float> parameterValues() const
        {
            std::vector<float> values;
            for (auto* parameter : loaded.instance->getParameters())
                values.push_back (parameter->getValue());
            return values;
        }
    };

    // The most significant byte goes first: 0x00000100 at offset 4 puts 0, 0, 1, 0 into bytes 4 to
    // 7. There is no bounds check, so offset + 4 must not exceed the size.
    void putBigEndian (std::vector<char>& bytes, size_t offset, juce::uint32 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + (size_t) i] = (char) (value >> (24 - 8 * i));
    }

    juce::uint32 bigEndianAt (const std::vector<char>& bytes, size_t offset)
    {
        return juce::ByteOrder::bigEndianInt (bytes.data() + offset);
    }

    // Layout of the saved state: "VstW", header length, version, bypass; then the 160-byte
    // bank header ("CcnK" ...) whose last field is the chunk's length; then the chunk, which
    // ends with the framework's private data, its length and "JUCEPrivateData".
    constexpr size_t bankStart = 16, chunkLengthAt = bankStart + 156, chunkStart = bankStart + 160;
    // sizeof counts the terminating null, so the code uses sizeof - 1, the 15 characters actually
    // stored.
    const char privateMagic[] = "JUCEPrivateData";

    struct Damage
    {
        const char* name;
        std::function<void (std::vector<char>&)> apply;
    };

    std::vector<Damage> damages()
    {
        std::vector<Damage> table;
        // A keep beyond the size leaves the state whole, because of jmin.
        const auto cut = [] (size_t keep) { return [keep] (std::vector<char>& b) { b.resize (juce::jmin (keep, b.size())); }; };
        // Assumes drop never exceeds the size. SetUp guarantees more than chunkStart + 32 bytes,
        // which is larger than the largest drop of 100.
        const auto cutFromEnd = [] (size_t drop) { return [drop] (std::vector<char>& b) { b.resize (b.size() - drop); }; };
        const auto lie = [] (size_t offset, juce::uint32 value) { return [offset, value] (std::vector<char>& b) { putBigEndian (b, offset, value); }; };

        // The keeps straddle the layout. Keeping 16 ends exactly at bankStart, 172 at
        // chunkLengthAt, and 176 at chunkStart. Keeping 175 leaves three of the chunk length's
        // four bytes.
        for (size_t keep : { 1, 3, 4, 7, 8, 11, 12, 15, 16, 20, 100, 171, 172, 175, 176, 180 })
            table.push_back ({ "cut", cut (keep) });
        // Dropping 15, 16 or 24 bytes cuts into the trailing magic or into the 8-byte length just
        // before it.
        for (size_t drop : { 1, 8, 15, 16, 24, 100 })
            table.push_back ({ "cut before the end", cutFromEnd (drop) });

        // The header starts at byte 8, so a length equal to the size claims a header that ends
        // size + 8 bytes in.
        table.push_back ({ "header length past the end", [] (std::vector<char>& b) { putBigEndian (b, 4, (juce::uint32) b.size()); } });
        table.push_back ({ "header length near 4 GiB", lie (4, 0xfffffff0u) });
        table.push_back ({ "header length negative as int", lie (4, 0x80000000u) });
        // A length of 0 ends the header at byte 8, before the version and bypass fields.
        table.push_back ({ "header shorter than its fields", lie (4, 0) });
        table.push_back ({ "chunk length one past the end", [] (std::vector<char>& b) { putBigEndian (b, chunkLengthAt, (juce::uint32) (b.size() - chunkStart + 1)); } });
        table.push_back ({ "chunk length 2 GiB", lie (chunkLengthAt, 0x7fffffffu) });
        table.push_back ({ "chunk length 4 GiB", lie (chunkLengthAt, 0xffffffffu) });
        // The private-data length is the 8 bytes just before the magic. It is written with memcpy
        // in the machine's byte order, unlike the big-endian header fields.
        table.push_back ({ "private data longer than the chunk", [] (std::vector<char>& b) {
            const auto at = b.size() - (sizeof (privateMagic) - 1) - 8;
            const juce::uint64 huge = 0x7fffffffffffull;
            std::memcpy (b.data() + at, &huge, 8); } });
        table.push_back ({ "private data length of the whole chunk", [] (std::vector<char>& b) {
            const auto at = b.size() - (sizeof (privateMagic) - 1) - 8;
            // The whole chunk's length includes this length field and the magic themselves, so the
            // claimed data cannot fit.
            const juce::uint64 length = b.size() - chunkStart;
            std::memcpy (b.data() + at, &length, 8); } });
        return table;
    }

    // Returns true for an empty list.
    bool parametersFiniteAndInRange (const std::vector<float>& values)
    {
        for (auto v : values)
            if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
                return false;
        return true;
    }

    struct ComponentState : ::testing::TestWithParam<StreamKind>
    {
        HostedComponent plugin;
        std::vector<char> saved;

        void SetUp() override
        {
            ASSERT_NE (plugin.component, nullptr) << "could not load " << LUTORA_VST3_BUNDLE;

            // A state that differs from the defaults everywhere.
            auto parameters = plugin.loaded.instance->getParameters();
            // i = 0, 1, 2, 3, 4 give 0.31, 0.50, 0.69, 0.88, and 1.07 wrapped to 0.07.
            for (int i = 0; i < parameters.size(); ++i)
                parameters[i]->setValueNotifyingHost (std::fmod (0.31f + 0.19f * (float) i, 1.0f));

            saved = plugin.state();
            // At least 32 bytes past chunkStart keep the trailing edits, which start 23 bytes from
            // the end, inside the chunk.
            ASSERT_GT (saved.size(), chunkStart + 32);
            ASSERT_EQ (std::string (saved.data(), 4), "VstW");
            // Damages that rewrite the chunk length assume the chunk runs to the end of the state,
            // as this checks.
            ASSERT_EQ (bigEndianAt (saved, chunkLengthAt), (juce::uint32) (saved.size() - chunkStart));
            ASSERT_EQ (std::string (saved.data() + saved.size() - (sizeof (privateMagic) - 1), sizeof (privateMagic) - 1), privateMagic);

            // Reload once, so the host's view holds the plug-in's snapped values.
            ASSERT_EQ (plugin.setState (saved, GetParam()), kResultTrue);
            // Every test compares against this second capture, not the first.
            saved = plugin.state();
        }
    };
}

TEST_P (ComponentState, OwnStateLoadsAndReadsBackUnchanged)
{
    // The comparison is byte for byte, so anything the plug-in loses or rewrites on a round trip
    // fails here.
    EXPECT_EQ (plugin.setState (saved, GetParam()), kResultTrue);
    EXPECT_EQ (plugin.state(), saved);
}

TEST_P (ComponentState, CutOrLyingStateIsRefusedAndChangesNothing)
{
    // One snapshot serves every damage, because each refused load must leave the plug-in exactly
    // as it was.
    const auto before = plugin.parameterValues();

    for (const auto& damage : damages())
    {
        auto bytes = saved;
        damage.apply (bytes);
        // For example "cut (172 of N bytes)", so a failure shows where the state was cut.
        const auto description = std::string (damage.name) + " (" + std::to_string (bytes.size()) + " of " + std::to_string (saved.size()) + " bytes)";

        EXPECT_EQ (plugin.setState (bytes, GetParam()), kResultFalse) << description;
        EXPECT_EQ (plugin.parameterValues(), before) << description;
        EXPECT_EQ (plugin.state(), saved) << description;
    }
}

TEST_P (ComponentState, RandomMutationsNeverCrashAndLeaveParametersInRange)
{
    // Adding the stream kind (0 or 1) gives the two runs different sequences that still repeat
    // from run to run.
    juce::Random random (0x5eed + (int) GetParam());

    for (int round = 0; round < 300; ++round)
    {
        auto bytes = saved;
        const auto edits = 1 + random.nextInt (4);

        // Truncation can empty the vector, and then there is no index left to pick.
        for (int e = 0; e < edits && ! bytes.empty(); ++e)
        {
            const auto at = (size_t) random.nextInt ((int) bytes.size());
            switch (random.nextInt (4))
            {
                // Each edit is one of four kinds: overwrite a byte, flip one bit, truncate at the
                // position, or insert a random byte.
                case 0:  bytes[at] = (char) random.nextInt (256); break;
                case 1:  bytes[at] ^= (char) (1 << random.nextInt (8)); break;
                case 2:  bytes.resize (at); break;
                default: bytes.insert (bytes.begin() + (std::ptrdiff_t) at, (char) random.nextInt (256)); break;
            }
        }

        // The snapshot is taken each round, because an earlier accepted mutation may have changed
        // the plug-in.
        const auto before = plugin.state();
        const auto result = plugin.setState (bytes, GetParam());

        ASSERT_TRUE (parametersFiniteAndInRange (plugin.parameterValues())) << "round " << round;
        // Only refused loads must change nothing. An accepted mutated state may change the
        // plug-in, but only within range.
        if (result != kResultTrue)
            ASSERT_EQ (plugin.state(), before) << "round " << round << ": a refused state changed the plug-in";
    }

    // Still a working plug-in.
    EXPECT_EQ (plugin.setState (saved, GetParam()), kResultTrue);
    // After 300 mutated loads, the original state must still load and read back byte for byte.
    EXPECT_EQ (plugin.state(), saved);
}

INSTANTIATE_TEST_SUITE_P (Streams, ComponentState, ::testing::Values (StreamKind::plain, StreamKind::sized),
                          [] (const ::testing::TestParamInfo<StreamKind>& info)
                          { return info.param == StreamKind::plain ? std::string ("PlainStream") : std::string ("SizedStream"); });

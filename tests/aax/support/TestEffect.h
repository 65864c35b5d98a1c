#pragma once
// An effect-parameters object as a plug-in builds one: it adds its parameters in InitEffect.
#include "aax/effect/AAX_CEffectParameters.h"
#include "aax/effect/AAX_CLinearTaperDelegate.h"
#include "aax/effect/AAX_CNumberDisplayDelegate.h"
#include "aax/effect/AAX_CParameter.h"
#include "FakeHost.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace aaxtest
{
    inline AAX_CParameter<float>* newFloatParameter (const char* id, float value, const char* name = nullptr)
    {
        return new AAX_CParameter<float> (id, AAX_CString (name != nullptr ? name : id), value,
                                          AAX_CLinearTaperDelegate<float, 0>(), AAX_CNumberDisplayDelegate<float, 3, 0>(), true);
    }

    class TestEffect : public AAX_CEffectParameters
    {
    public:
        std::vector<std::pair<const char*, float>> parameters { { "MasterBypassID", 0.0f }, { "Gain", 0.25f }, { "Drive", 0.5f } };
        bool failCount = false;

        AAX_Result InitEffect() override
        {
            for (const auto& [id, value] : parameters)
                mRegistry.AddParameter (newFloatParameter (id, value));
            return 0;
        }

        AAX_Result CountParameters (int32_t* count) const override
        {
            return failCount ? AAX_Result (-20010) : AAX_CEffectParameters::CountParameters (count);
        }

        ParameterRegistry& registry() { return mRegistry; }
        AAX_CPacketDispatcher& dispatcher() { return mDispatcher; }
        AAX_CChunkDataParser& parser() { return mChunkParser; }
        int32_t changeCount() const { return mChangeCount; }
        int32_t chunkedParameters() const { return mNumChunkedParameters; }
        int chunkSizeEntries() const { return mCachedChunkSize.Entries(); }
        float value (const char* id) { float v = -1; mRegistry.FindParameter (id)->ReadFloatValue (&v); return v; }
    };

    // A chunk record with exactly the bytes the host would allocate, so a read past them is caught.
    // The first form is a stored record, whose size field states its data bytes; the second is
    // a record as a host gives it to a write: its size field holds whatever the host left there.
    class ChunkBuffer
    {
    public:
        explicit ChunkBuffer (int32_t dataSize) : ChunkBuffer (dataSize, dataSize) {}

        ChunkBuffer (int32_t dataSize, int32_t sizeField)
            : allocated (size_t (std::max (0, dataSize))), bytes (new uint8_t[sizeof (AAX_SPlugInChunkHeader) + allocated]())
        {
            chunk()->fSize = sizeField;
        }
        AAX_SPlugInChunk* chunk() { return reinterpret_cast<AAX_SPlugInChunk*> (bytes.get()); }
        uint8_t* data() { return AAX_ChunkData (chunk()); }
        std::vector<uint8_t> dataBytes() { return std::vector<uint8_t> (data(), data() + std::min (allocated, size_t (std::max (0, chunk()->fSize)))); }
        // The whole record, header and data.
        std::vector<uint8_t> recordBytes() const { return std::vector<uint8_t> (bytes.get(), bytes.get() + sizeof (AAX_SPlugInChunkHeader) + allocated); }
        void fill (uint8_t value) { std::memset (bytes.get(), value, sizeof (AAX_SPlugInChunkHeader) + allocated); }

    private:
        size_t allocated;
        std::unique_ptr<uint8_t[]> bytes;
    };

    // A chunk holding exactly these data bytes.
    inline ChunkBuffer chunkWith (const std::vector<uint8_t>& data, AAX_CTypeID id = AAX_ChunkID_ControlsState)
    {
        ChunkBuffer buffer (int32_t (data.size()));
        std::memcpy (buffer.data(), data.data(), data.size());
        buffer.chunk()->fChunkID = id;
        return buffer;
    }

    // A test effect on a fake host object that, like a host, answers every value request by
    // setting the value. Tests set the effect's parameters, then call initialize().
    struct EffectOnFakeHost : ::testing::Test
    {
        fake::Host host;
        fake::Object& hostObject = host.make ("hostObject", { "controller1", "transport1", "automation" });
        TestEffect* effect = new TestEffect();

        void initialize()
        {
            ASSERT_EQ (initializeOnHost (*effect, hostObject), 0);
        }

        // Takes a reference to the effect and initialises it on a host object that answers
        // every value request by setting the value.
        static AAX_Result initializeOnHost (TestEffect& e, fake::Object& object)
        {
            object.on ("automation", 5, [&e] (const fake::Call& c) {
                return int64_t (e.HostSetParameterValue (c.texts.at (0).c_str(), c.real (1)));
            });
            e.AddRef();
            return e.Initialize (static_cast<IACFUnknown*> (object.unknown()));
        }

        void TearDown() override
        {
            effect->ReleaseHostObjects();
            EXPECT_EQ (effect->Release(), 0u);
            EXPECT_EQ (host.liveReferences(), 0);
        }
    };
}

// AAX chunk figures: saving, restoring and comparing the "elck" chunk of 41 parameters, as the
// host does when it saves a session, loads one and checks the compare light. Values are looked up
// in the order they were written, so each lookup should hit at its first comparison.

#include <benchmark/benchmark.h>

#include "aax/effect/AAX_CEffectParameters.h"
#include "aax/effect/AAX_CLinearTaperDelegate.h"
#include "aax/effect/AAX_CNumberDisplayDelegate.h"
#include "aax/effect/AAX_CParameter.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr int parameterCount = 41;

    class BenchEffect : public AAX_CEffectParameters
    {
    public:
        AAX_Result InitEffect() override
        {
            for (int i = 0; i < parameterCount; ++i)
            {
                const std::string id = "Param" + std::to_string (i);
                mRegistry.AddParameter (new AAX_CParameter<float> (id.c_str(), AAX_CString (id.c_str()), 0.5f,
                                                                   AAX_CLinearTaperDelegate<float, 0>(), AAX_CNumberDisplayDelegate<float, 3, 0>(), true));
            }
            return 0;
        }
    };

    struct ChunkSetup
    {
        BenchEffect* effect = new BenchEffect();
        std::vector<uint8_t> bytes;

        ChunkSetup()
        {
            effect->AddRef();
            effect->Initialize (nullptr);
            int32_t size = 0;
            effect->GetChunkByteSize (AAX_ChunkID_ControlsState, &size);
            // As a host does: as many data bytes as the size request answered, the size field
            // left at 0 for the write to set.
            bytes.assign (sizeof (AAX_SPlugInChunkHeader) + size_t (size), 0);
            effect->WriteChunk (AAX_ChunkID_ControlsState, chunk());
            chunk()->fChunkID = AAX_ChunkID_ControlsState;
        }
        ~ChunkSetup()
        {
            effect->ReleaseHostObjects();
            effect->Release();
        }
        AAX_SPlugInChunk* chunk() { return reinterpret_cast<AAX_SPlugInChunk*> (bytes.data()); }
    };

    void BM_AaxChunk_Save (benchmark::State& state)
    {
        ChunkSetup setup;
        for (auto _ : state)
        {
            int32_t size = 0;
            setup.effect->GetChunkByteSize (AAX_ChunkID_ControlsState, &size);
            benchmark::DoNotOptimize (setup.effect->WriteChunk (AAX_ChunkID_ControlsState, setup.chunk()));
        }
        state.counters["bytes"] = double (setup.bytes.size() - sizeof (AAX_SPlugInChunkHeader));
    }

    void BM_AaxChunk_Restore (benchmark::State& state)
    {
        ChunkSetup setup;
        for (auto _ : state)
            benchmark::DoNotOptimize (setup.effect->SetChunk (AAX_ChunkID_ControlsState, setup.chunk()));
    }

    void BM_AaxChunk_Compare (benchmark::State& state)
    {
        ChunkSetup setup;
        AAX_CBoolean equal = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize (setup.effect->CompareActiveChunk (setup.chunk(), &equal));
        state.counters["equal"] = equal;
    }
}

BENCHMARK (BM_AaxChunk_Save)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AaxChunk_Restore)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AaxChunk_Compare)->Unit (benchmark::kMicrosecond);

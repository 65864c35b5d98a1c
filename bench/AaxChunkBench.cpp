// AAX chunk figures: saving, restoring and comparing the "elck" chunk of 41 parameters, as the
// host does when it saves a session, loads one and checks the compare light. Values are looked up
// in the order they were written, so each lookup should hit at its first comparison.
// Then the built plug-in, loaded as a host loads it, saved from a new thread each time (as a
// host that saves through std::async or a pool that replaces its threads): the growth of resident
// memory, and the cost of a size request before and after those threads. These take seconds, so
// they go by another name ("AaxStore") than the quick chunk figures.

#include <benchmark/benchmark.h>

#include "aax/effect/AAX_CEffectParameters.h"
#include "aax/effect/AAX_CLinearTaperDelegate.h"
#include "aax/effect/AAX_CNumberDisplayDelegate.h"
#include "aax/effect/AAX_CParameter.h"
#include "tools/acfhost/AcfEffectInstance.h"
#include "tools/acfhost/AcfPluginModule.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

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

namespace
{
    constexpr uint32_t controlsChunk = 0x656C636Bu, stateChunk = 0x6A756365u;

    double residentMegabytes()
    {
        long pages = 0, resident = 0;
        if (FILE* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose (statm);
        }
        return double (resident) * double (sysconf (_SC_PAGESIZE)) / 1.0e6;
    }

    // The built plug-in loaded, started and registered by the test host, with one instance.
    struct LoadedPlugin
    {
        AcfHost::AcfPluginModule module { LUTORA_AAX_PLUGIN };
        AcfHost::FakeHost host;
        IACFUnknown* definition = nullptr;
        std::unique_ptr<AcfHost::AcfEffectInstance> instance;

        LoadedPlugin()
        {
            if (! module.isLoaded() || module.startup (host.unknown()) != 0
                || module.registerPlugin (host.unknown(), &definition) != 0 || host.description.effects.empty())
                return;
            instance = std::make_unique<AcfHost::AcfEffectInstance> (host, host.description.effects[0].second, 48000.0,
                                                                     (1 << 16) | 2, (1 << 16) | 2);
            if (instance->initialiseResult() != 0)
                instance.reset();
        }

        ~LoadedPlugin()
        {
            instance.reset();
            if (definition != nullptr)
                definition->Release();
            if (module.isLoaded())
                module.shutdown (nullptr);
        }

        AcfHost::IEffectParameters* parameters() const { return instance->parameters(); }

        // The mean cost of one size request on the calling thread, in microseconds.
        double sizeRequestMicroseconds (uint32_t chunkId, int calls) const
        {
            int32_t size = 0;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < calls; ++i)
                parameters()->GetChunkByteSize (chunkId, &size);
            return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count() / calls;
        }

        // Asks the chunk's size and, when told to, writes it into a record of that many data bytes.
        AAX_Result save (uint32_t chunkId, bool write) const
        {
            int32_t size = 0;
            if (const auto result = parameters()->GetChunkByteSize (chunkId, &size); result != 0 || ! write)
                return result;
            std::vector<uint8_t> record (sizeof (AcfHost::ChunkHeader) + size_t (size), 0);
            return parameters()->WriteChunk (chunkId, reinterpret_cast<AcfHost::ChunkHeader*> (record.data()));
        }
    };

    // Each of `threads` new threads, one after the other, asks the chunk's size and writes it or
    // not; reports the resident memory growth and the size request's cost before and after.
    void saveFromManyThreads (benchmark::State& state, uint32_t chunkId, bool write)
    {
        const int threads = int (state.range (0));
        LoadedPlugin plugin;
        if (plugin.instance == nullptr)
        {
            state.SkipWithError ("the AAX plug-in did not load");
            return;
        }

        for (auto _ : state)
        {
            // A few threads first, so that the stack and allocator caches they fill are not counted.
            for (int i = 0; i < 16; ++i)
                std::thread ([&] { plugin.save (chunkId, write); }).join();
            const double sizeBefore = plugin.sizeRequestMicroseconds (chunkId, 200);
            const double residentBefore = residentMegabytes();

            int failed = 0;
            for (int i = 0; i < threads; ++i)
                std::thread ([&] { failed += plugin.save (chunkId, write) != 0 ? 1 : 0; }).join();

            state.counters["rss_growth_MB"] = residentMegabytes() - residentBefore;
            state.counters["size_us_before"] = sizeBefore;
            state.counters["size_us_after"] = plugin.sizeRequestMicroseconds (chunkId, 200);
            state.counters["failed_saves"] = failed;
        }
    }

    void BM_AaxStore_ElckSavedFromNewThreads (benchmark::State& state)     { saveFromManyThreads (state, controlsChunk, true); }
    void BM_AaxStore_JuceSizeAskedFromNewThreads (benchmark::State& state) { saveFromManyThreads (state, stateChunk, false); }
}

BENCHMARK (BM_AaxChunk_Save)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AaxChunk_Restore)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AaxChunk_Compare)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AaxStore_ElckSavedFromNewThreads)->Arg (100000)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_AaxStore_JuceSizeAskedFromNewThreads)->Arg (20000)->Iterations (1)->Unit (benchmark::kMillisecond);

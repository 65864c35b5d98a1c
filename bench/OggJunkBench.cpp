// The cabinet panel picking a valid Ogg Vorbis file of one second followed by junk: the time the
// pick holds the message thread, and the survey's own share. Junk is 64-byte records each
// starting with "OggS", fake page headers each claiming a full body, or random bytes (the
// arguments: the kind, as OggJunk numbers them, and the bytes).

#include <benchmark/benchmark.h>

#include "ProcessorBenchSupport.h"
#include "hosting/CabinetPanel.h"
#include "hosting/OggChainSurvey.h"
#include "hosting/UserIrElement.h"
#include "tests/hosting/OggJunk.h"

namespace
{
    juce::File writeFollowedByJunk (const juce::File& file, OggJunk::Kind kind, size_t bytes)
    {
        juce::OggVorbisAudioFormat ogg;
        juce::AudioBuffer<float> audio (1, 48000);
        juce::Random random (5);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, random.nextFloat() - 0.5f);

        juce::MemoryBlock bytesOfFile;
        {
            std::unique_ptr<juce::AudioFormatWriter> writer (ogg.createWriterFor (new juce::MemoryOutputStream (bytesOfFile, false),
                                                                                  48000.0, 1, 16, {}, 0));
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }

        bytesOfFile.append (OggJunk::make (kind, bytes).getData(), bytes);
        file.replaceWithData (bytesOfFile.getData(), bytesOfFile.getSize());
        return file;
    }

    void BM_ResponsePickOggFollowedByJunk (benchmark::State& state)
    {
        ProcessorBench::BenchHome home;
        juce::TemporaryFile temporary (".ogg");
        const auto file = writeFollowedByJunk (temporary.getFile(), (OggJunk::Kind) state.range (0), (size_t) state.range (1));

        for (auto _ : state)
        {
            LutoraAudioProcessor processor;
            CA::CabinetPanel panel (processor);
            const auto started = juce::Time::getMillisecondCounterHiRes();
            const auto taken = panel.loadUserIr (file.getFullPathName(), false);
            state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);
            state.counters["taken"] = taken ? 1.0 : 0.0;
        }

        state.counters["file_MB"] = (double) file.getSize() / (1024.0 * 1024.0);
    }

    void BM_OggSurveyOfJunk (benchmark::State& state)
    {
        juce::TemporaryFile temporary (".ogg");
        const auto file = writeFollowedByJunk (temporary.getFile(), (OggJunk::Kind) state.range (0), (size_t) state.range (1));

        for (auto _ : state)
        {
            const auto result = CA::OggChainSurvey::survey (file, (juce::int64) CA::UserIrElement::maxSamples + 1,
                                                            CA::CabinetPanel::oggBytesOutsidePagesAllowed, [] (auto&) { return true; });
            benchmark::DoNotOptimize (result);
        }
    }
}

// Junk of megabytes, then 48 KiB of each kind, within what the panel allows, and none.
static void junkCases (benchmark::internal::Benchmark* b)
{
    constexpr auto oggsRecords = (int) OggJunk::Kind::oggsRecords, fakePageHeaders = (int) OggJunk::Kind::fakePageHeaders,
                   randomBytes = (int) OggJunk::Kind::randomBytes;
    b->Args ({ oggsRecords, 2 << 20 })->Args ({ fakePageHeaders, 256 << 10 })->Args ({ fakePageHeaders, 512 << 10 })
     ->Args ({ fakePageHeaders, 8 << 20 })->Args ({ randomBytes, 64 << 20 })
     ->Args ({ oggsRecords, 48 << 10 })->Args ({ fakePageHeaders, 48 << 10 })->Args ({ randomBytes, 48 << 10 })
     ->Args ({ randomBytes, 0 });
}

BENCHMARK (BM_ResponsePickOggFollowedByJunk)->Apply (junkCases)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OggSurveyOfJunk)->Apply (junkCases)->Unit (benchmark::kMillisecond);

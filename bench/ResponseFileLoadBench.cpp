// The cabinet panel picking an Ogg Vorbis response: the peak resident memory the load adds,
// for chains of 5,000 and 10,000 links of one frame each (17 and 35 MB) and, against them, for
// a chain of 40 links of 4,800 frames; with the survey's own count of what opening the file
// takes, and whether the panel took the file. Run one case per process for figures that do not
// depend on the cases before (--benchmark_filter=BM_ResponsePickOggChainPeakMemory/5000/).

#include <benchmark/benchmark.h>

#include "ProcessorBenchSupport.h"
#include "hosting/CabinetPanel.h"
#include "hosting/OggChainSurvey.h"
#include "hosting/UserIrElement.h"

#include <fstream>
#include <malloc.h>
#include <string>

namespace
{
    // The highest resident set since the last reset, as the system counts it.
    double peakResidentMegabytes()
    {
        std::ifstream status ("/proc/self/status");
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("VmHWM:", 0) == 0)
                return std::stod (line.substr (6)) / 1024.0;
        return 0.0;
    }

    double residentMegabytes()
    {
        std::ifstream statm ("/proc/self/statm");
        double pages = 0, resident = 0;
        statm >> pages >> resident;
        return resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    // Freed memory the allocator still holds goes back first, so the peak counts the load alone.
    void resetPeakResident()
    {
        malloc_trim (0);
        std::ofstream ("/proc/self/clear_refs") << "5";
    }

    // A chain of `links` mono links of `frames` noise frames, each written by JUCE's writer
    // (which gives each its own serial number).
    juce::File writeChain (const juce::File& file, int links, int frames)
    {
        juce::OggVorbisAudioFormat ogg;
        juce::AudioBuffer<float> audio (1, frames);
        juce::Random random (5);
        for (int i = 0; i < frames; ++i)
            audio.setSample (0, i, random.nextFloat() - 0.5f);

        file.deleteFile();
        juce::FileOutputStream out (file);

        for (int i = 0; i < links; ++i)
        {
            juce::MemoryBlock link;
            std::unique_ptr<juce::AudioFormatWriter> writer (ogg.createWriterFor (new juce::MemoryOutputStream (link, false),
                                                                                  48000.0, 1, 16, {}, 0));
            writer->writeFromAudioSampleBuffer (audio, 0, frames);
            writer.reset();   // the last pages, as the writer closes
            out.write (link.getData(), link.getSize());
        }

        return file;
    }

    void BM_ResponsePickOggChainPeakMemory (benchmark::State& state)
    {
        ProcessorBench::BenchHome home;
        const auto links = (int) state.range (0), frames = (int) state.range (1);
        juce::TemporaryFile chain (".ogg");
        const auto file = writeChain (chain.getFile(), links, frames);

        const auto full = CA::OggChainSurvey::survey (file, (juce::int64) CA::UserIrElement::maxSamples + 1,
                                                      CA::CabinetPanel::oggBytesOutsidePagesAllowed, [] (auto&) { return true; });

        for (auto _ : state)
        {
            LutoraAudioProcessor processor;
            CA::CabinetPanel panel (processor);
            resetPeakResident();
            const auto before = residentMegabytes();
            const auto taken = panel.loadUserIr (file.getFullPathName(), false);
            state.counters["peak_growth_MB"] = peakResidentMegabytes() - before;
            state.counters["taken"] = taken ? 1.0 : 0.0;
            state.counters["file_MB"] = (double) file.getSize() / (1024.0 * 1024.0);
            // What the survey counts for the load: two readers open, one reads every link.
            state.counters["counted_MB"] = (double) (2 * full.openedBytes + full.readBytes) / (1024.0 * 1024.0);
        }
    }
}

BENCHMARK (BM_ResponsePickOggChainPeakMemory)->Args ({ 5000, 1 })->Args ({ 10000, 1 })->Args ({ 40, 4800 })
    ->Iterations (1)->Unit (benchmark::kMillisecond);

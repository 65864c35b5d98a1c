// Response graph figures, each pair timed in the same run and printed as a ratio: a repaint of
// a 400 x 200 graph showing a response at the panel's cap (10 s at 192 kHz) against one showing
// 4,096 coefficients; taking up a response at the cap (its analysis, on the graph's own thread)
// against one forward transform of its padded length; and how long destroying a graph waits
// when it is analysing a response at the cap, against that transform. Besides, the message
// thread's part: the longest analysis it makes itself, and handing over a response at the cap.
// And the resident memory eight graphs at the cap take, one per open editor, against what they
// must hold.

#include <benchmark/benchmark.h>

#include "hosting/FrequencyResponseGraph.h"
#include "hosting/UserIrElement.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

namespace
{
    constexpr double responseRate = 192000.0;
    constexpr int shortLength = 4096;

    // A room-like response: noise under an exponential decay.
    std::vector<float> decayingNoise (int length)
    {
        std::vector<float> taps ((size_t) length);
        juce::Random random (11);
        for (size_t i = 0; i < taps.size(); ++i)
            taps[i] = (random.nextFloat() * 2.0f - 1.0f) * std::exp (-6.9f * (float) i / (float) length);
        return taps;
    }

    struct ShownResponse
    {
        CA::FrequencyResponseGraph graph;
        juce::Image image { juce::Image::ARGB, 400, 200, true };

        explicit ShownResponse (int length)
        {
            graph.setSize (image.getWidth(), image.getHeight());
            graph.sampleRate = responseRate;
            const auto taps = decayingNoise (length);
            graph.setCoefficients (taps.data(), (int) taps.size());

            while (graph.isAnalysisPending())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        double repaintSeconds()
        {
            const auto start = std::chrono::steady_clock::now();
            {
                juce::Graphics g (image);
                graph.paint (g);
            }
            return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        }
    };

    double secondsOf (const std::function<void()>& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    // Times `measured` against `reference` in each iteration of one run and reports both and
    // their ratio; each function answers the seconds of its own part.
    void timeRatio (benchmark::State& state, const char* name, const std::function<double()>& measured,
                    const std::function<double()>& reference)
    {
        auto measuredSeconds = 0.0, referenceSeconds = 0.0;

        for (auto _ : state)
        {
            const auto m = measured();
            const auto r = reference();
            measuredSeconds += m;
            referenceSeconds += r;
            state.SetIterationTime (m + r);
        }

        const auto n = (double) state.iterations();
        state.counters[std::string (name) + "_ms"] = measuredSeconds / n * 1.0e3;
        state.counters["reference_ms"] = referenceSeconds / n * 1.0e3;
        state.counters["ratio"] = measuredSeconds / referenceSeconds;
    }

    // One forward transform of the padded length, on a buffer filled as the analysis fills it.
    struct PaddedTransform
    {
        const std::vector<float>& taps;
        const int size = CA::FrequencyResponseGraph::transformSizeFor ((int) taps.size());
        juce::dsp::FFT fft { juce::roundToInt (std::log2 ((double) size)) };
        std::vector<float> bins = std::vector<float> ((size_t) size * 2);

        double seconds()
        {
            std::fill (std::copy (taps.begin(), taps.end(), bins.begin()), bins.end(), 0.0f);
            return secondsOf ([this] { fft.performRealOnlyForwardTransform (bins.data(), true); });
        }
    };

    void BM_GraphRepaintAtCapOver4096Coefficients (benchmark::State& state)
    {
        ShownResponse atCap (CA::UserIrElement::maxSamples), short4096 (shortLength);
        timeRatio (state, "cap", [&] { return atCap.repaintSeconds(); }, [&] { return short4096.repaintSeconds(); });
    }

    void BM_GraphTakeUpAtCapOverOneTransform (benchmark::State& state)
    {
        const auto taps = decayingNoise (CA::UserIrElement::maxSamples);
        PaddedTransform transform { taps };

        timeRatio (state, "take_up",
                   [&] { return secondsOf ([&] { benchmark::DoNotOptimize (CA::FrequencyResponseGraph::analyse (taps.data(), (int) taps.size())); }); },
                   [&] { return transform.seconds(); });
    }

    // The longest response the graph analyses on the message thread.
    void BM_GraphTakeUpLargestAnalysedAtOnce (benchmark::State& state)
    {
        const auto taps = decayingNoise (CA::FrequencyResponseGraph::largestTransformOnCaller / 2);

        for (auto _ : state)
            benchmark::DoNotOptimize (CA::FrequencyResponseGraph::analyse (taps.data(), (int) taps.size()));
    }

    // The message thread's part of taking up a response at the cap: the copies it hands over.
    void BM_GraphSetCoefficientsAtCap (benchmark::State& state)
    {
        const auto taps = decayingNoise (CA::UserIrElement::maxSamples);
        CA::FrequencyResponseGraph graph;

        for (auto _ : state)
            graph.setCoefficients (taps.data(), (int) taps.size());
    }

    void BM_GraphDestroyedWhileAnalysingAtCapOverOneTransform (benchmark::State& state)
    {
        const auto taps = decayingNoise (CA::UserIrElement::maxSamples);
        PaddedTransform transform { taps };
        juce::Random random (5);

        timeRatio (state, "destroy",
                   [&]
                   {
                       auto graph = std::make_unique<CA::FrequencyResponseGraph>();
                       graph->setCoefficients (taps.data(), (int) taps.size());
                       // Somewhere inside the analysis.
                       juce::Thread::sleep (random.nextInt (200));
                       return secondsOf ([&] { graph.reset(); });
                   },
                   [&] { return transform.seconds(); });
    }
}

namespace
{
    // The process's resident set, as the system counts it.
    size_t residentBytes()
    {
        std::ifstream statm ("/proc/self/statm");
        size_t pages = 0, resident = 0;
        statm >> pages >> resident;
        return resident * (size_t) sysconf (_SC_PAGESIZE);
    }

    // The highest resident set seen while it lives, sampled every millisecond on its own thread.
    class ResidentPeak
    {
    public:
        ResidentPeak() : sampler ([this] { while (! done) { sample(); std::this_thread::sleep_for (std::chrono::milliseconds (1)); } }) {}
        ~ResidentPeak()   { stop(); }

        size_t stop()
        {
            done = true;
            if (sampler.joinable())
                sampler.join();
            sample();
            return peak;
        }

    private:
        void sample()   { peak = std::max (peak.load(), residentBytes()); }

        std::atomic<bool> done { false };
        std::atomic<size_t> peak { 0 };
        std::thread sampler;
    };

    // Eight graphs, one per open editor, each given a response at the cap, in a process that has
    // already shown one: the growth of resident memory after all analyses and at its peak
    // while they run, against what the graphs must hold (the coefficients as floats and 16
    // bytes per bin of a transform of at least twice the length, at least 65,536 points).
    void BM_GraphEightAtCapResidentMemory (benchmark::State& state)
    {
        constexpr int numGraphs = 8;
        const auto taps = decayingNoise (CA::UserIrElement::maxSamples);
        const auto analysed = [] (const std::vector<std::unique_ptr<CA::FrequencyResponseGraph>>& graphs)
        {
            return std::none_of (graphs.begin(), graphs.end(), [] (const auto& g) { return g->isAnalysisPending(); });
        };

        std::make_unique<ShownResponse> (CA::UserIrElement::maxSamples).reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        size_t before = 0, after = 0, peak = 0, kept = 0;

        for (auto _ : state)
        {
            before = residentBytes();
            ResidentPeak sampled;
            std::vector<std::unique_ptr<CA::FrequencyResponseGraph>> graphs;

            for (int i = 0; i < numGraphs; ++i)
            {
                graphs.push_back (std::make_unique<CA::FrequencyResponseGraph>());
                graphs.back()->setSize (400, 200);
                graphs.back()->sampleRate = responseRate;
            }

            for (auto& g : graphs)
                g->setCoefficients (taps.data(), (int) taps.size());

            while (! analysed (graphs))
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

            // The last analysis is delivered just before its thread hands back its buffers.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            after = residentBytes();
            peak = sampled.stop();
            kept = graphs.front()->getBytesKept();
        }

        const auto bins = (double) (CA::FrequencyResponseGraph::transformSizeFor ((int) taps.size()) / 2 + 1);
        const auto mustHold = numGraphs * ((double) taps.size() * sizeof (float) + 16.0 * bins);
        const auto mib = 1.0 / (1024.0 * 1024.0);
        state.counters["must_hold_MiB"] = mustHold * mib;
        state.counters["after_MiB"] = (double) (after - before) * mib;
        state.counters["peak_MiB"] = (double) (peak - before) * mib;
        state.counters["after_ratio"] = (double) (after - before) / mustHold;
        state.counters["peak_ratio"] = (double) (peak - before) / mustHold;
        state.counters["kept_MiB_per_graph"] = (double) kept * mib;
        state.counters["kept_bytes_per_graph"] = (double) kept;
    }
}

BENCHMARK (BM_GraphRepaintAtCapOver4096Coefficients)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GraphTakeUpAtCapOverOneTransform)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GraphTakeUpLargestAnalysedAtOnce)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GraphSetCoefficientsAtCap)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GraphDestroyedWhileAnalysingAtCapOverOneTransform)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GraphEightAtCapResidentMemory)->Iterations (1)->Unit (benchmark::kMillisecond);

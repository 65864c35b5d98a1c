// Response graph figures, each pair timed in the same run and printed as a ratio: a repaint of
// a 400 x 200 graph showing a response at the panel's cap (10 s at 192 kHz) against one showing
// 4,096 coefficients; taking up a response at the cap (its analysis, on the graph's own thread)
// against one forward transform of its padded length; and how long destroying a graph waits
// when it is analysing a response at the cap, against that transform. Besides, the message
// thread's part: the longest analysis it makes itself, and handing over a response at the cap.

#include <benchmark/benchmark.h>

#include "hosting/FrequencyResponseGraph.h"
#include "hosting/UserIrElement.h"

#include <chrono>
#include <cmath>
#include <functional>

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

BENCHMARK (BM_GraphRepaintAtCapOver4096Coefficients)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GraphTakeUpAtCapOverOneTransform)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GraphTakeUpLargestAnalysedAtOnce)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GraphSetCoefficientsAtCap)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GraphDestroyedWhileAnalysingAtCapOverOneTransform)->UseManualTime()->Unit (benchmark::kMillisecond);

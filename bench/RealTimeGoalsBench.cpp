// The real-time figures, each printed beside a baseline measured in the same run, so that a
// busy machine moves both alike:
//   - the microphone section's convolution against a minimal uniformly partitioned FFT
//     convolution of a response of the same length over the same FFT library;
//   - the whole processor at 64/512/4096/8192 prepared frames, processing 32/64/512-frame
//     blocks, against the same processor prepared for 64;
//   - 20 s of real-time blocks with the message thread running and MicPos automated from the
//     audio thread: worst/median block against a pure-arithmetic block of the same median
//     cost, timed right after each processor block.
#include "ProcessorBenchSupport.h"

#include "engine/ImpulseResponseTable.h"
#include "engine/dsp/MicSection.h"

#include "BinaryData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <numeric>
#include <thread>
#include <vector>

#if JUCE_LINUX
 #include <sys/resource.h>
#endif

using namespace ProcessorBench;

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

double percentile (std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    const auto at = values.begin() + (std::ptrdiff_t) std::lround (fraction * (double) (values.size() - 1));
    std::nth_element (values.begin(), at, values.end());
    return *at;
}

//==============================================================================
// Uniformly partitioned overlap-save convolution, the textbook minimum: one forward and one
// inverse real FFT of twice the partition per block, and one complex multiply-add per
// partition of the response. Blocks must be exactly one partition long.
class MinimalUniformConvolution
{
public:
    MinimalUniformConvolution (const float* response, int length, int partitionSize)
        : partition (partitionSize),
          bins (partitionSize + 1),
          numPartitions ((length + partitionSize - 1) / partitionSize),
          fft ((int) std::log2 (2 * partitionSize)),
          window ((size_t) (2 * partitionSize)),
          fftBuffer ((size_t) (4 * partitionSize)),
          spectra ((size_t) (numPartitions * bins)),
          history ((size_t) (numPartitions * bins)),
          sum ((size_t) bins)
    {
        for (int p = 0; p < numPartitions; ++p)
        {
            std::fill (fftBuffer.begin(), fftBuffer.end(), 0.0f);
            std::copy (response + p * partition, response + std::min (length, (p + 1) * partition), fftBuffer.begin());
            fft.performRealOnlyForwardTransform (fftBuffer.data(), true);
            std::copy_n (reinterpret_cast<const Complex*> (fftBuffer.data()), bins, spectra.begin() + p * bins);
        }
    }

    void process (float* data) noexcept
    {
        // Window: the previous partition of input, then this one.
        auto* input = window.data();
        std::copy (input + partition, input + 2 * partition, input);
        std::copy (data, data + partition, input + partition);

        std::copy (input, input + 2 * partition, fftBuffer.begin());
        std::fill (fftBuffer.begin() + 2 * partition, fftBuffer.end(), 0.0f);
        fft.performRealOnlyForwardTransform (fftBuffer.data(), true);
        std::copy_n (reinterpret_cast<const Complex*> (fftBuffer.data()), bins, history.begin() + newest * bins);

        std::fill (sum.begin(), sum.end(), Complex());
        for (int p = 0; p < numPartitions; ++p)
        {
            const auto* x = history.data() + ((newest - p + numPartitions) % numPartitions) * bins;
            const auto* h = spectra.data() + p * bins;
            for (int k = 0; k < bins; ++k)   // written out: std::complex's product checks for NaN
                sum[(size_t) k] = { sum[(size_t) k].real() + x[k].real() * h[k].real() - x[k].imag() * h[k].imag(),
                                    sum[(size_t) k].imag() + x[k].real() * h[k].imag() + x[k].imag() * h[k].real() };
        }

        std::fill (fftBuffer.begin(), fftBuffer.end(), 0.0f);
        std::copy_n (sum.begin(), bins, reinterpret_cast<Complex*> (fftBuffer.data()));
        fft.performRealOnlyInverseTransform (fftBuffer.data());
        std::copy (fftBuffer.begin() + partition, fftBuffer.begin() + 2 * partition, data);

        newest = (newest + 1) % numPartitions;
    }

private:
    using Complex = std::complex<float>;

    int partition, bins, numPartitions, newest = 0;
    juce::dsp::FFT fft;
    std::vector<float> window, fftBuffer;
    std::vector<Complex> spectra, history, sum;
};

//==============================================================================
// The microphone section at 48 kHz in 128-frame blocks against two minimal convolutions (MID
// and SIDE) of the response it plays, blocks alternating between the two.
void Goal_ConvolutionAgainstMinimalUniform (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 128;

    MicSection section (44100.0);
    ImpulseResponseTable::fill (section, BinaryData::getNamedResource);
    section.prepare ({ rate, (juce::uint32) blockSize, 2 });
    section.updateImpulseResponse();

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::dsp::AudioBlock<float> block (buffer);
    juce::Random random (3);

    for (int b = 0; b < 5000 && section.getCurrentIrLength() <= 1; ++b)
    {
        pumpMessages();
        fillNoise (buffer, random);
        section.process (juce::dsp::ProcessContextReplacing<float> (block));
        juce::Thread::sleep (1);
    }

    for (int b = 0; b < (int) rate / blockSize; ++b)   // past the crossfade from the empty response
    {
        fillNoise (buffer, random);
        section.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    const auto length = section.getCurrentIrLength();
    std::vector<float> response ((size_t) length);
    for (auto& v : response)
        v = random.nextFloat() * 0.01f;
    MinimalUniformConvolution mid (response.data(), length, blockSize), side (response.data(), length, blockSize);

    double sectionSeconds = 0.0, minimalSeconds = 0.0;
    int64_t blocks = 0;

    for (auto _ : state)
    {
        fillNoise (buffer, random);
        auto start = Clock::now();
        section.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::ClobberMemory();
        sectionSeconds += secondsSince (start);

        fillNoise (buffer, random);
        start = Clock::now();
        mid.process (buffer.getWritePointer (0));
        side.process (buffer.getWritePointer (1));
        benchmark::ClobberMemory();
        minimalSeconds += secondsSince (start);
        ++blocks;
    }

    const auto frames = (double) blocks * blockSize;
    state.counters["response_length"] = length;
    state.counters["section_ns_per_frame"] = 1.0e9 * sectionSeconds / frames;
    state.counters["minimal_ns_per_frame"] = 1.0e9 * minimalSeconds / frames;
    state.counters["section_over_minimal"] = sectionSeconds / minimalSeconds;
}
BENCHMARK (Goal_ConvolutionAgainstMinimalUniform)->Unit (benchmark::kMicrosecond);

//==============================================================================
// One processor per prepared maximum, all processing the same block length in turn; the cost
// per frame of each and its ratio to the processor prepared for 64 frames.
void Goal_PreparedAgainstProcessedBlockSize (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    constexpr int prepared[] { 64, 512, 4096, 8192 };
    const auto processed = (int) state.range (0);

    BenchHome home;
    std::vector<std::unique_ptr<LutoraAudioProcessor>> processors;
    juce::AudioBuffer<float> buffer (2, 8192);

    for (const auto size : prepared)
    {
        processors.push_back (std::make_unique<LutoraAudioProcessor>());
        auto& p = *processors.back();
        p.setRateAndBufferSizeDetails (rate, size);
        p.prepareToPlay (rate, size);
        settle (p, buffer, std::min (size, processed), rate);
    }

    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, processed);
    juce::MidiBuffer midi;
    juce::Random random (9);
    std::vector<double> seconds (processors.size(), 0.0);
    int64_t rounds = 0;

    for (auto _ : state)
    {
        // Two seconds of audio for each prepared size, interleaved block by block.
        for (int b = 0; b < (int) (2.0 * rate) / processed; ++b)
        {
            for (size_t i = 0; i < processors.size(); ++i)
            {
                fillNoise (block, random);
                const auto start = Clock::now();
                processors[i]->processBlock (block, midi);
                benchmark::ClobberMemory();
                seconds[i] += secondsSince (start);
            }
            ++rounds;
        }
    }

    const auto frames = (double) rounds * processed;
    for (size_t i = 0; i < processors.size(); ++i)
    {
        const auto name = "prepared_" + std::to_string (prepared[i]);
        state.counters[name + "_ns_per_frame"] = 1.0e9 * seconds[i] / frames;
        if (i > 0)
            state.counters[name + "_over_64"] = seconds[i] / seconds[0];
    }
}
BENCHMARK (Goal_PreparedAgainstProcessedBlockSize)->ArgName ("processed")->Arg (32)->Arg (64)->Arg (512)
    ->Iterations (1)->Unit (benchmark::kMillisecond);

//==============================================================================
// A processor prepared for 48 kHz in 128-frame blocks, with its first response playing and its
// ramps ended, and the buffer it processes.
struct SettledProcessor
{
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 128;

    SettledProcessor()
    {
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        settle (processor, buffer, blockSize, rate);
    }

    // One block of fresh noise; returns the seconds processBlock took.
    double timeBlock (juce::Random& random)
    {
        fillNoise (buffer, random);
        const auto start = Clock::now();
        processor.processBlock (buffer, midi);
        return secondsSince (start);
    }

    MicSection& micSection()                     { return processor.getSignalChain().getMicSection(); }
    juce::RangedAudioParameter& micPosition()    { return *processor.valueTreeState.getParameter ("MicPos"); }

    BenchHome home;
    LutoraAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

// Runs audio on a thread of its own, as a host's audio thread, while this (the message) thread
// runs timers and rebuilds until it returns.
template <typename AudioThread>
void runBesideTheMessageLoop (AudioThread&& audio)
{
    std::atomic<bool> done { false };
    std::thread thread ([&] { audio(); done = true; });

    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    thread.join();
}

//==============================================================================
// The calling thread's page faults and involuntary context switches so far (Linux; zero
// elsewhere).
struct ThreadUsage
{
    long pageFaults = 0, preemptions = 0;

    static ThreadUsage now()
    {
       #if JUCE_LINUX
        rusage usage {};
        if (getrusage (RUSAGE_THREAD, &usage) == 0)
            return { usage.ru_minflt + usage.ru_majflt, usage.ru_nivcsw };
       #endif
        return {};
    }

    ThreadUsage operator- (const ThreadUsage& other) const
    {
        return { pageFaults - other.pageFaults, preemptions - other.preemptions };
    }
};

//==============================================================================
// A block of dependent multiply-adds on a few values held in registers: its time varies only
// with what the machine does to the thread, never with memory, locks or allocation.
struct ArithmeticBlock
{
    int iterations = 1000;
    float state[4] { 0.1f, 0.2f, 0.3f, 0.4f };

    void run() noexcept
    {
        for (int i = 0; i < iterations; ++i)
            for (auto& s : state)
                s = s * 0.999f + 0.0001f;
        benchmark::DoNotOptimize (state);
    }

    double time()
    {
        const auto start = Clock::now();
        run();
        return secondsSince (start);
    }

    void calibrateTo (double seconds)
    {
        std::vector<double> times (200);
        for (int round = 0; round < 6; ++round)
        {
            for (auto& t : times)
                t = time();
            iterations = std::max (1, (int) std::lround (iterations * seconds / median (times)));
        }
    }
};

// 20 s of 128-frame blocks at 48 kHz paced in real time on an audio thread, with this (the
// message) thread running timers and rebuilds, and MicPos moved from the audio thread inside
// the block every quarter of a second, as a host's automation does.
void Goal_EvenBlocksWithTheMessageThreadRunning (benchmark::State& state)
{
    constexpr double rate = SettledProcessor::rate;
    constexpr int blockSize = SettledProcessor::blockSize;
    constexpr double seconds = 20.0;
    constexpr int blocksPerMove = (int) (0.25 * rate) / blockSize;

    SettledProcessor settled;
    juce::Random random (13);

    ArithmeticBlock arithmetic;
    const auto numBlocks = (int) (seconds * rate) / blockSize;
    std::vector<double> processorTimes ((size_t) numBlocks), arithmeticTimes ((size_t) numBlocks);
    std::vector<int> loads ((size_t) numBlocks);
    ThreadUsage usage;

    for (auto _ : state)
    {
        runBesideTheMessageLoop ([&]
        {
            const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / rate));
            auto deadline = Clock::now();

            // The baseline costs what the processor's median block costs when paced in real
            // time (caches cool between blocks, so that is more than back to back): 2 s of
            // paced blocks measure it first.
            {
                std::vector<double> times ((size_t) (2.0 * rate) / blockSize);
                for (auto& t : times)
                {
                    t = settled.timeBlock (random);
                    deadline += period;
                    std::this_thread::sleep_until (deadline);
                }
                arithmetic.calibrateTo (median (times));
                deadline = Clock::now();
            }

            const auto before = ThreadUsage::now();

            for (int b = 0; b < numBlocks; ++b)
            {
                if (b % blocksPerMove == 0)
                    settled.micPosition().setValueNotifyingHost (0.5f + 0.45f * std::sin (0.7f * (float) (b / blocksPerMove)));

                processorTimes[(size_t) b] = settled.timeBlock (random);
                arithmeticTimes[(size_t) b] = arithmetic.time();
                loads[(size_t) b] = settled.micSection().getNumLoads();

                deadline += period;
                std::this_thread::sleep_until (deadline);
            }

            usage = ThreadUsage::now() - before;
        });
    }

    const auto processorMedian = median (processorTimes);
    const auto arithmeticMedian = median (arithmeticTimes);
    const auto processorRatio = *std::max_element (processorTimes.begin(), processorTimes.end()) / processorMedian;
    const auto arithmeticRatio = *std::max_element (arithmeticTimes.begin(), arithmeticTimes.end()) / arithmeticMedian;

    // The blocks that handed a new response to the convolution.
    std::vector<double> loadingBlocks;
    for (size_t b = 1; b < loads.size(); ++b)
        if (loads[b] != loads[b - 1])
            loadingBlocks.push_back (processorTimes[b] / processorMedian);

    state.counters["median_block_us"] = 1.0e6 * processorMedian;
    state.counters["baseline_median_block_us"] = 1.0e6 * arithmeticMedian;
    state.counters["worst_over_median"] = processorRatio;
    state.counters["baseline_worst_over_median"] = arithmeticRatio;
    state.counters["against_baseline"] = processorRatio / arithmeticRatio;
    // Beside the single worst block, which one preemption of the machine's decides: the block
    // that only one in a thousand exceeds, for both.
    state.counters["p999_over_median"] = percentile (processorTimes, 0.999) / processorMedian;
    // The worst of the 81 loading blocks is their 99th percentile or so: if taking up a
    // response adds nothing, it stands near the 99th percentile of all blocks.
    state.counters["p99_over_median"] = percentile (processorTimes, 0.99) / processorMedian;
    state.counters["baseline_p999_over_median"] = percentile (arithmeticTimes, 0.999) / arithmeticMedian;
    // What the kernel did to the audio thread over the 20 s: page faults, and the times it took
    // the processor away although the thread could have run on (a long block without either
    // was slowed below the guest, e.g. the host running another machine on that core).
    state.counters["audio_thread_page_faults"] = (double) usage.pageFaults;
    state.counters["audio_thread_preemptions"] = (double) usage.preemptions;
    state.counters["responses_loaded"] = (double) loadingBlocks.size();
    if (! loadingBlocks.empty())
    {
        state.counters["loading_block_over_median"] = median (loadingBlocks);
        state.counters["worst_loading_block_over_median"] = *std::max_element (loadingBlocks.begin(), loadingBlocks.end());
    }
}
BENCHMARK (Goal_EvenBlocksWithTheMessageThreadRunning)->Iterations (1)->Unit (benchmark::kMillisecond);

// The cost a MicPos change adds to the processor's own blocks, apart from what the machine
// does to the thread: 128-frame blocks back to back on an audio thread (caches warm, no sleep),
// MicPos moved from inside the block, the next move only once the convolution has taken up
// the previous response and finished its crossfade. Each loading block and each crossfade
// block is set against the median of the 32 ordinary blocks before its move; the figures are
// the median and the 90th percentile over 200 moves, the worst loading block kept beside them.
void Goal_MicPosChangeBackToBack (benchmark::State& state)
{
    constexpr int moves = 200, quietBlocks = 32;
    constexpr int crossfadeBlocks = (int) (0.05 * SettledProcessor::rate) / SettledProcessor::blockSize + 1;

    SettledProcessor settled;
    juce::Random random (17);
    std::vector<double> loading, crossfade;

    for (auto _ : state)
    {
        runBesideTheMessageLoop ([&]
        {
            std::vector<double> quiet ((size_t) quietBlocks);

            for (int move = 0; move < moves; ++move)
            {
                for (auto& t : quiet)
                    t = settled.timeBlock (random);
                const auto typical = median (quiet);

                const auto loadsBefore = settled.micSection().getNumLoads();
                settled.micPosition().setValueNotifyingHost (0.5f + 0.45f * std::sin (0.7f * (float) move));
                auto t = settled.timeBlock (random);

                for (int b = 0; settled.micSection().getNumLoads() == loadsBefore && b < 100000; ++b)
                    t = settled.timeBlock (random);
                loading.push_back (t / typical);

                // The response is built on the loader thread; its crossfade starts some blocks
                // later and runs both engines for 50 ms. It shows as the dearest run of that
                // many blocks, whose mean stands apart from a lone spike of the machine's.
                std::vector<double> after ((size_t) (40 * crossfadeBlocks));
                for (auto& a : after)
                    a = settled.timeBlock (random);

                double window = std::accumulate (after.begin(), after.begin() + crossfadeBlocks, 0.0), dearest = window;
                for (size_t b = crossfadeBlocks; b < after.size(); ++b)
                {
                    window += after[b] - after[b - crossfadeBlocks];
                    dearest = std::max (dearest, window);
                }
                crossfade.push_back (dearest / crossfadeBlocks / typical);
            }
        });
    }

    state.counters["loading_block_over_median"] = median (loading);
    state.counters["loading_block_over_median_p90"] = percentile (loading, 0.9);
    state.counters["loading_block_over_median_worst"] = loading.empty() ? 0.0 : *std::max_element (loading.begin(), loading.end());
    state.counters["crossfade_block_over_median"] = median (crossfade);
    state.counters["crossfade_block_over_median_p90"] = percentile (crossfade, 0.9);
}
BENCHMARK (Goal_MicPosChangeBackToBack)->Iterations (1)->Unit (benchmark::kMillisecond);
}

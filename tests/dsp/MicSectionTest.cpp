#include <gtest/gtest.h>

#include "dsp/ImpulseResponseWavs.h"
#include "engine/dsp/MicSection.h"
#include "support/AllocationCounter.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <string>
#include <thread>

// JUCE's own single-step message dispatch (no modal loops on this platform).
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

using namespace ImpulseResponseWavs;

namespace
{
    constexpr int blockSize = 512;
    constexpr int guitar = 2;
    constexpr int mic = 1;

    void pumpMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    enum Family { pkMid, pkSide, pzMid, pzSide };

    int seedOf (Family family, int row, int column)    { return (int) family * 9 + row * 3 + column + 1; }

    // A section whose grids for one guitar and microphone hold distinct responses in every
    // family and cell; all other grids are empty (unit impulses).
    struct LoadedSection
    {
        LoadedSection()
        {
            wavs.reserve (36);
            MicSection::GridFamily* families[] { &section.pkMidGrids, &section.pkSideGrids,
                                                 &section.pzMidGrids, &section.pzSideGrids };

            for (int f = 0; f < 4; ++f)
                for (int row = 0; row < 3; ++row)
                    for (int column = 0; column < 3; ++column)
                    {
                        auto& wav = wavs.emplace_back (makeWav (responseSteps (seedOf ((Family) f, row, column))));
                        (*families[f])[guitar][mic].setCell (row, column, wav.getData(), (int) wav.getSize());
                    }

            for (auto* family : families)
                for (auto& grids : *family)
                    for (auto& grid : grids)
                        grid.decodeIrGrid();
        }

        void select (int pickup, float x, float y)
        {
            section.guitarIndex.set (guitar);
            section.micIndex.set (mic);
            section.pickupMode.set (pickup);
            section.micPosition.set (x);
            section.micDistance.set (y);
            section.updateImpulseResponse();
        }

        void prepare (double rate, int channels = 2, int maximumBlockSize = blockSize)
        {
            section.prepare ({ rate, (juce::uint32) maximumBlockSize, (juce::uint32) channels });
        }

        void processSilence (int numSamples, int channels = 2)
        {
            juce::AudioBuffer<float> buffer (channels, blockSize);
            for (int done = 0; done < numSamples; done += blockSize)
            {
                buffer.clear();
                juce::dsp::AudioBlock<float> block (buffer);
                section.process (juce::dsp::ProcessContextReplacing<float> (block));
            }
        }

        // Runs blocks until the convolution plays a response of the given length (its loader
        // works in the background), then lets its crossfade finish.
        bool waitUntilPlaying (int expectedLength)
        {
            for (int attempt = 0; attempt < 10000; ++attempt)
            {
                processSilence (blockSize);
                if (section.getCurrentIrLength() == expectedLength)
                {
                    processSilence (8192);
                    return true;
                }
                juce::Thread::sleep (1);
            }
            return false;
        }

        // What an impulse at sample 0 of every channel turns into, per channel.
        std::vector<std::vector<float>> captureImpulse (int channels, int length)
        {
            std::vector<std::vector<float>> result ((size_t) channels);
            juce::AudioBuffer<float> buffer (channels, blockSize);

            for (int done = 0; done < length; done += blockSize)
            {
                buffer.clear();
                if (done == 0)
                    for (int c = 0; c < channels; ++c)
                        buffer.setSample (c, 0, 1.0f);

                juce::dsp::AudioBlock<float> block (buffer);
                section.process (juce::dsp::ProcessContextReplacing<float> (block));

                for (int c = 0; c < channels; ++c)
                    result[(size_t) c].insert (result[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
            }

            for (auto& channel : result)
                channel.resize ((size_t) length);
            return result;
        }

        MicSection section { measuredRate };
        std::vector<juce::MemoryBlock> wavs;
    };

    // The bilinear blend of the measured cells, computed from the test's own data.
    std::vector<float> expectedResponse (Family family, float x, float y)
    {
        const auto px = 2.0 * juce::jlimit (0.0f, 1.0f, x), py = 2.0 * juce::jlimit (0.0f, 1.0f, y);
        const auto i = juce::jmin (1, (int) px), j = juce::jmin (1, (int) py);
        const auto fx = px - i, fy = py - j;

        std::vector<double> sum (fullLength, 0.0);
        const auto add = [&] (int row, int column, double weight)
        {
            const auto cell = toFloats (responseSteps (seedOf (family, row, column)));
            for (size_t k = 0; k < sum.size(); ++k)
                sum[k] += weight * cell[k];
        };

        add (i, j, (1 - fx) * (1 - fy));
        add (i + 1, j, fx * (1 - fy));
        add (i, j + 1, (1 - fx) * fy);
        add (i + 1, j + 1, fx * fy);
        return { sum.begin(), sum.end() };
    }

    float peakOf (const std::vector<float>& v)
    {
        float peak = 0.0f;
        for (auto s : v)
            peak = juce::jmax (peak, std::abs (s));
        return peak;
    }

    void expectSameResponse (const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
    {
        ASSERT_EQ (actual.size(), expected.size()) << what;
        const auto tolerance = 1.0e-4f * peakOf (expected);
        size_t worst = 0;
        for (size_t k = 0; k < actual.size(); ++k)
            if (std::abs (actual[k] - expected[k]) > std::abs (actual[worst] - expected[worst]))
                worst = k;
        EXPECT_NEAR (actual[worst], expected[worst], tolerance) << what << ", worst at sample " << worst;
    }

    // The stereo section now plays the blend at (x, y) of the given MID and SIDE families.
    void expectPlays (LoadedSection& s, Family mid, Family side, float x, float y, const std::string& note = {})
    {
        const auto out = s.captureImpulse (2, fullLength);
        expectSameResponse (out[0], expectedResponse (mid, x, y), ("MID" + note).c_str());
        expectSameResponse (out[1], expectedResponse (side, x, y), ("SIDE" + note).c_str());
    }
}

TEST (MicSection, RebuildBeforePrepareIsDroppedAndMadeGoodLater)
{
    LoadedSection s;
    s.select (1, 0.3f, 0.8f);
    pumpMessages();
    EXPECT_EQ (s.section.getNumRebuilds(), 0);

    s.prepare (44100.0);
    s.processSilence (blockSize);
    EXPECT_EQ (s.section.getNumLoads(), 0);

    s.select (1, 0.3f, 0.8f);
    pumpMessages();
    EXPECT_EQ (s.section.getNumRebuilds(), 1);
    s.processSilence (blockSize);
    EXPECT_EQ (s.section.getNumLoads(), 1);
}

TEST (MicSection, SeveralChangesCoalesceIntoOneRebuildOfTheLatestSelection)
{
    LoadedSection s;
    s.prepare (44100.0);

    s.select (0, 0.1f, 0.1f);
    s.select (1, 0.9f, 0.2f);
    s.select (0, 0.5f, 0.5f);
    s.select (1, 0.3f, 0.8f);
    pumpMessages();
    EXPECT_EQ (s.section.getNumRebuilds(), 1);

    ASSERT_TRUE (s.waitUntilPlaying (fullLength));
    EXPECT_EQ (s.section.getNumLoads(), 1);

    expectPlays (s, pzMid, pzSide, 0.3f, 0.8f);
}

TEST (MicSection, OnlyTheNewestWaitingResponseIsLoaded)
{
    LoadedSection s;
    s.prepare (44100.0);

    s.select (0, 0.0f, 0.0f);
    pumpMessages();
    s.select (0, 1.0f, 1.0f);
    pumpMessages();
    ASSERT_EQ (s.section.getNumRebuilds(), 2);

    ASSERT_TRUE (s.waitUntilPlaying (fullLength));
    EXPECT_EQ (s.section.getNumLoads(), 1);

    expectPlays (s, pkMid, pkSide, 1.0f, 1.0f);
}

TEST (MicSection, HeldLockNeverBlocksTheAudioThreadWhichKeepsTheOldResponse)
{
    LoadedSection s;
    s.prepare (44100.0);
    s.select (0, 0.0f, 0.0f);
    pumpMessages();
    ASSERT_TRUE (s.waitUntilPlaying (fullLength));
    ASSERT_EQ (s.section.getNumLoads(), 1);

    s.select (1, 1.0f, 1.0f);
    pumpMessages();

    {
        // The spin lock is not reentrant, so a held lock makes this very thread's tryEnter fail:
        // if process waited, this test would hang instead of returning.
        const juce::SpinLock::ScopedLockType hold (s.section.getPendingLock());
        s.processSilence (20 * blockSize);
        EXPECT_EQ (s.section.getNumLoads(), 1);

        expectPlays (s, pkMid, pkSide, 0.0f, 0.0f, " kept");
    }

    s.processSilence (blockSize);
    EXPECT_EQ (s.section.getNumLoads(), 2);
}

TEST (MicSection, MonoBlockHearsMidOnly)
{
    LoadedSection s;
    s.prepare (44100.0);
    s.select (1, 0.7f, 0.4f);
    pumpMessages();
    ASSERT_TRUE (s.waitUntilPlaying (fullLength));

    const auto out = s.captureImpulse (1, fullLength);
    expectSameResponse (out[0], expectedResponse (pzMid, 0.7f, 0.4f), "mono");
}

class MicSectionPickup : public ::testing::TestWithParam<int> {};

TEST_P (MicSectionPickup, ImpulseReturnsTheInterpolatedMidAndSideResponses)
{
    const auto pickup = GetParam();
    LoadedSection s;
    s.prepare (44100.0);
    s.select (pickup, 0.3f, 0.8f);
    pumpMessages();
    ASSERT_TRUE (s.waitUntilPlaying (fullLength));

    expectPlays (s, pickup == 0 ? pkMid : pzMid, pickup == 0 ? pkSide : pzSide, 0.3f, 0.8f);
}

INSTANTIATE_TEST_SUITE_P (MagneticAndPiezo, MicSectionPickup, ::testing::Values (0, 1));

TEST (MicSection, At48kHzTheResponseIsTheResampledOneAtTheSameLevel)
{
    LoadedSection s;
    s.prepare (48000.0);
    s.select (1, 0.3f, 0.8f);
    pumpMessages();

    // The convolution resamples 4096 samples at 44.1 kHz to round(4096 * 48000 / 44100).
    const auto resampledLength = 4458;
    ASSERT_TRUE (s.waitUntilPlaying (resampledLength));
    const auto out = s.captureImpulse (2, resampledLength);

    const auto ratio = 44100.0 / 48000.0;
    const Family families[] { pzMid, pzSide };

    for (int c = 0; c < 2; ++c)
    {
        // The response read at the 44.1 kHz positions of the 48 kHz samples, with the level
        // scaled so that it keeps its loudness at the higher rate.
        const auto ir = expectedResponse (families[c], 0.3f, 0.8f);
        std::vector<float> expected ((size_t) resampledLength);
        for (size_t n = 0; n < expected.size(); ++n)
        {
            const auto pos = n * ratio;
            const auto k = (size_t) pos;
            const auto a = ir[k], b = k + 1 < ir.size() ? ir[k + 1] : 0.0f;
            expected[n] = (float) (ratio * (a + (b - a) * (pos - k)));
        }

        double energyOut = 0, energyExpected = 0, maxError = 0;
        for (size_t n = 0; n < expected.size(); ++n)
        {
            energyOut += out[(size_t) c][n] * out[(size_t) c][n];
            energyExpected += expected[n] * expected[n];
            maxError = juce::jmax (maxError, (double) std::abs (out[(size_t) c][n] - expected[n]));
        }

        EXPECT_NEAR (energyOut / energyExpected, 1.0, 0.02) << "channel " << c;
        EXPECT_LT (maxError, 0.03 * peakOf (expected)) << "channel " << c;
    }
}

TEST (MicSection, ProcessMakesNoAllocationThroughNewWhileLoadingAResponse)
{
    LoadedSection s;
    s.prepare (44100.0);
    s.select (1, 0.3f, 0.8f);
    pumpMessages();

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::dsp::AudioBlock<float> block (buffer);

    // The response copy handed to the convolution is its only allocation, made with malloc
    // by the buffer class; nothing else may allocate while blocks run and the engine swaps.
    ScopedAllocationCounter counter;
    for (int i = 0; i < 400 && s.section.getCurrentIrLength() != fullLength; ++i)
    {
        buffer.clear();
        s.section.process (juce::dsp::ProcessContextReplacing<float> (block));
        juce::Thread::sleep (1);
    }
    for (int i = 0; i < 20; ++i)
        s.section.process (juce::dsp::ProcessContextReplacing<float> (block));
    const auto allocations = counter.count();

    EXPECT_EQ (s.section.getNumLoads(), 1);
    EXPECT_EQ (s.section.getCurrentIrLength(), fullLength);
    EXPECT_EQ (allocations, 0u);
}

TEST (MicSection, SelectionChangedFromOtherThreadsWhileAudioRuns)
{
    LoadedSection s;
    s.prepare (44100.0);

    std::atomic<bool> writerDone { false }, stopAudio { false };

    std::thread writer ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            s.select (i % 2, (float) (i % 7) / 6.0f, (float) (i % 5) / 4.0f);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
        writerDone = true;
    });

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::dsp::AudioBlock<float> block (buffer);
        while (! stopAudio)
        {
            buffer.clear();
            s.section.process (juce::dsp::ProcessContextReplacing<float> (block));
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    });

    while (! writerDone)
    {
        pumpMessages();
        juce::Thread::sleep (1);
    }
    writer.join();
    pumpMessages();
    juce::Thread::sleep (20);
    stopAudio = true;
    audio.join();

    EXPECT_GE (s.section.getNumRebuilds(), 1);
    EXPECT_LE (s.section.getNumRebuilds(), 200);
    EXPECT_GE (s.section.getNumLoads(), 1);
    EXPECT_LE (s.section.getNumLoads(), s.section.getNumRebuilds());
}

// A Linux VST3 host moves the message thread to its own UI thread when it attaches its run loop
// to the editor (and the plug-in takes it back when the host lets go). A request is posted only
// from the thread that is the message thread at that moment; any other thread, the one that
// used to be it included, only raises the flag.
TEST (MicSection, RequestsFollowTheMessageThreadWhenItMoves)
{
    LoadedSection s;
    s.prepare (44100.0);
    pumpMessages();
    ASSERT_FALSE (s.section.isUpdatePending());

    std::promise<void> moved, askedFromTheOldThread;
    bool postedFromTheNewThread = false;

    std::thread hostUiThread ([&]
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        moved.set_value();
        askedFromTheOldThread.get_future().wait();

        s.select (1, 0.3f, 0.8f);
        postedFromTheNewThread = s.section.isUpdatePending();
    });

    moved.get_future().wait();
    s.select (0, 0.5f, 0.5f);
    const auto postedFromTheOldThread = s.section.isUpdatePending();
    s.section.cancelPendingUpdate();   // so the next answer is the new thread's own
    askedFromTheOldThread.set_value();
    hostUiThread.join();

    // The message loop comes back here, and with it the rebuild of the latest selection.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    EXPECT_FALSE (postedFromTheOldThread) << "a thread that is no longer the message thread posted a message";
    EXPECT_TRUE (postedFromTheNewThread) << "the message thread only raised the flag";

    for (int i = 0; i < 50 && s.section.getNumRebuilds() == 0; ++i)
    {
        pumpMessages();
        juce::Thread::sleep (5);
    }

    EXPECT_GE (s.section.getNumRebuilds(), 1);
    ASSERT_TRUE (s.waitUntilPlaying (fullLength));
    expectPlays (s, pzMid, pzSide, 0.3f, 0.8f);
}

TEST (MicSection, ChannelsBeyondTheStereoPairPassUntouched)
{
    LoadedSection s;
    s.prepare (44100.0);
    s.select (1, 0.3f, 0.8f);
    pumpMessages();

    // Through the load and the whole crossfade, where the convolution's own mixer only has
    // room for two channels.
    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::dsp::AudioBlock<float> block (buffer);
    for (int i = 0; i < 400; ++i)
    {
        for (int c = 0; c < 3; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, blockSize);

        s.section.process (juce::dsp::ProcessContextReplacing<float> (block));

        ASSERT_EQ (juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (2), blockSize),
                   juce::Range<float> (0.25f, 0.25f));
        if (s.section.getCurrentIrLength() == fullLength && i > 20)
            break;
        juce::Thread::sleep (1);
    }
    EXPECT_EQ (s.section.getCurrentIrLength(), fullLength);
}

namespace
{
    struct PreparedSizeCase
    {
        int prepared, processed, reference;   // reference: a section prepared for exactly the processed size
    };
}

class MicSectionPreparedSize : public ::testing::TestWithParam<PreparedSizeCase>
{
};

TEST_P (MicSectionPreparedSize, OutputDoesNotDependOnThePreparedMaximum)
{
    // Hosts prepare a large maximum and then send small blocks; the sound must be the same as
    // with a section prepared for exactly those blocks.
    const auto c = GetParam();
    LoadedSection large, exact;
    large.prepare (48000.0, 2, c.prepared);
    exact.prepare (48000.0, 2, c.reference);

    for (auto* s : { &large, &exact })
        s->select (1, 0.3f, 0.8f);
    pumpMessages();

    // The response resampled from the measured rate to 48 kHz.
    const auto playingLength = (int) (MicSection::irLength * 48000.0 / measuredRate);
    for (auto* s : { &large, &exact })
        ASSERT_TRUE (s->waitUntilPlaying (playingLength)) << s->section.getCurrentIrLength();

    juce::AudioBuffer<float> a (2, c.processed), b (2, c.processed);
    juce::Random random (17);
    float worst = 0.0f, peak = 0.0f;

    for (int done = 0; done < 24000; done += c.processed)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.processed; ++i)
                a.setSample (ch, i, random.nextFloat() - 0.5f);
        b.makeCopyOf (a, true);

        juce::dsp::AudioBlock<float> blockA (a), blockB (b);
        large.section.process (juce::dsp::ProcessContextReplacing<float> (blockA));
        exact.section.process (juce::dsp::ProcessContextReplacing<float> (blockB));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.processed; ++i)
            {
                worst = juce::jmax (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
                peak = juce::jmax (peak, std::abs (b.getSample (ch, i)));
            }
    }

    ASSERT_GT (peak, 0.01f);
    EXPECT_LT (worst, 1.0e-5f * peak) << "prepared " << c.prepared << ", processed " << c.processed;
}

INSTANTIATE_TEST_SUITE_P (HostBlocks, MicSectionPreparedSize,
                          ::testing::Values (PreparedSizeCase { 8192, 32, 32 },
                                             PreparedSizeCase { 8192, 64, 64 },
                                             PreparedSizeCase { 4096, 512, 512 },
                                             PreparedSizeCase { 64, 64, 8192 }),
                          [] (const ::testing::TestParamInfo<PreparedSizeCase>& info)
                          {
                              return "Prepared" + std::to_string (info.param.prepared) + "Processed" + std::to_string (info.param.processed);
                          });

namespace
{
    struct Selection { int pickup; float x, y; };

    struct OfflineRender
    {
        juce::AudioBuffer<float> output;
        std::size_t allocationsWhileProcessing = 0;   // in process alone: taking up may allocate
    };

    // Plays the input offline, block by block as a host renders, selecting each response from
    // its sample on (the first from the start).
    OfflineRender renderOffline (const juce::AudioBuffer<float>& input, double rate, int blockLength,
                                 std::initializer_list<std::pair<int, Selection>> selections)
    {
        LoadedSection s;
        s.prepare (rate, 2, blockLength);
        OfflineRender render { input };
        auto& output = render.output;
        const auto length = input.getNumSamples();

        for (int start = 0; start < length; start += blockLength)
        {
            for (const auto& [from, selection] : selections)
                if (from == start)
                    s.select (selection.pickup, selection.x, selection.y);

            s.section.takeUpResponseNow();
            juce::dsp::AudioBlock<float> block (output.getArrayOfWritePointers(), 2, (size_t) start,
                                                (size_t) juce::jmin (blockLength, length - start));
            ScopedAllocationCounter counter;
            s.section.process (juce::dsp::ProcessContextReplacing<float> (block));
            render.allocationsWhileProcessing += counter.count();
        }

        return render;
    }

    int crossfadeLength (double rate)   { return (int) std::floor (MicSection::crossfadeSeconds * rate); }
}

TEST (MicSection, AResponseTakenUpOfflineSoundsAsIfItHadAlwaysPlayed)
{
    // Offline a new response hears again the input that came before it, so once its fade is
    // over it sounds exactly as if it had always played. Blocks of the host's size, some of
    // them longer than the convolution's slices, at the measured rate and resampled.
    struct Case { double rate; int block; };
    const Case cases[] { { measuredRate, blockSize }, { 96000.0, 300 }, { 48000.0, 8192 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, blocks of " + juce::String (c.block));
        const auto switchAt = 4 * c.block, faded = switchAt + crossfadeLength (c.rate);
        const auto length = faded + (int) (c.rate / 10);

        juce::AudioBuffer<float> input (2, length);
        juce::Random random (3);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                input.setSample (ch, i, random.nextFloat() - 0.5f);

        // One render switches from another response to this one; the other plays it all along.
        const auto expected = renderOffline (input, c.rate, c.block, { { 0, { 1, 0.8f, 0.6f } } }).output;
        const auto actual = renderOffline (input, c.rate, c.block, { { 0, { 0, 0.1f, 0.2f } }, { switchAt, { 1, 0.8f, 0.6f } } }).output;
        float worst = 0.0f, peak = 0.0f;
        int worstAt = 0;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = faded; i < length; ++i)
            {
                peak = juce::jmax (peak, std::abs (expected.getSample (ch, i)));
                if (const auto error = std::abs (actual.getSample (ch, i) - expected.getSample (ch, i)); error > worst)
                {
                    worst = error;
                    worstAt = i - switchAt;
                }
            }

        EXPECT_LT (worst, 1.0e-5f * peak) << "worst " << worstAt << " samples after the fade, against a peak of " << peak;
    }
}

TEST (MicSection, AResponseChangedDuringAnOfflineRenderFadesInWithoutAClickTheSameEveryRun)
{
    // A response automated mid-render crossfades from the old one as in real time, instead of
    // jumping at a block boundary; one changed again during the fade waits for its end. A slow
    // tone makes a jump stand out against the signal's own sample-to-sample steps.
    struct Case { double rate; int block; };
    const Case cases[] { { measuredRate, blockSize }, { 96000.0, 300 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, blocks of " + juce::String (c.block));
        const auto fade = crossfadeLength (c.rate);
        const auto firstChange = 8 * c.block, secondChange = firstChange + c.block;
        const auto settled = firstChange + 2 * fade + 2 * c.block, length = settled + (int) (c.rate / 10);

        juce::AudioBuffer<float> input (2, length);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                input.setSample (ch, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * i / c.rate + ch));

        const Selection first { 0, 0.1f, 0.2f }, second { 1, 0.8f, 0.6f }, third { 1, 0.2f, 0.9f };
        const auto changing = { std::pair { 0, first }, std::pair { firstChange, second }, std::pair { secondChange, third } };
        const auto render = renderOffline (input, c.rate, c.block, changing);
        const auto& actual = render.output;
        const auto again = renderOffline (input, c.rate, c.block, changing).output;
        EXPECT_EQ (render.allocationsWhileProcessing, 0u);

        // The signal's own steps: each response played steadily, over the span of the changes.
        auto largestStep = [&] (const juce::AudioBuffer<float>& output)
        {
            float largest = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = firstChange - c.block; i < settled; ++i)
                    largest = juce::jmax (largest, std::abs (output.getSample (ch, i + 1) - output.getSample (ch, i)));
            return largest;
        };

        float ordinary = 0.0f;
        for (const auto& selection : { first, second, third })
            ordinary = juce::jmax (ordinary, largestStep (renderOffline (input, c.rate, c.block, { { 0, selection } }).output));

        ASSERT_GT (ordinary, 0.0f);
        EXPECT_LT (largestStep (actual), 1.1f * ordinary) << "ordinary steps up to " << ordinary;

        const auto expected = renderOffline (input, c.rate, c.block, { { 0, third } }).output;
        float worst = 0.0f, peak = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = settled; i < length; ++i)
            {
                peak = juce::jmax (peak, std::abs (expected.getSample (ch, i)));
                worst = juce::jmax (worst, std::abs (actual.getSample (ch, i) - expected.getSample (ch, i)));
            }

        ASSERT_GT (peak, 0.01f);
        EXPECT_LT (worst, 1.0e-5f * peak) << "against a peak of " << peak;

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (0, std::memcmp (actual.getReadPointer (ch), again.getReadPointer (ch), sizeof (float) * (size_t) length));
    }
}

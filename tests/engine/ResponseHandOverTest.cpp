// The hand-over of a new response to the convolution on the audio thread, when its background
// loader has fallen far behind: the response stays with the caller until a later offer, and
// nothing is freed where it is handed over. The real-time sanitizer tree runs this with the
// offer declared non-blocking.
#include <gtest/gtest.h>

#include "engine/processor/PluginProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64;
    constexpr int baseLength = 24000;   // long enough that the loader needs a while per engine

    // Stereo, with a length of its own, so the playing engine's size tells which one it is.
    juce::AudioBuffer<float> responseOfLength (int length)
    {
        juce::AudioBuffer<float> ir (2, length);
        ir.clear();
        ir.setSample (0, 0, 0.5f);
        ir.setSample (1, 1, 0.5f);
        return ir;
    }

    // What the microphone section does on the audio thread; true if the convolution took it.
    bool offer (juce::dsp::Convolution& convolution, juce::AudioBuffer<float>& ir) LUTORA_NONBLOCKING
    {
        convolution.loadImpulseResponse (std::move (ir), rate,
                                         juce::dsp::Convolution::Stereo::yes,
                                         juce::dsp::Convolution::Trim::no,
                                         juce::dsp::Convolution::Normalise::no);
        return ir.getNumChannels() == 0;
    }

    void processSilence (juce::dsp::Convolution& convolution, juce::AudioBuffer<float>& block) LUTORA_NONBLOCKING
    {
        block.clear();
        juce::dsp::AudioBlock<float> audio (block);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (audio));
    }
}

TEST (ResponseHandOver, AFullLoaderQueueLeavesTheResponseWithTheCallerAndALaterOfferIsTaken)
{
    juce::dsp::ConvolutionMessageQueue queue (2);   // room for a single waiting command
    juce::dsp::Convolution convolution (juce::dsp::Convolution::Latency { 0 }, queue);
    convolution.prepare ({ rate, (juce::uint32) blockSize, 2 });
    juce::AudioBuffer<float> block (2, blockSize);

    // Offered back to back, as blocks far faster than real time would: one comes back.
    constexpr int maxOffers = 200;
    std::vector<juce::AudioBuffer<float>> responses;
    for (int i = 0; i < maxOffers; ++i)
        responses.push_back (responseOfLength (baseLength + i));

    int refused = -1;
    const float* refusedData = nullptr;

    for (int i = 0; i < maxOffers && refused < 0; ++i)
    {
        const auto* data = responses[(size_t) i].getReadPointer (0);

        if (! offer (convolution, responses[(size_t) i]))
        {
            refused = i;
            refusedData = data;
        }
    }

    ASSERT_GE (refused, 0) << "every offer was taken: a waiting command was replaced and freed";

    auto& kept = responses[(size_t) refused];
    ASSERT_EQ (kept.getNumChannels(), 2);
    ASSERT_EQ (kept.getNumSamples(), baseLength + refused);
    EXPECT_EQ (kept.getReadPointer (0), refusedData) << "the caller's response was replaced";
    EXPECT_EQ (kept.getSample (0, 0), 0.5f);
    EXPECT_EQ (kept.getSample (1, 1), 0.5f);

    // As while a microphone keeps moving: every block offers the oldest response not yet
    // taken, the refused one first, so the loader's queue stays full while crossfades end.
    // Each is taken in turn, and the last one offered is the one that ends up playing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    int next = refused;
    const auto lastLength = baseLength + maxOffers - 1;

    while (std::chrono::steady_clock::now() < deadline
           && ! (next == maxOffers && convolution.getCurrentIRSize() == lastLength))
    {
        processSilence (convolution, block);

        if (next < maxOffers && offer (convolution, responses[(size_t) next]))
            ++next;

        if (next == maxOffers)
            juce::Thread::sleep (1);
    }

    EXPECT_EQ (next, maxOffers);
    EXPECT_EQ (convolution.getCurrentIRSize(), lastLength);
}

// A host that renders offline hears the response of the state it loads from the next block on,
// from whichever thread it calls: the message thread too, where the response cannot come from
// that thread's own message loop while the block waits for it.
#include "ChainFixture.h"

#include <thread>

using namespace ChainTest;

TEST (OfflineProcessing, TheBlockAfterAStateLoadPlaysTheLoadedResponse)
{
    // The state differs from what the host prepared with in the microphone alone: no stage
    // glides to a value of the state, and what the block plays shows the response.
    const auto prepared = with (neutral(), { { "Blend", 100.0f } });
    const auto loaded = with (prepared, { { "GtType", 3.0f }, { "MicType", 1.0f }, { "InputMode", 1.0f },
                                          { "MicPos", 0.3f }, { "MicDist", 0.6f } });

    // Silence while every stage settles after prepare; the state arrives at the start of a
    // block, with an impulse.
    const auto loadAt = 16 * maximumBlock;
    auto input = silence (2, loadAt + (int) (0.1 * sampleRate));
    input.setSample (0, loadAt, 1.0f);
    input.setSample (1, loadAt, 1.0f);

    // The steady state: the loaded settings in real time all along, once the response has
    // loaded and faded in.
    ChainRig reference (loaded);
    ASSERT_TRUE (reference.isReady());
    const auto expected = reference.run (input);

    juce::MemoryBlock state;
    reference.get().getStateInformation (state);

    struct Case
    {
        const char* what;
        bool onMessageThread;
    };

    const Case cases[] {
        { "state and blocks on the message thread", true },
        { "state and blocks on a host thread", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome home;
        LutoraAudioProcessor processor;

        for (const auto& setting : prepared)
        {
            auto* parameter = processor.valueTreeState.getParameter (setting.id);
            ASSERT_NE (parameter, nullptr) << setting.id;
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.plain));
        }

        processor.setNonRealtime (true);
        processor.setRateAndBufferSizeDetails (sampleRate, maximumBlock);
        processor.prepareToPlay (sampleRate, maximumBlock);

        juce::AudioBuffer<float> output (input);

        auto bounce = [&]
        {
            juce::MidiBuffer midi;

            for (int start = 0; start < output.getNumSamples(); start += maximumBlock)
            {
                if (start == loadAt)
                    processor.setStateInformation (state.getData(), (int) state.getSize());

                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start,
                                                juce::jmin (maximumBlock, output.getNumSamples() - start));
                processor.processBlock (block, midi);
            }
        };

        if (c.onMessageThread)
            bounce();
        else
            std::thread (bounce).join();

        float worst = 0.0f;
        int worstAt = 0;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = loadAt; i < output.getNumSamples(); ++i)
                if (const auto error = std::abs (output.getSample (channel, i) - expected.getSample (channel, i)); error > worst)
                {
                    worst = error;
                    worstAt = i - loadAt;
                }

        EXPECT_LT (worst, 1.0e-6f) << "worst " << worstAt << " samples after the load, in a response peaking at "
                                   << expected.getMagnitude (loadAt, output.getNumSamples() - loadAt);
    }
}

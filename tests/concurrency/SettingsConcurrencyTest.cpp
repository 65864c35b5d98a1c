// The settings accessors from two threads at once, as a host does when a program selection
// arrives on its own thread while a MIDI dialog writes on the message thread. Meant to run
// under ThreadSanitizer; in any build every answer must be one the writer stored.
#include "engine/LutoraAudioProcessor.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (Concurrency, SettingsGettersAndSettersOnTwoThreads_AnswerOnlyStoredValues)
{
    constexpr int writes = 200;

    TemporaryHome home;
    LutoraAudioProcessor processor;

    std::atomic<bool> writing { true };
    std::atomic<int> badAnswers { 0 }, reads { 0 };

    std::thread reader ([&]
    {
        while (writing.load() || reads.load() == 0)
        {
            const auto channel = processor.getMidiChannel();
            const auto cc = processor.getMidiParameterCC ("Blend");
            const auto path = processor.getProgramChangePath (3);
            const auto id = processor.getParameterIdForCC (cc);

            const bool good = (channel == -1 || (channel >= 1 && channel <= 16))
                           && cc >= -1 && cc < 128
                           && (path.isEmpty() || (path.startsWith ("/p/") && path.endsWith (".xml")))
                           && processor.isMidiRemoteEnabled()
                           && processor.isProgramChangeEnabled (3)
                           && (id.isEmpty() || id == "Blend");   // the mapping may move between the two reads

            if (! good)
                ++badAnswers;

            ++reads;
        }
    });

    for (int i = 0; i < writes; ++i)
    {
        processor.setMidiChannel (1 + i % 16);
        processor.setMidiParameterCC ("Blend", i % 128);
        processor.setProgramChangePath (3, "/p/" + juce::String (i) + ".xml");
    }

    writing = false;
    reader.join();

    EXPECT_EQ (badAnswers.load(), 0);
    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (processor.getMidiChannel(), 1 + (writes - 1) % 16);
    EXPECT_EQ (processor.getMidiParameterCC ("Blend"), (writes - 1) % 128);
    EXPECT_EQ (processor.getProgramChangePath (3), "/p/" + juce::String (writes - 1) + ".xml");
}

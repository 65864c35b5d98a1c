#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test program runs with JUCE initialised on the main thread, which then counts as
// the message thread: timers, async updaters and change messages work as in a host.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

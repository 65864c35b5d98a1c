#pragma once

// What the whole-processor benchmarks share: a throw-away home for the settings file, the
// message loop, parameter setting by plain value, noise input and the settling run before any
// block is timed.
#include "engine/LutoraAudioProcessor.h"

#include <cstdlib>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace ProcessorBench
{
// The settings file and presets of the processors made here go to a throw-away folder.
class BenchHome
{
public:
    BenchHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lutora-bench-home", "", false))
    {
        folder.createDirectory();
        for (const auto* variable : { "CA_APPDATA_DIR", "CA_DOCUMENTS_DIR", "CA_PROGRAM_FILES_DIR" })
            ::setenv (variable, folder.getChildFile (variable).getFullPathName().toRawUTF8(), 1);
    }

    ~BenchHome()    { folder.deleteRecursively(); }

private:
    juce::File folder;
};

inline void pumpMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

inline void setPlain (LutoraAudioProcessor& processor, const char* id, float plain)
{
    if (auto* p = processor.valueTreeState.getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

inline void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, int numSamples)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
            data[i] = 0.5f * (random.nextFloat() * 2.0f - 1.0f);
    }
}

inline void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    fillNoise (buffer, random, buffer.getNumSamples());
}

inline void switchEverySectionOn (LutoraAudioProcessor& processor)
{
    for (const auto* id : { "ModPower", "DelayPower", "ReverbPower" })
        setPlain (processor, id, 1.0f);
    setPlain (processor, "Grit", 100.0f);
    setPlain (processor, "Comp", 100.0f);
}

// Until the first impulse response plays and every ramp (and the power fade) has ended: at
// least a second of audio, with the message loop and the convolution's loader running, then
// another second without them. A switched-off processor only fades out: once the fade has ended
// its chain no longer runs, so its microphone section may never take up a response.
inline void settle (LutoraAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize, double rate)
{
    juce::MidiBuffer midi;
    juce::Random random (5);
    auto& section = processor.getSignalChain().getMicSection();
    const auto settleBlocks = (int) rate / blockSize + 1;
    const auto switchedOn = processor.getParameterBool (CA::PluginProcessor::powerParameterID);
    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), blockSize);

    for (int b = 0; b < settleBlocks || (switchedOn && section.getCurrentIrLength() <= 1); ++b)
    {
        pumpMessages();
        fillNoise (block, random);
        processor.processBlock (block, midi);
        if (b % 16 == 0)
            juce::Thread::sleep (1);
    }

    for (int b = 0; b < settleBlocks; ++b)
    {
        fillNoise (block, random);
        processor.processBlock (block, midi);
    }
}
}

/*
 * Shared fixtures for the engine tests: a small CA::PluginProcessor whose chain logs what each
 * block looks like, a product processor that logs parameter notifications, a guard that sets the
 * plug-in wrapper type, and helpers that prepare a processor, set parameters by plain value, build
 * constant buffers, report a tempo and count change messages. A test usually builds a processor,
 * inside a ScopedWrapperType when the format matters. It then calls prepare before any block and
 * drives parameters with setPlain or parameter(). CountingProcessor's records are plain fields, so
 * a test reads them after processing returns.
 */
#pragma once

#include "engine/LutoraAudioProcessor.h"
#include "engine/processor/PluginProcessor.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <vector>

// Small processors and helpers shared by the engine tests.
namespace EngineTest
{
    // Input and output channel sets for a test processor. Both default to stereo, so a
    // default-constructed Buses gives a stereo-in, stereo-out layout.
    struct Buses
    {
        juce::AudioChannelSet in = juce::AudioChannelSet::stereo(), out = juce::AudioChannelSet::stereo();
    };

    // Builds a Buses from two sets, so a non-default layout can be passed to CountingProcessor in
    // one expression.
    inline Buses buses (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)   { return { in, out }; }

    // The base with a stand-in chain that multiplies the block by wetGain and counts its calls.
    // Nothing here allocates on the audio thread.
    class CountingProcessor : public CA::PluginProcessor
    {
    public:
        // Both buses are created enabled. The gain parameter is added before initProcessor and
        // resetToDefaults run, so it already exists when they do; withPower is passed straight to
        // initProcessor.
        explicit CountingProcessor (bool withPower = true, const Buses& layout = {})
            : CA::PluginProcessor (BusesProperties().withInput ("Input", layout.in, true).withOutput ("Output", layout.out, true))
        {
            // Gain runs 0 to 1 with a default of 0.5, under parameter ID "gain" with version hint
            // 0.
            addParameterWithListener (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 0 }, "Gain", 0.0f, 1.0f, 0.5f));
            initProcessor (withPower);
            resetToDefaults();
        }

        // Records the block length, the channel count and whether channels 0 and 1 arrived
        // identical for each of the first 64 calls. It then scales the block by wetGain, so
        // processed samples differ from ones passed through: with the default of 3, a block of 0.5
        // leaves as 1.5.
        void processAudio (juce::dsp::AudioBlock<float>& block, juce::MidiBuffer&) override
        {
            // After 64 calls the arrays stop filling but calls keeps counting, so no write goes
            // past the end of the arrays.
            if (calls < static_cast<int> (sliceLengths.size()))
            {
                sliceLengths[static_cast<size_t> (calls)] = static_cast<int> (block.getNumSamples());
                channelsSeen[static_cast<size_t> (calls)] = static_cast<int> (block.getNumChannels());
                // A block with fewer than two channels counts as equal. Otherwise every sample of
                // channel 0 is compared with the same sample of channel 1.
                channelsEqualOnEntry[static_cast<size_t> (calls)] = block.getNumChannels() < 2
                    || std::equal (block.getChannelPointer (0), block.getChannelPointer (0) + block.getNumSamples(), block.getChannelPointer (1));
            }

            ++calls;
            block.multiplyBy (wetGain);
        }

        const juce::String getName() const override                 { return "Counting"; }
        void releaseResources() override                            {}
        double getTailLengthSeconds() const override                { return 0.0; }
        bool acceptsMidi() const override                           { return false; }
        bool producesMidi() const override                          { return false; }
        juce::AudioProcessorEditor* createEditor() override         { return nullptr; }
        bool hasEditor() const override                             { return false; }
        juce::String getStateTypeName() const override              { return "Counting"; }

        // Loads lastProcessTicks, an atomic kept by the base class, so another thread can read it
        // while audio runs.
        juce::int64 lastTicks() const                               { return lastProcessTicks.load(); }

        // Factor applied to every block. The default of 3 makes processing easy to spot in the
        // output.
        float wetGain = 3.0f;
        // Counts every processAudio call, including those past the 64 recorded ones.
        int calls = 0;
        // Indexed by call number, starting at 0; entries past calls keep their zero.
        std::array<int, 64> sliceLengths {};
        std::array<int, 64> channelsSeen {};
        std::array<bool, 64> channelsEqualOnEntry {};
    };

    // The product with a record of every parameter notification it receives.
    class RecordingLutoraProcessor : public LutoraAudioProcessor
    {
    public:
        // Records the notification before forwarding it, so changes keeps every notification in
        // arrival order, duplicates included. The product then handles it as usual.
        void parameterChanged (const juce::String& parameterID, float newValue) override
        {
            changes.push_back ({ parameterID, newValue });
            LutoraAudioProcessor::parameterChanged (parameterID, newValue);
        }

        // Never cleared here; a test that needs a fresh record clears it itself.
        std::vector<std::pair<juce::String, float>> changes;
    };

    // Processors take the plug-in format when they are constructed, as the wrappers set it.
    class ScopedWrapperType
    {
    public:
        // Saves the global wrapper type and then sets both it and the type the next constructed
        // processor takes. Build the processor while this object is alive.
        explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type)
            : previous (juce::PluginHostType::jucePlugInClientCurrentWrapperType)
        {
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
            juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        }

        // Restores the saved global type, but sets the next-plugin type to wrapperType_Undefined
        // rather than to any earlier value.
        ~ScopedWrapperType()
        {
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        }

    private:
        juce::AudioProcessor::WrapperType previous;
    };

    // What a host does before playback: tell the rate and size, then prepare.
    inline void prepare (juce::AudioProcessor& processor, double sampleRate, int blockSize)
    {
        // The rate and size are set first, so the processor's own getters already report them
        // while prepareToPlay runs.
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // Scans every parameter for a ranged one with this ID, converts the plain value through that
    // parameter's range and sets it with host notification. An unknown ID changes nothing.
    inline void setPlain (juce::AudioProcessor& processor, const juce::String& parameterID, float plainValue)
    {
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->paramID == parameterID)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (plainValue));
    }

    // Looks the ID up through valueTreeState. A missing ID records a test failure that names the
    // ID.
    inline juce::RangedAudioParameter& parameter (CA::PluginProcessor& processor, const juce::String& parameterID)
    {
        auto* p = processor.valueTreeState.getParameter (parameterID);
        EXPECT_NE (p, nullptr) << parameterID;
        return *p;
    }

    // Every channel holds the same value in every sample, so a processor that mixes or swaps
    // channels leaves the buffer unchanged.
    inline juce::AudioBuffer<float> constantBuffer (int channels, int samples, float value)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, samples);
        return buffer;
    }

    // A host that reports a tempo, or nothing when bpm is 0; bpm may change while audio runs.
    struct TempoPlayHead : juce::AudioPlayHead
    {
        // Builds a fresh PositionInfo on each call and always returns one. A bpm of 0 or below
        // leaves the tempo unset, which mimics a host that reports no tempo.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            if (bpm > 0.0)
                info.setBpm (bpm);
            return info;
        }

        // Atomic because the test thread may change it while the audio thread calls getPosition.
        std::atomic<double> bpm { 0.0 };
    };

    // Counts change messages, delivered at once by dispatchPendingMessages.
    struct ChangeCounter : juce::ChangeListener
    {
        // Registers on construction and unregisters on destruction, so the broadcaster must
        // outlive the counter.
        explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b)  { broadcaster.addChangeListener (this); }
        ~ChangeCounter() override                                               { broadcaster.removeChangeListener (this); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override         { ++count; }

        // Dispatches pending messages synchronously on the calling thread, then returns the
        // running total. Several changes sent before one dispatch may arrive as a single callback.
        int delivered()
        {
            broadcaster.dispatchPendingMessages();
            return count;
        }

        juce::ChangeBroadcaster& broadcaster;
        int count = 0;
    };
}

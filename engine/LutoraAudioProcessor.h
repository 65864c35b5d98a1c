#pragma once

#include "engine/LutoraConstants.h"
#include "engine/LutoraParameterMapping.h"
#include "engine/LutoraSignalChain.h"
#include "engine/processor/PluginProcessor.h"

#include <atomic>

// The product's processor: one per plug-in instance. The processor base carries parameters,
// state, settings, programs and the power crossfade; this class adds the product's identity,
// its parameters and its signal chain.
class LutoraAudioProcessor : public CA::PluginProcessor,
                             public juce::AsyncUpdater
{
public:
    LutoraAudioProcessor();
    ~LutoraAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override                 { return "CA Lutora"; }
    double getTailLengthSeconds() const override                { return LutoraConstants::maxDelaySeconds; }
    bool acceptsMidi() const override                           { return false; }
    bool producesMidi() const override                          { return false; }
    bool hasEditor() const override                             { return true; }
    juce::AudioProcessorEditor* createEditor() override;   // defined beside the editor, in ui/
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void releaseResources() override                            {}
    juce::String getStateTypeName() const override              { return "Lutora"; }

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void reset() override;
    void processAudio (juce::dsp::AudioBlock<float>& block, juce::MidiBuffer& midiMessages) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void replaceState (const juce::ValueTree& newState) override;

    //==============================================================================
    // Tempo-synced times in seconds for an entry of the tempo tables, at the host's tempo
    // (the arithmetic lives with the tables).
    float modulationPeriodForNote (int index);
    float delayTimeForNote (int index);

    // Last tempo seen from the host; written by the audio thread and the note functions.
    std::atomic<double> hostBpm { LutoraConstants::defaultHostBpm };

    //==============================================================================
    LutoraSignalChain& getSignalChain() noexcept                { return chain; }

    // The embedded guitars and microphones: display names (the GtType and MicType choices)
    // and the resource name parts, in choice order.
    juce::StringArray guitarNames, guitarResourcePrefixes, micNames, micResourceNames;

protected:
    // Audio thread: takes the host's tempo; a change is followed up on the message thread.
    void followHostTempo();

private:
    void loadImpulseResponseTable();

    LutoraSignalChain chain;
    LutoraParameterMapping mapping { *this, hostBpm, chain };

    // Set by the audio thread, taken by the timer: posting a message from the audio thread
    // would lock and may allocate.
    std::atomic<bool> hostTempoChanged { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LutoraAudioProcessor)
};

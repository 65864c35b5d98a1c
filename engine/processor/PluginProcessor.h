#pragma once

#include "engine/processor/ExtensionValueTreeState.h"
#include "engine/processor/MessageThreadCheck.h"
#include "engine/processor/SettingsFile.h"
#include "engine/dsp/ControlHandoff.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

// The audio entry points. Built with the real-time sanitizer they are declared non-blocking,
// so that every allocation, lock or system call made inside them is reported.
#if defined (__has_feature)
 #if __has_feature (realtime_sanitizer)
  #include <sanitizer/rtsan_interface.h>
  #define LUTORA_NONBLOCKING [[clang::nonblocking]]
  #define LUTORA_REALTIME_SANITIZER 1
 #endif
#endif
#ifndef LUTORA_NONBLOCKING
 #define LUTORA_NONBLOCKING
#endif

namespace CA
{
// Work that a block waits for only when the host renders offline (isNonRealtime), where it may
// lock and allocate: the real-time sanitizer does not report it.
struct OfflineWork
{
   #ifdef LUTORA_REALTIME_SANITIZER
    __rtsan::ScopedDisabler realTimeChecksOff;
   #endif
};

// The maker's processor base. It owns what every product shares: the parameter tree with its
// undo manager, the extension state, the settings file with the MIDI mappings, the state
// operations with the A/B snapshot, programs and the MIDI handler, and the power switch that
// crossfades between the untouched input and the product's output. The product reaches the
// audio through processAudio.
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public ExtensionValueTreeState::Listener,
                        public juce::Timer,
                        public juce::ChangeBroadcaster
{
public:
    using ChannelConfiguration = std::array<std::int16_t, 2>;   // { inputs, outputs }

    static constexpr const char* stateVersion = "1.0.7";
    static constexpr const char* powerParameterID = "power";

    explicit PluginProcessor (const BusesProperties& buses);
    ~PluginProcessor() override;

    //==============================================================================
    // Framework operations
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) LUTORA_NONBLOCKING override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) LUTORA_NONBLOCKING override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void reset() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void numChannelsChanged() override;
    bool isBusesLayoutSupported (const BusesLayout&) const override    { return true; }

    //==============================================================================
    // The base's own virtual operations
    virtual juce::String getStateTypeName() const = 0;
    virtual juce::Array<ChannelConfiguration> getSupportedChannelConfigurations() const;
    virtual void processAudio (juce::dsp::AudioBlock<float>& block, juce::MidiBuffer& midiMessages);

    virtual void initDefaultState();
    virtual void replaceState (const juce::ValueTree& newState);
    virtual void loadStateFromXml (const juce::XmlElement* xml);
    virtual void resetToDefaults();
    virtual void swapWithSnapshot();
    virtual void storeSnapshot();

    virtual bool isHostProcessor() const                { return false; }
    // In-memory factory presets, programs 1..N; none in this product.
    const juce::OwnedArray<juce::XmlElement>& getFactoryPresets() const noexcept    { return factoryPresets; }
    virtual void prepareStateForSaving()                {}
    virtual void initProcessor (bool addPowerParameter);
    virtual juce::PropertiesFile::Options getSettingsFileOptions() const;
    virtual void handleMidiMessage (const juce::MidiMessage& message);

    //==============================================================================
    // Listener and timer callbacks
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void extensionParameterChanged (const juce::String&, const juce::var&) override {}
    void timerCallback() override;

    //==============================================================================
    // Parameters
    juce::RangedAudioParameter* addParameterWithListener (std::unique_ptr<juce::RangedAudioParameter> parameter);

    // By reference to the ID's characters: a literal builds no string, so the getters can run
    // where a host delivers automation, on the audio thread.

    bool getParameterBool (juce::StringRef parameterID) const;
    int getParameterChoiceIndex (juce::StringRef parameterID) const;
    float getParameterFloat (juce::StringRef parameterID) const;
    float getParameterNormalised (juce::StringRef parameterID) const;

    //==============================================================================
    // State
    std::unique_ptr<juce::XmlElement> createStateXml();
    void setVersionProperty (const juce::String& version);

    //==============================================================================
    // Settings file and MIDI mappings. Reads parse the document from the loaded file; every
    // setter loads the file again, changes one attribute and writes the whole document back at
    // once, so what another instance saved is kept. Accessors may be called from any thread:
    // each holds the settings lock, and a caller that keeps a returned file, document or element
    // across calls holds it too.
    const juce::CriticalSection& getSettingsLock() const noexcept     { return settingsLock; }
    juce::PropertiesFile* getSettingsFile();
    // A read-modify-write of one value: loads the file again, sets the value and saves the file
    // at once, all under the settings lock, so that what another instance saved is kept.
    void setSettingsValue (const juce::String& key, const juce::var& value);

    juce::XmlElement* getMidiCCXml();
    juce::XmlElement* getMidiPCXml();
    void saveMidiCCXml();
    void saveMidiPCXml();
    juce::XmlElement* getMidiParameterElement (const juce::String& parameterID);
    juce::XmlElement* getProgramChangeElement (int program);

    bool isMidiRemoteEnabled();
    int getMidiChannel();
    bool isMidiParameterEnabled (const juce::String& parameterID);
    bool isMidiParameterInverted (const juce::String& parameterID);
    bool isMidiParameterToggle (const juce::String& parameterID);
    int getMidiParameterCC (const juce::String& parameterID);
    juce::String getParameterIdForCC (int controllerNumber);
    bool isProgramChangeEnabled (int program);
    juce::String getProgramChangePath (int program);

    void setMidiRemoteEnabled (bool enabled);
    void setMidiChannel (int channel);
    void setMidiParameterEnabled (const juce::String& parameterID, bool enabled);
    void setMidiParameterInverted (const juce::String& parameterID, bool inverted);
    void setMidiParameterToggle (const juce::String& parameterID, bool toggle);
    void setMidiParameterCC (const juce::String& parameterID, int controllerNumber);
    void setProgramChangeEnabled (int program, bool enabled);
    void setProgramChangePath (int program, const juce::String& path);
    void setProgramChangeXml (int program, const juce::String& xmlText);

    //==============================================================================
    // MIDI learn hand-over: -2 idle, -1 armed, 0..127 the captured controller.
    std::atomic<int> midiLearnState { -2 };
    // True when no audio block arrived for more than 0.2 s.
    std::atomic<bool> audioStalled { false };
    // A program selection that arrived off the message thread, -1 for none. The timer applies
    // it on the message thread, because applying it may read a preset file.
    std::atomic<int> requestedProgram { -1 };
    MessageThreadCheck messageThread;

    // The A/B comparison as the preset bar left it: the sounding bank and the preset each bank
    // shows ("Default", a factory preset's name, a full path, or empty for none). Kept with the
    // processor so that it outlives the editor. Message thread only.
    struct CompareBanks
    {
        bool taken = false;   // a preset bar has set it up
        int sounding = 0;
        juce::String presetPath[2];
    };
    CompareBanks compareBanks;

protected:
    bool usesPowerParameter = true;
    std::atomic<juce::int64> lastProcessTicks { 0 };
    std::unique_ptr<juce::XmlElement> midiCCXml, midiPCXml, compareSnapshot;

public:
    juce::UndoManager undoManager;

protected:
    // Named when the processor is made, opened at its first use.
    juce::PropertiesFile::Options settingsOptions;
    std::unique_ptr<SettingsFile> settings;
    // Guards the settings object and both documents across a read-modify-write.
    juce::CriticalSection settingsLock;

public:
    juce::AudioProcessorValueTreeState valueTreeState;
    ExtensionValueTreeState extensionState;

protected:
    // Audio thread only; other threads set powerTarget, which each block takes over.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> powerRamp;
    AtomicTarget<float> powerTarget { 0.0f };
    juce::HeapBlock<char> dryStorage;
    juce::dsp::AudioBlock<float> dryBlock;
    int currentProgram = 0;
    juce::OwnedArray<juce::XmlElement> factoryPresets;
    double powerRampSeconds = 0.05;

private:
    std::unique_ptr<juce::XmlElement> readSettingsDocument (const char* key, const char* rootTag);
    void storeSettingsDocument (const char* key, const juce::XmlElement* document);
    template <typename Change>
    void changeSettings (Change&& change);
    std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file) const;
    void setParametersToDefaults();
    void useDefaultsForNonFiniteValues (juce::ValueTree state);
    bool isStateDocument (const juce::XmlElement& xml) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
}

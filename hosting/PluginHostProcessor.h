#pragma once

#include "engine/processor/PluginProcessor.h"
#include "hosting/WaitingSlotLoads.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace CA
{
// The framework's processor variant that hosts other plug-ins in numbered slots. Each slot's
// plug-in (its description and state) lives in the processor state as an extension property,
// so host state, presets, A/B and undo carry it. A derived processor sets numSlots before
// initProcessor, processes audio through the instances and decides when a pending instance
// replaces the running one.
//
// Only plug-ins of the scanned list (knownPlugins) made by the maker are ever loaded: a stored
// state names a plug-in, but the binary that runs is the one the user's scan found.
//
// Instances are made, and let go, on the message thread as module work (ModuleWorkQueue),
// inside the module-loading lock that every scan takes, but without ever waiting for it: while
// a scan holds it, a slot waits for the scan (isSlotWaitingForScan) and instances let go wait
// in the queue, outliving this processor if need be. A state saved while a slot's load waits
// holds that load (WaitingSlotLoads). A derived processor that replaces a running instance
// hands the old one to ModuleWorkQueue::letGo, never on the audio thread.
class PluginHostProcessor : public PluginProcessor,
                            public juce::AudioProcessorListener
{
public:
    static constexpr const char* requiredManufacturer = "Corvella Audio";
    static constexpr const char* wrongManufacturerMessage = "Wrong Manufacturer";
    static constexpr const char* busLayoutMessage = "Bus layout unsupported";
    static constexpr const char* notScannedMessage = "The plugin is not in the list of scanned plugins: ";
    static constexpr const char* noFormatMessage = "No compatible plug-in format exists for this plug-in";
    static constexpr const char* waitingForScanMessage = "Waiting for the plug-in scan to finish before loading ";

    explicit PluginHostProcessor (const BusesProperties& buses);
    ~PluginHostProcessor() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;
    bool canApplyBusesLayout (const BusesLayout& layout) const override;
    bool canApplyBusCountChange (bool isInput, bool isAdding, BusProperties& outProperties) override;

    void replaceState (const juce::ValueTree& newState) override;
    void resetToDefaults() override;
    void swapWithSnapshot() override;
    void storeSnapshot() override;
    bool isHostProcessor() const override               { return true; }
    void prepareStateForSaving() override;
    void initProcessor (bool addPowerParameter) override;

    //==============================================================================
    // Every hosted instance gets as many inputs as outputs, each like the host's output bus.
    virtual BusesLayout getHostBusesLayout() const;
    // Starts the checked creation of the plug-in a slot text names (see startSlotLoad).
    virtual void loadSlot (int slot, const juce::var& slotText);
    virtual void setSlotState (int slot, const juce::var& stateBase64);

    void extensionParameterChanged (const juce::String& parameterID, const juce::var& newValue) override;

    // Hosted instances' own changes need nothing here.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}

    // The result of an asynchronous creation: checks the maker and the layout, then prepares
    // the instance and leaves it pending in its slot. Message thread.
    void onHostedInstanceCreated (std::unique_ptr<juce::AudioPluginInstance> instance,
                                  const juce::String& error, int slot, const juce::String& stateBase64);

    //==============================================================================
    juce::AudioPluginInstance* getSlotInstance (int slot) const;
    juce::String getSlotStateBase64 (int slot) const;
    static juce::String getInstanceStateBase64 (juce::AudioPluginInstance* instance);
    static juce::String createPluginSlotText (const juce::String& descriptionText, const juce::String& stateBase64);
    juce::String createPluginSlotText (int slot) const;
    static int parseSlotIndex (const juce::String& propertyId, const juce::String& prefix);
    void setSlotStateFromString (int slot, const juce::String& stateBase64);

    int getNumSlots() const noexcept                    { return numSlots; }
    bool isSlotPending (int slot) const                 { return slotPending[slot]; }
    bool hasSlotFailed (int slot) const                 { return slotFailed[slot]; }
    // True while the slot's plug-in waits for a scan that holds the module-loading lock.
    bool isSlotWaitingForScan (int slot) const          { return slotWaiting[slot]; }
    juce::PluginDescription getSlotDescription (int slot) const { return slotDescriptions[slot]; }
    int getRunningInstanceCount() const noexcept        { return instances.size(); }

    juce::AudioPluginFormatManager formatManager;
    juce::KnownPluginList knownPlugins;
    int pluginSortMethod = juce::KnownPluginList::sortAlphabetically;

protected:
    // Parses a slot text, finds the plug-in in the scanned list and, when its maker is right,
    // starts the asynchronous creation; anything else marks the slot failed and says why.
    void startSlotLoad (int slot, const juce::String& slotText);
    void reportSlotFailure (int slot, const juce::String& message);
    // Closes every window that shows the instance, so its editor goes while the instance is
    // still alive; call it before an instance is replaced or deleted. True if one was open.
    bool letWindowsGoOf (juce::AudioPluginInstance& instance);

    bool savingSlots = false;
    int slotMarker = -1;
    int numSlots = 0;
    juce::Array<bool> slotPending;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> slotCrossfade { 1.0f };
    juce::OwnedArray<juce::AudioPluginInstance> instances;
    juce::OwnedArray<juce::AudioPluginInstance> pendingInstances;
    juce::Array<juce::PluginDescription> slotDescriptions;
    juce::Array<bool> slotFailed;
    juce::Array<bool> slotWaiting;
    juce::AudioBuffer<float> slotScratch;

private:
    // Message thread: makes the instance as module work, now or once a scan lets the lock go.
    void createSlotInstance (const juce::PluginDescription& description, double rate, int block,
                             int slot, const juce::String& stateBase64, int loadNumber);
    // Module work: makes the instance and hands it to onHostedInstanceCreated.
    void makeSlotInstance (const juce::PluginDescription& description, double rate, int block,
                           int slot, const juce::String& stateBase64, int loadNumber);
    bool hasRunningInstance() const;
    void writeWithoutUndo (const juce::String& propertyId, const juce::var& value);

    WaitingSlotLoads waitingLoads;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PluginHostProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHostProcessor)
};
}

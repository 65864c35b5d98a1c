#pragma once

#include "aax/common/AAX_PerCallingThread.h"
#include "aax/effect/AAX_CEffectParameters.h"
#include "plugin/aax/AaxHostConstants.h"
#include "plugin/aax/PluginMessageThread.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace AAXClasses
{
// The AAX data model of one plug-in instance. It owns the product's processor, created as the
// AAX wrapper type, mirrors every processor parameter (and a master bypass) as an AAX parameter,
// keeps the processor's state in a "juce" chunk beside the parameter chunk, and runs the
// processor from the process procedure. Host calls that touch the processor's objects run on
// the plug-in's message thread; the process procedure runs on the host's audio thread.
class JuceAAX_Processor : public AAX_CEffectParameters,
                          public juce::AudioPlayHead,
                          public juce::AudioProcessorListener
{
public:
    JuceAAX_Processor();
    ~JuceAAX_Processor() override;

    // The creation procedure registered for the effect-parameters kind.
    static IACFUnknown* Create();

    // The interface by which the plug-in's other objects reach this one through the host: no
    // other object answers it, so a host's own object is never taken for ours.
    static const acfIID IID_JuceProcessor;
    AAX_Result QueryInterfaceInternal (const acfIID& iid, void** out) override;
    // The processor behind an effect-parameters interface, or null when it is not ours.
    static JuceAAX_Processor* fromInterface (IACFUnknown* object);
    // The product's processor, made as the AAX wrapper type; on the message thread.
    static std::unique_ptr<juce::AudioProcessor> createProductProcessor();
    // The process procedure registered with every component.
    static void processContexts (void* const* contextsBegin, const void* contextsEnd);

    juce::AudioProcessor& getPluginInstance() const noexcept     { return *pluginInstance; }

    // The AAX identifier of a processor parameter index, or null.
    const char* aaxParameterIdForIndex (int index) const noexcept;
    int processorIndexForAaxId (const char* id) const noexcept;

    //==============================================================================
    AAX_Result ReleaseHostObjects() override;
    AAX_Result InitEffect() override;

    AAX_Result CountParameterSteps (const char* id, int32_t* steps) const override;
    AAX_Result GetParameterLabel (const char* id, AAX_IString* name) const override;
    AAX_Result GetParameterLabelOfLength (const char* id, AAX_IString* name, int32_t length) const override;
    AAX_Result GetParameterDefault (const char* id, double* value) const override;
    AAX_Result ParseParameterText (const char* id, double* value, const AAX_IString* text) const override;
    AAX_Result FormatParameterValue (const char* id, double value, AAX_IString* text, int32_t length) const override;
    AAX_Result GetParameterValue (const char* id, double* value) const override;
    AAX_Result SetParameterValue (const char* id, double value) override;
    AAX_Result HostSetParameterValue (const char* id, double value) override;

    AAX_Result FillFieldData (AAX_CFieldIndex field, void* data, uint32_t byteSize) const override;

    AAX_Result CountChunks (int32_t* count) const override;
    AAX_Result GetChunkIdAt (int32_t index, AAX_CTypeID* chunkId) const override;
    AAX_Result GetChunkByteSize (AAX_CTypeID chunkId, int32_t* size) override;
    AAX_Result WriteChunk (AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) override;
    AAX_Result SetChunk (AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) override;
    AAX_Result CountChanges (int32_t* changes) const override;

    //==============================================================================
    juce::Optional<PositionInfo> getPosition() const override;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

private:
    // False when the block was not processed; the caller then clears the host's outputs.
    bool process (const float* const* inputs, float* const* outputs, int frames, bool bypass);
    void clearHostOutputs (float* const* outputs, int frames) const noexcept;
    AAX_Result preparePlugin();
    void prepareProcessor (double rate, int blockSize);
    void addAudioProcessorParameters();
    void setProcessorParameter (const char* id, double value);
    void setProcessorParameter (juce::AudioProcessorParameter& parameter, double value);
    int indexForAaxId (const char* id) const noexcept;
    juce::AudioProcessorParameter* parameterForId (const char* id) const noexcept;

    // Declared first so that it outlives everything below, the message thread included.
    juce::ScopedJuceInitialiser_GUI libraryInitialiser;
    juce::SharedResourcePointer<PluginMessageThread> messageThread;

    std::unique_ptr<juce::AudioProcessor> pluginInstance;
    std::unique_ptr<juce::AudioParameterBool> ownedBypassParameter;
    juce::Array<juce::AudioProcessorParameter*> juceParameters;   // in AAX order, bypass last
    juce::StringArray aaxParameterIds;

    // The state block between a host's size request and its write, per calling thread: the
    // host gives the record as many data bytes as that thread's size request answered.
    struct ChunkBlock
    {
        juce::MemoryBlock data;
        bool isValid = false;
    };
    AAX_PerCallingThread<ChunkBlock> stateChunks;
    juce::ThreadLocalValue<bool> inParameterChangedCallback;

    juce::MidiBuffer midiBuffer;
    juce::HeapBlock<float*> channelPointers;
    int channelPointerCount = 0;
    double sampleRate = 0.0;
    int lastBufferSize = AaxHostConstants::maxHostBlockFrames;
    int maxBufferSize = AaxHostConstants::maxHostBlockFrames;
    bool isPrepared = false;
    // The host's current stem formats' channel counts: the lengths of its buffer lists.
    std::atomic<int> hostInputChannels { 0 }, hostOutputChannels { 0 };
    std::atomic<int32_t> stateChangeCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceAAX_Processor)
};
} // namespace AAXClasses

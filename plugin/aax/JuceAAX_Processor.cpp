/*
 * Adapts the product's juce::AudioProcessor to the AAX effect-parameters interface. The object
 * creates and destroys the processor on the plug-in's message thread and mirrors its parameters
 * into the library's registry under AAX ids, adding a master bypass when the product has none. It
 * prepares the processor for the stem formats the host reports. Audio reaches it through
 * processContexts, which finds each instance from the pointer that FillFieldData wrote into the
 * context. The two lists juceParameters and aaxParameterIds share one index throughout. The state
 * block travels as an extra chunk whose size must be asked for before it is written.
 */
#include "plugin/aax/JuceAAX_Processor.h"

#include "aax/effect/AAX_CLinearTaperDelegate.h"
#include "aax/effect/AAX_CNumberDisplayDelegate.h"
#include "aax/effect/AAX_CParameter.h"
#include "aax/common/AAX_Errors.h"
#include "aax/effect/AAX_SPlugInChunk.h"
#include "plugin/aax/AaxChannelLayouts.h"

#include <cmath>
#include <cstring>

// Defined in the plug-in entry file; each call returns a new processor that the caller owns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace AAXClasses
{
namespace
{
    // The library's master bypass id. It is used for the bypass entry whether that parameter is
    // owned here or is the product's own.
    constexpr const char* masterBypassId = AAX_MasterBypassID;
    constexpr int maxParameterSteps = 2048;   // control surfaces cope with no more

    // Hosted parameters keep their string ID; any other parameter falls back to its index as text,
    // such as "3".
    juce::String processorParameterId (const juce::AudioProcessorParameter& parameter)
    {
        if (auto* withId = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
            return withId->getParameterID();

        return juce::String (parameter.getParameterIndex());
    }

    // JUCE's default step count for a continuous parameter is 0x7fffffff, which is reported as
    // 2048; a five-step choice stays at 5.
    int32_t safeStepCount (const juce::AudioProcessorParameter& parameter)
    {
        return juce::jmin (parameter.getNumSteps(), maxParameterSteps);
    }
}

//==============================================================================
std::unique_ptr<juce::AudioProcessor> JuceAAX_Processor::createProductProcessor()
{
    // The wrapper type is set before creating the processor so that its constructor sees AAX. It
    // is reset afterwards so that processors created later elsewhere are not labelled AAX.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_AAX;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

JuceAAX_Processor::JuceAAX_Processor()
{
    // The processor is created on the message thread. This object becomes its play head and
    // listener, so the processor's callbacks land in the overrides below.
    PluginMessageThread::runOnMessageThread ([this]
    {
        pluginInstance = createProductProcessor();
        pluginInstance->setPlayHead (this);
        pluginInstance->addListener (this);
    });
}

JuceAAX_Processor::~JuceAAX_Processor()
{
    // Listener and play head are removed before the reset, so the processor's destruction cannot
    // call back into this half-destroyed object.
    PluginMessageThread::runOnMessageThread ([this]
    {
        pluginInstance->removeListener (this);
        pluginInstance->setPlayHead (nullptr);
        pluginInstance.reset();
    });
}

IACFUnknown* JuceAAX_Processor::Create()
{
    // The cast picks the effect-parameters base as the pointer handed to the host; fromInterface
    // casts back through that same base.
    return static_cast<AAX_IEffectParameters*> (new JuceAAX_Processor());
}

// Only this object answers the processor's own interface ID; every other ID goes to the base.
const acfIID JuceAAX_Processor::IID_JuceProcessor = AAX::MakeIID ("6C9A3F0E-2B47-4D81-9E35-A1C4D7B0F263");

AAX_Result JuceAAX_Processor::QueryInterfaceInternal (const acfIID& iid, void** out)
{
    // Answers the private ID with the effect-parameters base pointer, the form that fromInterface
    // expects to cast back from.
    if (out != nullptr && IsEqualIID (iid, IID_JuceProcessor))
        return ProvideInterface (static_cast<AAX_IEffectParameters*> (this), out);

    return AAX_CEffectParameters::QueryInterfaceInternal (iid, out);
}

// Returns a pointer the caller does not own. It is null for a null object or for one that does not
// answer IID_JuceProcessor, such as a different plug-in's parameters object.
JuceAAX_Processor* JuceAAX_Processor::fromInterface (IACFUnknown* object)
{
    void* answer = nullptr;

    if (object == nullptr || object->QueryInterface (IID_JuceProcessor, &answer) != 0 || answer == nullptr)
        return nullptr;

    // The answer is a counted reference to an object that the caller's own reference keeps alive.
    auto* processor = static_cast<JuceAAX_Processor*> (static_cast<AAX_IEffectParameters*> (answer));
    // Drops the count that QueryInterface added, so looking up the object leaves its count as it
    // was.
    processor->Release();
    return processor;
}

//==============================================================================
AAX_Result JuceAAX_Processor::InitEffect()
{
    // The rate is read before preparing. Without a controller, sampleRate keeps the value it
    // already held.
    if (auto* controller = HostController())
        controller->QuerySampleRate (&sampleRate);

    // A failure, such as unsupported stem formats, returns before any parameter is registered.
    if (auto result = preparePlugin(); result != 0)
        return result;

    // The processor's listener callbacks read the parameter lists on the message thread.
    PluginMessageThread::runOnMessageThread ([this] { addAudioProcessorParameters(); });
    return 0;
}

AAX_Result JuceAAX_Processor::ReleaseHostObjects()
{
    // The processor's listener callbacks read these on the message thread.
    PluginMessageThread::runOnMessageThread ([this]
    {
        // Both lists are emptied together, so a listener callback never sees them with different
        // lengths.
        juceParameters.clear();
        aaxParameterIds.clear();
    });

    // Resources are released only if preparePlugin actually prepared the processor, so
    // prepareToPlay and releaseResources stay paired.
    if (isPrepared)
    {
        isPrepared = false;
        pluginInstance->releaseResources();
    }

    // The base releases its host objects last, after this object has stopped using them.
    return AAX_CEffectParameters::ReleaseHostObjects();
}

AAX_Result JuceAAX_Processor::preparePlugin()
{
    auto& processor = getPluginInstance();
    // Both formats start as none. Without a controller they stay none, the channel counts become
    // 0, and the layout lookup below fails.
    int32_t inputFormat = AaxHostConstants::stemFormatNone, outputFormat = AaxHostConstants::stemFormatNone;

    if (auto* controller = HostController())
    {
        controller->QueryInputStemFormat (&inputFormat);
        controller->QueryOutputStemFormat (&outputFormat);
    }

    // The counts are stored before the layout check, so clearHostOutputs and process always
    // compare against what the host currently sends.
    hostInputChannels = AaxHostConstants::stemFormatChannelCount (inputFormat);
    hostOutputChannels = AaxHostConstants::stemFormatChannelCount (outputFormat);

    auto layout = AaxChannelLayouts::layoutForStemFormats (processor, inputFormat, outputFormat);

    // For an unsupported layout, the prepared state is dropped. The prepared field then reports 0
    // and processContexts writes silence.
    if (! layout.has_value())
    {
        if (isPrepared)
        {
            isPrepared = false;
            processor.releaseResources();
        }

        return AAX_ERROR_UNIMPLEMENTED;
    }

    // Comparing first avoids calling setBusesLayout when the layout is already in place.
    const bool layoutChanged = processor.getBusesLayout() != *layout;

    if (layoutChanged && ! processor.setBusesLayout (*layout))
        return AAX_ERROR_UNIMPLEMENTED;

    // The processor is prepared only when the layout changed or it was never prepared. Repeated
    // calls with the same formats just report the latency again.
    if (layoutChanged || ! isPrepared)
    {
        if (isPrepared)
        {
            isPrepared = false;
            processor.releaseResources();
        }

        // lastBufferSize is the size of the last block processed. prepareProcessor raises the
        // prepared size to it if it is larger.
        prepareProcessor (sampleRate, lastBufferSize);
    }

    // Latency is sent to the host on every successful call, since a new layout can change it.
    if (auto* controller = HostController())
        controller->SetLatency (processor.getLatencySamples());

    // Set only after the processor is prepared and latency is reported; every early return above
    // leaves it false or as it was.
    isPrepared = true;
    return 0;
}

void JuceAAX_Processor::prepareProcessor (double rate, int blockSize)
{
    // maxBufferSize is only raised here. Prepared at 1024, a 2048 block raises it to 2048, and a
    // later 512 block keeps it at 2048.
    maxBufferSize = juce::jmax (maxBufferSize, blockSize);

    auto& processor = getPluginInstance();
    processor.setRateAndBufferSizeDetails (rate, maxBufferSize);
    processor.prepareToPlay (rate, maxBufferSize);

    // One slot more than the widest bus. process needs numChannels below this count, so 2 in and 2
    // out gives 3 slots.
    channelPointerCount = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()) + 1;
    // The pointer array is zero-filled and reallocated on each prepare, so its size follows the
    // current layout.
    channelPointers.allocate ((size_t) channelPointerCount, true);
    // MIDI space is reserved up front, and the buffer is cleared on each block.
    midiBuffer.ensureSize (2048);
    midiBuffer.clear();
}

void JuceAAX_Processor::addAudioProcessorParameters()
{
    auto& processor = getPluginInstance();

    // The lists are rebuilt from scratch. Their indices match the processor's own parameter
    // indices, which the listener callbacks rely on.
    juceParameters.clear();
    aaxParameterIds.clear();

    for (auto* parameter : processor.getParameters())
    {
        juceParameters.add (parameter);
        aaxParameterIds.add (processorParameterId (*parameter));
    }

    // The product has no bypass parameter of its own: the host's bypass goes to a parameter of
    // ours, which reaches the audio as the bypass packet.
    auto* bypassParameter = processor.getBypassParameter();

    if (bypassParameter == nullptr)
    {
        // Created only when the product has no bypass parameter. It lives as long as this object
        // and reaches the audio only through the bypass packet.
        ownedBypassParameter = std::make_unique<juce::AudioParameterBool> (juce::ParameterID { masterBypassId, 1 }, "Master Bypass", false);
        bypassParameter = ownedBypassParameter.get();
    }

    // A product bypass parameter that is already in the list is not added again; its id is swapped
    // for the master bypass id below.
    if (! juceParameters.contains (bypassParameter))
    {
        juceParameters.add (bypassParameter);
        aaxParameterIds.add (masterBypassId);
    }

    for (int i = 0; i < juceParameters.size(); ++i)
    {
        auto* juceParameter = juceParameters.getUnchecked (i);
        const bool isBypass = juceParameter == bypassParameter;

        // The bypass entry takes the master bypass id, so the host's bypass control finds it
        // whichever parameter it is.
        if (isBypass)
            aaxParameterIds.set (i, masterBypassId);

        const auto* id = aaxParameterIds[i].toRawUTF8();

        // The name is cut to 31 characters. The linear 0-to-1 taper makes the host's values the
        // same normalized values the JUCE parameter uses.
        auto* parameter = new AAX_CParameter<float> (id,
                                                     AAX_CString (juceParameter->getName (31).toRawUTF8()),
                                                     juceParameter->getDefaultValue(),
                                                     AAX_CLinearTaperDelegate<float, 0>(),
                                                     AAX_CNumberDisplayDelegate<float, 3, 0>(),
                                                     juceParameter->isAutomatable());

        // A short name of up to 4 characters, for narrow displays.
        parameter->AddNameForLength (AAX_CString (juceParameter->getName (4).toRawUTF8()));
        parameter->SetStepCount (safeStepCount (*juceParameter));
        parameter->SetKind (juceParameter->isDiscrete() ? 0 : 1);
        parameter->SetDirection (juceParameter->isOrientationInverted() ? 19 : 0);
        mRegistry.AddParameter (parameter);

        // The bypass value is sent to the host as a packet in the context's bypass field, which
        // processContexts compares with bypassThreshold.
        if (isBypass)
            mDispatcher.AddParameterPacket (id, AaxHostConstants::bypassField,
                                            AAX_CPacketHandler<AAX_CPacketDispatcher> (&mDispatcher, &AAX_CPacketDispatcher::FillParameterPacket));
    }
}

//==============================================================================
const char* JuceAAX_Processor::aaxParameterIdForIndex (int index) const noexcept
{
    // Returns a pointer into the stored id string, valid until the lists are rebuilt or cleared;
    // it is null out of range.
    if (juce::isPositiveAndBelow (index, aaxParameterIds.size()))
        return aaxParameterIds.getReference (index).toRawUTF8();

    return nullptr;
}

int JuceAAX_Processor::indexForAaxId (const char* id) const noexcept
{
    if (id == nullptr)
        return -1;

    // A linear search compared as strings; the first match wins.
    for (int i = 0; i < aaxParameterIds.size(); ++i)
        if (aaxParameterIds.getReference (i) == id)
            return i;

    return -1;
}

int JuceAAX_Processor::processorIndexForAaxId (const char* id) const noexcept
{
    const auto i = indexForAaxId (id);
    // The owned bypass is left out because the product knows nothing of it. A bypass parameter of
    // the product's own keeps its index.
    return i >= 0 && juceParameters.getUnchecked (i) != ownedBypassParameter.get() ? i : -1;
}

juce::AudioProcessorParameter* JuceAAX_Processor::parameterForId (const char* id) const noexcept
{
    const auto i = indexForAaxId (id);
    return i >= 0 ? juceParameters.getUnchecked (i) : nullptr;
}

// An unknown id is ignored.
void JuceAAX_Processor::setProcessorParameter (const char* id, double value)
{
    if (auto* parameter = parameterForId (id))
        setProcessorParameter (*parameter, value);
}

void JuceAAX_Processor::setProcessorParameter (juce::AudioProcessorParameter& parameter, double value)
{
    const auto newValue = (float) value;

    // Nothing happens unless the value differs. The flag stays set while listeners run, so
    // audioProcessorParameterChanged does not send the host's own change back to it.
    if (newValue != parameter.getValue())
    {
        parameter.setValue (newValue);
        // This object is among the listeners, through the constructor's addListener.
        inParameterChangedCallback = true;
        parameter.sendValueChangedMessageToListeners (newValue);
        inParameterChangedCallback = false;
    }
}

//==============================================================================
AAX_Result JuceAAX_Processor::CountParameterSteps (const char* id, int32_t* steps) const
{
    // Steps are counted with the same 2048 cap used when the parameter was registered.
    auto* parameter = parameterForId (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    if (steps != nullptr)
        *steps = safeStepCount (*parameter);

    return 0;
}

AAX_Result JuceAAX_Processor::GetParameterLabel (const char* id, AAX_IString* name) const
{
    return GetParameterLabelOfLength (id, name, 31);
}

AAX_Result JuceAAX_Processor::GetParameterLabelOfLength (const char* id, AAX_IString* name, int32_t length) const
{
    // A null name pointer is an error. An unknown id still succeeds and gives an empty label.
    if (name == nullptr)
        return AAX_ERROR_INVALID_STRING_CONVERSION;

    auto* parameter = parameterForId (id);
    // A negative length is treated as 0.
    name->Replace (parameter != nullptr ? parameter->getName (juce::jmax (0, (int) length)).toRawUTF8() : "");
    return 0;
}

AAX_Result JuceAAX_Processor::GetParameterDefault (const char* id, double* value) const
{
    auto* parameter = parameterForId (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    if (value != nullptr)
        *value = (double) parameter->getDefaultValue();

    return 0;
}

AAX_Result JuceAAX_Processor::ParseParameterText (const char* id, double* value, const AAX_IString* text) const
{
    auto* parameter = parameterForId (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    if (text == nullptr)
        return AAX_ERROR_INVALID_STRING_CONVERSION;

    // The text is parsed by the parameter's own rules into a normalized value.
    if (value != nullptr)
        *value = (double) parameter->getValueForText (juce::String::fromUTF8 (text->Text()));

    return 0;
}

AAX_Result JuceAAX_Processor::FormatParameterValue (const char* id, double value, AAX_IString* text, int32_t length) const
{
    auto* parameter = parameterForId (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    if (text == nullptr)
        return AAX_ERROR_INVALID_STRING_CONVERSION;

    // The host's value is read as a normalized value and formatted by the parameter itself.
    text->Replace (parameter->getText ((float) value, juce::jmax (0, (int) length)).toRawUTF8());
    return 0;
}

AAX_Result JuceAAX_Processor::GetParameterValue (const char* id, double* value) const
{
    auto* parameter = parameterForId (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    if (value != nullptr)
        *value = (double) parameter->getValue();

    return 0;
}

AAX_Result JuceAAX_Processor::SetParameterValue (const char* id, double value)
{
    auto* processorParameter = parameterForId (id);

    if (processorParameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    // A NaN from anywhere changes nothing.
    if (std::isnan (value))
        return 0;

    // Clamped to the normalized range: 1.7 becomes 1.0 and -0.2 becomes 0.0.
    value = juce::jlimit (0.0, 1.0, value);

    // The registry's copy is updated first, then the processor's. A parameter missing from the
    // registry still reaches the processor.
    if (auto* parameter = mRegistry.FindParameter (id))
        parameter->WriteNormalizedValue (value);

    setProcessorParameter (*processorParameter, value);
    return 0;
}

AAX_Result JuceAAX_Processor::HostSetParameterValue (const char* id, double value)
{
    // Neither stored nor saved: a NaN from the host changes nothing.
    if (std::isnan (value))
        return parameterForId (id) != nullptr ? 0 : AAX_ERROR_INVALID_PARAMETER_ID;

    // The base updates the host-side copy first. The processor then gets the value only if it
    // differs from its current one.
    const auto result = AAX_CEffectParameters::HostSetParameterValue (id, value);
    setProcessorParameter (id, value);
    return result;
}

//==============================================================================
AAX_Result JuceAAX_Processor::FillFieldData (AAX_CFieldIndex field, void* data, uint32_t byteSize) const
{
    // The whole field is zeroed first. Unhandled fields, such as meter taps and side chain, and
    // fields too small for a pointer come back as zeros.
    if (data == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;

    std::memset (data, 0, byteSize);

    switch (field)
    {
        case AaxHostConstants::instanceField:
            // The field holds this object's address as raw bytes; processContexts reads them back
            // with memcpy.
            if (byteSize >= sizeof (JuceAAX_Processor*))
            {
                auto* self = const_cast<JuceAAX_Processor*> (this);
                std::memcpy (data, &self, sizeof (self));
            }
            break;

        case AaxHostConstants::preparedField:
        {
            // Preparing here means the first audio call sees the current stem formats. Every int32
            // slot carries the resulting flag, 1 or 0.
            const_cast<JuceAAX_Processor*> (this)->preparePlugin();
            auto* flags = static_cast<int32_t*> (data);

            for (size_t i = 0; i < byteSize / sizeof (int32_t); ++i)
                flags[i] = isPrepared ? 1 : 0;

            break;
        }

        default:
            break;
    }

    return 0;
}

void JuceAAX_Processor::processContexts (void* const* contextsBegin, const void* contextsEnd)
{
    using Context = AaxHostConstants::AlgorithmContext;

    // Walks the pointer array up to contextsEnd. With three instances in one block, three contexts
    // are handled in order, each with its own instance.
    for (auto* const* it = contextsBegin; static_cast<const void*> (it) < contextsEnd; ++it)
    {
        auto* context = static_cast<Context*> (*it);

        if (context == nullptr || context->instance == nullptr || context->bufferSize == nullptr)
            continue;

        JuceAAX_Processor* instance = nullptr;
        // The private field holds the pointer's bytes as FillFieldData wrote them, so they are
        // copied out rather than dereferenced as a pointer field.
        std::memcpy (&instance, context->instance, sizeof (instance));

        if (instance == nullptr)
            continue;

        // Read before the prepared check, so an unprepared instance still clears exactly this many
        // frames.
        const auto frames = *context->bufferSize;

        // A missing or zero prepared flag gives silence instead of running an unprepared
        // processor.
        if (context->prepared == nullptr || *context->prepared == 0)
        {
            instance->clearHostOutputs (context->outputChannels, frames);
            continue;
        }

        // The packet holds the bypass parameter's real value; the parameter's own rule applies.
        const bool bypass = context->bypass != nullptr && *context->bypass >= AaxHostConstants::bypassThreshold;

        // If processing is refused, the host's buffers get silence rather than whatever they held.
        if (! instance->process (context->inputChannels, context->outputChannels, frames, bypass))
            instance->clearHostOutputs (context->outputChannels, frames);
    }
}

void JuceAAX_Processor::clearHostOutputs (float* const* outputs, int frames) const noexcept
{
    // Nothing is cleared for a null list or a block of zero or fewer frames.
    if (outputs == nullptr || frames <= 0)
        return;

    // The host's list has as many buffers as its current output layout has channels.
    for (int i = 0; i < hostOutputChannels.load(); ++i)
        if (outputs[i] != nullptr)
            juce::FloatVectorOperations::clear (outputs[i], frames);
}

bool JuceAAX_Processor::process (const float* const* inputs, float* const* outputs, int frames, bool bypass)
{
    auto& processor = getPluginInstance();
    const auto numIns = processor.getTotalNumInputChannels();
    const auto numOuts = processor.getTotalNumOutputChannels();

    // The processor's buses must be the host's lists, or its buffers would run past them.
    if (frames <= 0 || outputs == nullptr || (numIns > 0 && inputs == nullptr)
        || numIns != hostInputChannels.load() || numOuts != hostOutputChannels.load())
        return false;

    // The processor's callback lock is held for the whole block, so it cannot be suspended or
    // reconfigured partway through.
    const juce::ScopedLock callbackLock (processor.getCallbackLock());

    if (processor.isSuspended() || ! isPrepared)
        return false;

    // With 1024 prepared, a 512 block only updates the details, while a 2048 block prepares for
    // 2048 first.
    if (frames != lastBufferSize)
    {
        lastBufferSize = frames;
        processor.setRateAndBufferSizeDetails (sampleRate, lastBufferSize);

        // The host promised no block above the prepared size; one that is larger anyway is
        // prepared for here rather than overrunning the processor's buffers.
        if (frames > maxBufferSize)
            prepareProcessor (sampleRate, frames);
    }

    const auto numChannels = juce::jmax (numIns, numOuts);

    // A layout with no channels is refused, as is one wider than the pointer array prepared for
    // it.
    if (numChannels == 0 || numChannels >= channelPointerCount)
        return false;

    auto** channels = channelPointers.get();

    // Outputs become the working buffers, and inputs are copied into them, so the processor works
    // in place. A host that passes the same buffer for both skips the copy.
    for (int i = 0; i < numOuts; ++i)
        channels[i] = outputs[i];

    for (int i = 0; i < juce::jmin (numIns, numOuts); ++i)
        if (channels[i] != inputs[i])
            std::memcpy (channels[i], inputs[i], (size_t) frames * sizeof (float));

    // Outputs with no matching input start silent: with mono in and stereo out, channel 1 is
    // cleared.
    for (int i = numIns; i < numOuts; ++i)
        juce::FloatVectorOperations::clear (channels[i], frames);

    // More inputs than outputs: the extra inputs are read in place.
    for (int i = numOuts; i < numIns; ++i)
        channels[i] = const_cast<float*> (inputs[i]);

    // The buffer wraps the pointers without copying audio.
    juce::AudioBuffer<float> buffer (channels, numChannels, frames);
    // MIDI is cleared on each block and nothing is added. processBlockBypassed is used only with
    // the owned bypass; a product bypass parameter is left to processBlock, which reads the value
    // the host set.
    midiBuffer.clear();

    // Without a bypass parameter of the product's own, the host's bypass is handled here.
    if (bypass && ownedBypassParameter != nullptr)
        processor.processBlockBypassed (buffer, midiBuffer);
    else
        processor.processBlock (buffer, midiBuffer);

    return true;
}

//==============================================================================
AAX_Result JuceAAX_Processor::CountChunks (int32_t* count) const
{
    // One more chunk is counted, only when the base count succeeded.
    const auto result = AAX_CEffectParameters::CountChunks (count);

    if (result == 0 && count != nullptr)
        *count += 1;   // the state chunk comes last

    return result;
}

AAX_Result JuceAAX_Processor::GetChunkIdAt (int32_t index, AAX_CTypeID* chunkId) const
{
    // The state chunk's index is the base's chunk count: with one base chunk, index 0 is the
    // base's and index 1 is the state.
    int32_t ownChunks = 0;
    AAX_CEffectParameters::CountChunks (&ownChunks);

    if (index != ownChunks)
        return AAX_CEffectParameters::GetChunkIdAt (index, chunkId);

    if (chunkId != nullptr)
        *chunkId = AaxHostConstants::stateChunkId;

    return 0;
}

AAX_Result JuceAAX_Processor::GetChunkByteSize (AAX_CTypeID chunkId, int32_t* size)
{
    // Any other chunk id is handled by the base.
    if (chunkId != AaxHostConstants::stateChunkId)
        return AAX_CEffectParameters::GetChunkByteSize (chunkId, size);

    if (size == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;

    juce::MemoryBlock state;
    // The state is captured once here and kept, so WriteChunk writes exactly the bytes whose size
    // was reported, even if the state changes in between.
    PluginMessageThread::runOnMessageThread ([&] { pluginInstance->getStateInformation (state); });
    *size = (int32_t) state.getSize();

    // With no entry to spare (too many threads hold blocks they have not written), the size is
    // still answered; this thread's write is then refused.
    if (auto* block = stateChunks.Claim())
    {
        // The captured bytes are swapped in rather than copied.
        block->data.swapWith (state);
        block->isValid = true;
    }

    return 0;
}

AAX_Result JuceAAX_Processor::WriteChunk (AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk)
{
    if (chunkId != AaxHostConstants::stateChunkId)
        return AAX_CEffectParameters::WriteChunk (chunkId, chunk);

    if (chunk == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;

    const auto* block = stateChunks.Find();

    // The host sizes the record from its size request on this thread; without one there is
    // nothing of known size to write. The record's size field is ours to set, never to read.
    if (block == nullptr || ! block->isValid)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;

    // The size written is the captured state's size.
    chunk->fSize = (int32_t) block->data.getSize();
    block->data.copyTo (AAX_ChunkData (chunk), 0, block->data.getSize());
    // The entry is freed after one write, so a second WriteChunk without a new size request is
    // refused.
    stateChunks.Release();
    return 0;
}

AAX_Result JuceAAX_Processor::SetChunk (AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk)
{
    if (chunkId != AaxHostConstants::stateChunkId)
        return AAX_CEffectParameters::SetChunk (chunkId, chunk);

    if (chunk == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;

    // A negative size is refused; a size of zero is passed on to setStateInformation as an empty
    // block.
    if (chunk->fSize < 0)
        return AAX_ERROR_MALFORMED_CHUNK;

    // The state is restored on the message thread, as are the processor's other state calls.
    PluginMessageThread::runOnMessageThread ([&] { pluginInstance->setStateInformation (AAX_ChunkData (chunk), chunk->fSize); });

    // The host keeps its own copy of every parameter: tell it what the state brought.
    for (int i = 0; i < juceParameters.size(); ++i)
    {
        // Each value is pushed to the host. setProcessorParameter then finds the value unchanged,
        // so no listener call follows.
        auto* parameter = juceParameters.getUnchecked (i);

        // The owned bypass is skipped, since the product's state does not carry it.
        if (parameter != ownedBypassParameter.get())
            SetParameterValue (aaxParameterIds[i].toRawUTF8(), (double) parameter->getValue());
    }

    return 0;
}

AAX_Result JuceAAX_Processor::CountChanges (int32_t* changes) const
{
    const auto result = AAX_CEffectParameters::CountChanges (changes);

    // Each change of non-parameter state counts as well, so the host's change count moves when
    // such state changes.
    if (changes != nullptr)
        *changes += stateChangeCount.load();

    return result;
}

//==============================================================================
void JuceAAX_Processor::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    // Changes the host made itself are not sent back to it.
    if (inParameterChangedCallback.get())
        return;

    // The index is the processor's own parameter index, which matches the list positions set in
    // addAudioProcessorParameters.
    if (auto* id = aaxParameterIdForIndex (index))
        SetParameterValue (id, (double) newValue);
}

void JuceAAX_Processor::audioProcessorChanged (juce::AudioProcessor* processor, const ChangeDetails& details)
{
    // Latency changes reach the host as they happen, not only when the processor is prepared.
    if (details.latencyChanged)
        if (auto* controller = HostController())
            controller->SetLatency (processor->getLatencySamples());

    // Counted for CountChanges.
    if (details.nonParameterStateChanged)
        ++stateChangeCount;
}

void JuceAAX_Processor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // Gestures become the host's edit begin and end for the same id.
    if (auto* id = aaxParameterIdForIndex (index))
        BeginParameterEdit (id);
}

void JuceAAX_Processor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    if (auto* id = aaxParameterIdForIndex (index))
        EndParameterEdit (id);
}

//==============================================================================
juce::Optional<juce::AudioPlayHead::PositionInfo> JuceAAX_Processor::getPosition() const
{
    // Without a transport, an empty optional means no position is known.
    auto* transport = HostTransport();

    if (transport == nullptr)
        return {};

    PositionInfo info;

    if (double bpm = 0.0; transport->QueryTempo (&bpm) == 0)
        info.setBpm (bpm);

    int32_t numerator = 4, denominator = 4;
    const bool hasSignature = transport->QueryMeter (&numerator, &denominator) == 0;

    if (hasSignature)
        info.setTimeSignature (TimeSignature { (int) numerator, (int) denominator });

    AAX_CFlag playing = 0;
    info.setIsPlaying (transport->QueryIsPlaying (&playing) == 0 && playing != 0);

    int64_t samples = 0;
    // When stopped, the selection start is preferred. When playing, or if that query fails, the
    // sample position is used.
    const bool hasSamples = (! info.getIsPlaying() && transport->QuerySelectionStart (&samples) == 0)
                         || transport->QuerySamplePosition (&samples) == 0;

    if (hasSamples)
    {
        // Seconds are set only when a positive sample rate is known.
        info.setTimeInSamples (samples);

        if (sampleRate > 0.0)
            info.setTimeInSeconds ((double) samples / sampleRate);
    }

    int64_t ticks = 0;
    constexpr double ticksPerQuarterNote = 960000.0;

    // While playing, the tick is taken at the sample position; otherwise the current tick is used.
    // For example, 1920000 ticks at 960000 per quarter note gives a PPQ of 2.0.
    if ((info.getIsPlaying() && transport->QueryTickPositionAtSample (&ticks, samples) == 0)
        || transport->QueryTickPosition (&ticks) == 0)
        info.setPpqPosition ((double) ticks / ticksPerQuarterNote);

    AAX_CFlag looping = 0;
    int64_t loopStart = 0, loopEnd = 0;

    if (transport->QueryLoop (&looping, &loopStart, &loopEnd) == 0)
    {
        info.setIsLooping (looping != 0);
        // Loop points arrive in ticks and are converted to quarter notes in the same way.
        info.setLoopPoints (LoopPoints { (double) loopStart / ticksPerQuarterNote, (double) loopEnd / ticksPerQuarterNote });
    }

    int32_t bars = 0, beats = 0;
    int64_t displayTicks = 0;

    if (hasSamples && transport->QueryBarBeatPosition (&bars, &beats, &displayTicks, samples) == 0)
    {
        info.setBarCount (bars);

        if (hasSignature && denominator > 0 && info.getPpqPosition().hasValue())
        {
            // Beats count from 1, and each beat is 4 * 960000 / denominator ticks. In 4/4 at beat
            // 3 with 240000 display ticks: 2 * 960000 + 240000 = 2160000 ticks, or 2.25 quarter
            // notes.
            const auto ticksSinceBar = (double) (((int64_t) beats - 1) * 4 * 960000 / denominator + displayTicks);
            const auto position = *info.getPpqPosition() * ticksPerQuarterNote;

            // With a PPQ of 10.25 and 2.25 quarters since the bar, the bar starts at 8.0. A bar
            // offset larger than the position leaves the bar start unset.
            if (ticksSinceBar <= position)
                info.setPpqPositionOfLastBarStart ((position - ticksSinceBar) / ticksPerQuarterNote);
        }
    }

    return info;
}
} // namespace AAXClasses

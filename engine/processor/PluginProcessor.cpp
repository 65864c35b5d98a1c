/*
 * Provides the audio path shared by the maker's products. Mono input is spread across the outputs
 * and non-finite samples become silence. Each slice is then copied aside as the dry signal, handed
 * to processAudio, and the dry and wet signals are crossfaded by a ramp that the power parameter
 * drives. initProcessor must run after construction: it adds the power parameter or pins the ramp
 * fully on, links the extension state to the tree, loads the default state and starts a 100 ms
 * timer. The timer watches for stalled audio and applies programs chosen off the message thread.
 */
#include "engine/processor/PluginProcessor.h"

#include "engine/LutoraParameters.h"
#include "engine/dsp/NonFiniteToSilence.h"

namespace CA
{
namespace
{
    // Feeds channel 0 into output channels that have no input of their own (mono in, stereo
    // out). Only channels that the buffer really has are touched.
    void copyChannelZero (juce::AudioBuffer<float>& buffer, int firstChannel, int endChannel)
    {
        // Example: mono in, stereo out gives firstChannel 1 and endChannel 2, so channel 0 is
        // copied into channel 1. With two inputs the loop starts at 2 and copies nothing; starting
        // at 1 or later never copies channel 0 onto itself.
        const auto available = buffer.getNumChannels();

        if (available == 0)
            return;

        for (int channel = juce::jmax (1, firstChannel); channel < juce::jmin (endChannel, available); ++channel)
            buffer.copyFrom (channel, 0, buffer, 0, 0, buffer.getNumSamples());
    }
}

PluginProcessor::PluginProcessor (const BusesProperties& buses)
    : juce::AudioProcessor (buses),
      valueTreeState (*this, &undoManager),
      extensionState (&undoManager)
{
}

PluginProcessor::~PluginProcessor()
{
    stopTimer();
    extensionState.removeListener (this);
    valueTreeState.state.removeListener (&extensionState);
}

//==============================================================================
void PluginProcessor::initProcessor (bool addPowerParameter)
{
    usesPowerParameter = addPowerParameter;

    if (addPowerParameter)
    {
        addParameterWithListener (LutoraParameters::createParameter (LutoraParameters::powerRow()));
    }
    else
    {
        // Without a power switch the product always processes.
        powerTarget.set (1.0f);
        powerRamp.setCurrentAndTargetValue (1.0f);
    }

    settingsOptions = getSettingsFileOptions();

    valueTreeState.state.addListener (&extensionState);
    extensionState.addListener (this);

    // Called here rather than in the constructor, where a virtual call would not reach the
    // product's override.
    initDefaultState();
    startTimer (100);
}

juce::Array<PluginProcessor::ChannelConfiguration> PluginProcessor::getSupportedChannelConfigurations() const
{
    juce::Array<ChannelConfiguration> configurations;
    for (auto [ins, outs] : { std::pair<int, int> { 1, 1 }, { 1, 2 }, { 2, 2 } })
        configurations.add ({ static_cast<std::int16_t> (ins), static_cast<std::int16_t> (outs) });
    return configurations;
}

void PluginProcessor::processAudio (juce::dsp::AudioBlock<float>&, juce::MidiBuffer&)
{
}

//==============================================================================
void PluginProcessor::prepareToPlay (double, int maximumExpectedSamplesPerBlock)
{
    // At least two channels, so even 1 in, 1 out gets a two-channel dry buffer. A negative block
    // size gives an empty buffer, which processBlock treats as unprepared.
    const auto channels = juce::jmax (2, getMainBusNumInputChannels(), getTotalNumOutputChannels());
    const auto samples = juce::jmax (0, maximumExpectedSamplesPerBlock);
    dryBlock = juce::dsp::AudioBlock<float> (dryStorage, static_cast<size_t> (channels), static_cast<size_t> (samples));

    reset();

    // Every stage gets its targets again now that its buffers and sample rate exist.
    for (auto* parameter : getParameters())
    {
        auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

        if (withID == nullptr)
            continue;

        const auto range = valueTreeState.getParameterRange (withID->paramID);
        // The stored 0..1 value is clamped and mapped back to the parameter's own range, the form
        // the tree hands to parameterChanged; the call is virtual, so a product's override runs
        // too.
        const auto value = range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue()));
        static_cast<juce::AudioProcessorValueTreeState::Listener*> (this)->parameterChanged (withID->paramID, value);
    }
}

void PluginProcessor::reset()
{
    if (getSampleRate() > 0.0)
    {
        powerRamp.reset (getSampleRate(), powerRampSeconds);
        powerRamp.setCurrentAndTargetValue (powerTarget.get());
    }
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) LUTORA_NONBLOCKING
{
    juce::ScopedNoDenormals noDenormals;

    // Stamped before any early return, so the timer counts even a block that passes untouched as
    // live audio.
    lastProcessTicks.store (juce::Time::getHighResolutionTicks(), std::memory_order_relaxed);
    copyChannelZero (buffer, getTotalNumInputChannels(), getTotalNumOutputChannels());

    // Read once per block: a power change made on another thread starts its ramp at the next
    // block.
    powerRamp.setTargetValue (powerTarget.get());

    const auto numChannels = static_cast<size_t> (juce::jmin (buffer.getNumChannels(), static_cast<int> (dryBlock.getNumChannels())));
    const auto sliceLength = static_cast<int> (dryBlock.getNumSamples());
    const auto numSamples = buffer.getNumSamples();

    // Unprepared, or nothing to process: the input passes untouched.
    if (numChannels == 0 || sliceLength == 0)
        return;

    // A faulty plug-in before ours may send NaN or infinity. It is silence on every path out,
    // the power crossfade's dry term and the switched-off pass-through included.
    for (size_t channel = 0; channel < numChannels; ++channel)
        CA::silenceNonFinite (buffer.getWritePointer (static_cast<int> (channel)), numSamples);

    juce::dsp::AudioBlock<float> whole (buffer.getArrayOfWritePointers(), numChannels, static_cast<size_t> (numSamples));
    auto dryChannels = dryBlock.getSubsetChannelBlock (0, numChannels);

    // A host block longer than the prepared size runs as several blocks of at most that size.
    for (int start = 0; start < numSamples; start += sliceLength)
    {
        // Once the ramp has settled at off, the rest of the block keeps the cleaned input and
        // processAudio is skipped; gain 0 would give the dry signal anyway.
        if (powerRamp.getTargetValue() == 0.0f && ! powerRamp.isSmoothing())
            break;

        // Example: 1000 host samples with 512 prepared run as 512, then 488.
        const auto length = static_cast<size_t> (juce::jmin (sliceLength, numSamples - start));
        auto block = whole.getSubBlock (static_cast<size_t> (start), length);
        auto dry = dryChannels.getSubBlock (0, length);

        // Taken before processAudio overwrites the block in place.
        dry.copyFrom (block);
        processAudio (block, midiMessages);

        // One gain step per sample, shared by all channels. Gain 0.25 with dry 0.4 and wet 0.8
        // gives 0.4 + 0.4 × 0.25 = 0.5; gain 1 keeps the wet sample, gain 0 the dry.
        for (size_t i = 0; i < length; ++i)
        {
            const auto gain = powerRamp.getNextValue();

            for (size_t channel = 0; channel < numChannels; ++channel)
            {
                const auto d = dry.getSample (static_cast<int> (channel), static_cast<int> (i));
                auto* wet = block.getChannelPointer (channel) + i;
                *wet = d + (*wet - d) * gain;
            }
        }
    }
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) LUTORA_NONBLOCKING
{
    // Bypassed, only the mono input is spread to the outputs; the non-finite check and the
    // product's audio do not run.
    copyChannelZero (buffer, getMainBusNumInputChannels(), getTotalNumOutputChannels());
}

void PluginProcessor::numChannelsChanged()
{
    sendChangeMessage();
}

//==============================================================================
void PluginProcessor::parameterChanged (const juce::String& parameterID, float)
{
    // The tree check covers products built without the power parameter, whose target stays at 1.
    // Values from 0.5 up count as on.
    if (parameterID == powerParameterID && valueTreeState.getParameter (powerParameterID) != nullptr)
        powerTarget.set (getParameterBool (powerParameterID) ? 1.0f : 0.0f);
}

void PluginProcessor::timerCallback()
{
    const auto elapsed = juce::Time::getHighResolutionTicks() - lastProcessTicks.load (std::memory_order_relaxed);
    const auto seconds = static_cast<double> (elapsed) / static_cast<double> (juce::Time::getHighResolutionTicksPerSecond());
    // With the timer at 100 ms, more than 0.2 s since the last processBlock marks the audio
    // stalled.
    audioStalled.store (seconds > 0.2, std::memory_order_relaxed);

    // exchange reads and clears the pending selection in one step; a selection stored after it
    // waits for the next tick.
    if (const auto program = requestedProgram.exchange (-1); program >= 0)
        setCurrentProgram (program);
}

//==============================================================================
juce::RangedAudioParameter* PluginProcessor::addParameterWithListener (std::unique_ptr<juce::RangedAudioParameter> parameter)
{
    if (parameter == nullptr)
        return nullptr;

    const auto parameterID = parameter->paramID;
    // The ID is copied first because the pointer is moved away; the listener is added only when
    // the tree accepted the parameter.
    auto* added = valueTreeState.createAndAddParameter (std::move (parameter));

    if (added != nullptr)
        valueTreeState.addParameterListener (parameterID, this);

    return added;
}

bool PluginProcessor::getParameterBool (juce::StringRef parameterID) const
{
    return getParameterFloat (parameterID) >= 0.5f;
}

int PluginProcessor::getParameterChoiceIndex (juce::StringRef parameterID) const
{
    // Example: a stored 1.6 rounds to index 2.
    return juce::roundToInt (getParameterFloat (parameterID));
}

float PluginProcessor::getParameterFloat (juce::StringRef parameterID) const
{
    if (auto* parameter = valueTreeState.getParameter (parameterID))
        return parameter->convertFrom0to1 (parameter->getValue());

    return 0.0f;
}

float PluginProcessor::getParameterNormalised (juce::StringRef parameterID) const
{
    if (auto* parameter = valueTreeState.getParameter (parameterID))
        return parameter->getValue();

    return 0.0f;
}
}

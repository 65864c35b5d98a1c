/*
 * Joins the embedded response table, the parameter table, the parameter mapping and the signal
 * chain into one processor. Each parameter change goes first to the mapping, which sets stage
 * targets, then to the processor base. A host tempo change takes three steps: the audio thread
 * records it and raises a flag, the timer on the message thread takes the flag and posts an async
 * update, and that update re-sends both sync switches so the tempo-synced times are recomputed.
 */
#include "engine/LutoraAudioProcessor.h"

#include "engine/ImpulseResponseTable.h"
#include "engine/ImpulseResponseNames.h"
#include "engine/LutoraParameters.h"
#include "engine/TempoTables.h"

#include "BinaryData.h"

#include <cmath>

LutoraAudioProcessor::LutoraAudioProcessor()
    : CA::PluginProcessor (BusesProperties()
                               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    loadImpulseResponseTable();

    for (int i = 0; i < LutoraParameters::numProductParameters; ++i)
        addParameterWithListener (LutoraParameters::createParameter (LutoraParameters::table()[static_cast<size_t> (i)]));

    initProcessor (true);
    resetToDefaults();
}

LutoraAudioProcessor::~LutoraAudioProcessor()
{
    stopTimer();
    cancelPendingUpdate();
}

bool LutoraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // A disabled bus on either side is accepted; otherwise stereo to stereo, mono to mono and mono
    // to stereo pass, and stereo to mono is refused.
    if (in.isDisabled() || out.isDisabled())
        return true;

    return (in == stereo && out == stereo)
        || (in == mono && (out == mono || out == stereo));
}

//==============================================================================
void LutoraAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The base is reset only when the ramp length differs from the product's, so repeated prepares
    // skip it.
    if (powerRampSeconds != LutoraConstants::smoothingSeconds)
    {
        powerRampSeconds = LutoraConstants::smoothingSeconds;
        CA::PluginProcessor::reset();
    }

    // The chain gets its rate first, because the mapping designs filters from
    // chain.getSampleRate() when the base re-sends the parameters.
    chain.prepare (sampleRate, maximumExpectedSamplesPerBlock);

    // Sizes the dry copy, resets, and re-sends every parameter: every stage gets its targets
    // now that it has a sample rate, and the first impulse response is built.
    CA::PluginProcessor::prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
}

void LutoraAudioProcessor::reset()
{
    chain.reset();
    CA::PluginProcessor::reset();
}

void LutoraAudioProcessor::processAudio (juce::dsp::AudioBlock<float>& block, juce::MidiBuffer&)
{
    followHostTempo();

    // A host that renders offline hears the response its settings ask for from the block on,
    // however long the build takes; in real time the block never waits for it.
    if (isNonRealtime())
    {
        // Only the guard's lifetime counts: it spans the call that takes up the pending response.
        [[maybe_unused]] const CA::OfflineWork mayWait;
        chain.getMicSection().takeUpResponseNow();
    }

    chain.process (block, getTotalNumOutputChannels());
}

void LutoraAudioProcessor::replaceState (const juce::ValueTree& newState)
{
    // A new state is a new sound, not a movement of the microphone: no fade into it.
    chain.getMicSection().cutToNextResponse();
    // The cut is requested before the base loads the new state, ahead of any parameter changes
    // that loading brings.
    CA::PluginProcessor::replaceState (newState);
}

void LutoraAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // The mapping's result is ignored; the base hears every ID, whether or not it drives a stage.
    mapping.apply (parameterID);
    CA::PluginProcessor::parameterChanged (parameterID, newValue);
}

void LutoraAudioProcessor::loadImpulseResponseTable()
{
    namespace names = ImpulseResponseNames;

    for (const auto* name : names::guitarNames)              guitarNames.add (name);
    for (const auto* prefix : names::guitarResourcePrefixes) guitarResourcePrefixes.add (prefix);
    for (const auto* name : names::micNames)                 micNames.add (name);
    for (const auto* name : names::micResourceNames)         micResourceNames.add (name);

    ImpulseResponseTable::fill (chain.getMicSection(), BinaryData::getNamedResource);
}

void LutoraAudioProcessor::handleAsyncUpdate()
{
    // The value passed is never read by the mapping, which re-reads the sync switch, note and time
    // of each effect and recomputes them at the current hostBpm.
    parameterChanged ("DelaySync", 0.0f);
    parameterChanged ("ModSync", 0.0f);
}

void LutoraAudioProcessor::timerCallback()
{
    CA::PluginProcessor::timerCallback();

    // exchange reads and clears the flag in one step, so a change set between a read and a clear
    // is not lost; several changes between ticks make one update.
    if (hostTempoChanged.exchange (false, std::memory_order_relaxed))
        triggerAsyncUpdate();
}

//==============================================================================
void LutoraAudioProcessor::followHostTempo()
{
    auto* head = getPlayHead();

    // Without a play head, a position or a finite tempo, the last tempo stays.
    if (head == nullptr)
        return;

    const auto position = head->getPosition();

    if (! position.hasValue())
        return;

    const auto bpm = position->getBpm();

    if (! bpm.hasValue() || ! std::isfinite (*bpm))
        return;

    // Stored only when it moves, so a steady host tempo raises the flag once, not every block.
    if (*bpm != hostBpm.load (std::memory_order_relaxed))
    {
        hostBpm.store (*bpm, std::memory_order_relaxed);
        hostTempoChanged.store (true, std::memory_order_relaxed);
    }
}

float LutoraAudioProcessor::modulationPeriodForNote (int index)
{
    return TempoTables::modulationPeriodForNote (index, hostBpm);
}

float LutoraAudioProcessor::delayTimeForNote (int index)
{
    return TempoTables::delayTimeForNote (index, hostBpm);
}

#include "engine/LutoraAudioProcessor.h"

LutoraAudioProcessor::LutoraAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

bool LutoraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    if (in.isDisabled() || out.isDisabled())
        return true;
    if (in == juce::AudioChannelSet::stereo())
        return out == juce::AudioChannelSet::stereo();
    return in == juce::AudioChannelSet::mono()
        && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

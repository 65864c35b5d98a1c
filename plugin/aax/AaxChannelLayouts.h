#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <optional>

namespace AAXClasses
{
// The stem formats the product can run with and the processor layouts they stand for. The
// product has one main bus each way, so a main input and output format decide the layout.
namespace AaxChannelLayouts
{
    // The formats the description offers, in the order it tries them.
    const juce::Array<int32_t>& candidateStemFormats();

    juce::AudioChannelSet channelSetForStemFormat (int32_t stemFormat);
    int32_t stemFormatForChannelSet (const juce::AudioChannelSet& set);

    // The processor's whole layout for a main input and output format, when it supports it.
    std::optional<juce::AudioProcessor::BusesLayout> layoutForStemFormats (const juce::AudioProcessor& processor,
                                                                        int32_t inputFormat, int32_t outputFormat);
}
} // namespace AAXClasses

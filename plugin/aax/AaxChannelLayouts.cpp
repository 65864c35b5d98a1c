/*
 * Converts between stem formats and channel sets, for mono and stereo only. Any other format maps
 * to a disabled set, and any other set maps to stemFormatNone. layoutForStemFormats builds a
 * layout with one bus each way and keeps it only if the processor accepts it.
 */
#include "plugin/aax/AaxChannelLayouts.h"

#include "plugin/aax/AaxHostConstants.h"

namespace AAXClasses::AaxChannelLayouts
{
const juce::Array<int32_t>& candidateStemFormats()
{
    static const juce::Array<int32_t> formats { AaxHostConstants::stemFormatMono, AaxHostConstants::stemFormatStereo };
    return formats;
}

juce::AudioChannelSet channelSetForStemFormat (int32_t stemFormat)
{
    if (stemFormat == AaxHostConstants::stemFormatMono)     return juce::AudioChannelSet::mono();
    if (stemFormat == AaxHostConstants::stemFormatStereo)   return juce::AudioChannelSet::stereo();
    // For example, a four-channel format gives a disabled set, which layoutForStemFormats then
    // rejects.
    return juce::AudioChannelSet::disabled();
}

int32_t stemFormatForChannelSet (const juce::AudioChannelSet& set)
{
    if (set == juce::AudioChannelSet::mono())      return AaxHostConstants::stemFormatMono;
    if (set == juce::AudioChannelSet::stereo())    return AaxHostConstants::stemFormatStereo;
    return AaxHostConstants::stemFormatNone;
}

std::optional<juce::AudioProcessor::BusesLayout> layoutForStemFormats (const juce::AudioProcessor& processor,
                                                                    int32_t inputFormat, int32_t outputFormat)
{
    const auto input = channelSetForStemFormat (inputFormat);
    const auto output = channelSetForStemFormat (outputFormat);

    // A processor with side buses, or with no bus on either side, is refused before any layout is
    // tried.
    if (input.isDisabled() || output.isDisabled()
        || processor.getBusCount (true) != 1 || processor.getBusCount (false) != 1)
        return std::nullopt;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);

    // Mixed layouts such as mono in and stereo out survive only if the processor's own check
    // allows them.
    if (! processor.checkBusesLayoutSupported (layout))
        return std::nullopt;

    return layout;
}
}

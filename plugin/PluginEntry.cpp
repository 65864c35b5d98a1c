#include "engine/LutoraAudioProcessor.h"

// The framework's wrappers call this once per plug-in instance, after recording their format.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new LutoraAudioProcessor();
}

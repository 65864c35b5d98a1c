/*
 * Callers get the first type the bundle declares and an instance of it, prepared for 48 kHz and
 * 512-sample blocks. A bundle that declares no types gives an empty description and a null
 * instance.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The plug-in as the build wrote it, opened through JUCE's VST3 hosting classes.
struct LoadedVst3
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

inline LoadedVst3 loadBuiltVst3()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, juce::File (LUTORA_VST3_BUNDLE).getFullPathName());

    LoadedVst3 loaded;
    if (types.isEmpty())
        return loaded;

    loaded.description = *types[0];
    juce::String error;
    // The error text is not kept, so callers see a failed instantiation only as a null instance.
    loaded.instance = format.createInstanceFromDescription (loaded.description, 48000.0, 512, error);
    return loaded;
}

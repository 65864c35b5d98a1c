#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace CA
{
// A plug-in format that hands every call to another one, but lets only one thread at a time,
// process-wide, look into plug-in files: the framework's VST3 module cache is not safe for two
// scan threads at once. Everything else of a scan stays parallel.
class OneModuleAtATimeFormat : public juce::AudioPluginFormat
{
public:
    explicit OneModuleAtATimeFormat (juce::AudioPluginFormat& formatToWrap) : wrapped (formatToWrap) {}

    juce::String getName() const override                                        { return wrapped.getName(); }
    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results, const juce::String& fileOrIdentifier) override;
    bool fileMightContainThisPluginType (const juce::String& fileOrIdentifier) override { return wrapped.fileMightContainThisPluginType (fileOrIdentifier); }
    juce::String getNameOfPluginFromIdentifier (const juce::String& fileOrIdentifier) override { return wrapped.getNameOfPluginFromIdentifier (fileOrIdentifier); }
    bool pluginNeedsRescanning (const juce::PluginDescription& d) override         { return wrapped.pluginNeedsRescanning (d); }
    bool doesPluginStillExist (const juce::PluginDescription& d) override          { return wrapped.doesPluginStillExist (d); }
    bool canScanForPlugins() const override                                        { return wrapped.canScanForPlugins(); }
    bool isTrivialToScan() const override                                          { return wrapped.isTrivialToScan(); }
    juce::StringArray searchPathsForPlugins (const juce::FileSearchPath& directories, bool recursive, bool allowAsync) override
    {
        return wrapped.searchPathsForPlugins (directories, recursive, allowAsync);
    }
    juce::FileSearchPath getDefaultLocationsToSearch() override                    { return wrapped.getDefaultLocationsToSearch(); }
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription& d) const override
    {
        return wrapped.requiresUnblockedMessageThreadDuringCreation (d);
    }

    // Held while any thread looks into a plug-in file through this class.
    static juce::CriticalSection& moduleLoadingLock();

private:
    void createPluginInstance (const juce::PluginDescription& description, double rate, int blockSize,
                               PluginCreationCallback callback) override
    {
        wrapped.createPluginInstanceAsync (description, rate, blockSize, std::move (callback));
    }

    juce::AudioPluginFormat& wrapped;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OneModuleAtATimeFormat)
};
}

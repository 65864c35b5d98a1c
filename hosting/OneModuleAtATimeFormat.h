#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace CA
{
// A plug-in format that hands every call to another one, but lets only one thread at a time,
// process-wide, look into plug-in files or make instances from them: the framework's VST3 module
// cache, and the plug-ins' own module entry, are not safe for two threads at once. Everything
// else of a scan stays parallel.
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

    // Held while any thread looks into a plug-in file or makes an instance through this class.
    // Never taken on the audio thread.
    static juce::CriticalSection& moduleLoadingLock();

    // Makes an instance through the format on this, the message thread, holding the lock around
    // all the format does here. The framework's VST3 format opens the module, makes the instance
    // and answers before it returns, so the answer (and what the caller does with the new
    // instance there) is inside the lock too.
    static void createInstance (juce::AudioPluginFormat& format, const juce::PluginDescription& description,
                                double rate, int blockSize, PluginCreationCallback callback);

    // Held while plug-in instances are let go, which ends their use of their modules. Taken on
    // the message thread only: elsewhere the framework hands a VST3 instance's cleanup to the
    // message thread and waits for it, which inside the lock could wait for a message thread
    // that waits for the lock; and so the audio thread never takes it either.
    class InstanceReleaseLock
    {
    public:
        InstanceReleaseLock() : held (juce::MessageManager::existsAndIsCurrentThread())
        {
            if (held)
                moduleLoadingLock().enter();
        }

        ~InstanceReleaseLock()
        {
            if (held)
                moduleLoadingLock().exit();
        }

    private:
        const bool held;

        JUCE_DECLARE_NON_COPYABLE (InstanceReleaseLock)
    };

private:
    void createPluginInstance (const juce::PluginDescription& description, double rate, int blockSize,
                               PluginCreationCallback callback) override
    {
        createInstance (wrapped, description, rate, blockSize, std::move (callback));
    }

    juce::AudioPluginFormat& wrapped;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OneModuleAtATimeFormat)
};
}

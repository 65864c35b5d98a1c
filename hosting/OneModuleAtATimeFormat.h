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
    // The framework's synchronous creation asks this on the message thread, then waits there for
    // the plug-in: while a scan holds the lock or module work waits, the answer is yes, so that
    // creation returns at once with an error instead of waiting for work only this thread runs.
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription& d) const override;

    // Held while any thread looks into a plug-in file, makes an instance from one, or makes,
    // deletes or lets go of what came from one (see ModuleWorkQueue). Scan threads wait for it;
    // the message thread never does, and the audio thread never takes it.
    static juce::CriticalSection& moduleLoadingLock();

    // Makes an instance through the format, holding the lock around all the format does here.
    // For module work (ModuleWorkQueue), whose thread holds the lock already, so this never
    // waits. The framework's VST3 format opens the module, makes the instance and answers
    // before it returns, so the answer (and what the caller does with the new instance there)
    // is inside the lock too.
    static void createInstance (juce::AudioPluginFormat& format, const juce::PluginDescription& description,
                                double rate, int blockSize, PluginCreationCallback callback);

    // The answer to a synchronous creation that a scan overtook between the question and the
    // creation.
    static constexpr const char* busyMessage = "A plug-in scan is loading plug-ins: this plug-in can only be created asynchronously until it ends";

private:
    // As module work: now when the lock is free, else once the scan that holds it lets it go.
    // The framework's synchronous creation is made now or refused now.
    void createPluginInstance (const juce::PluginDescription& description, double rate, int blockSize,
                               PluginCreationCallback callback) override;

    juce::AudioPluginFormat& wrapped;

    // The description that the framework's synchronous creation was just told it may make now.
    // The framework asks and then creates with the same description object, in one call on the
    // message thread; an asynchronous creation comes with a copy of its own. Cleared by the
    // creation, and at the next turn of the message loop for a host that asked and did not create.
    mutable const juce::PluginDescription* synchronousCreationOf = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OneModuleAtATimeFormat)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OneModuleAtATimeFormat)
};
}

#include "hosting/OneModuleAtATimeFormat.h"

#include "hosting/ModuleWorkQueue.h"

#include <utility>

namespace CA
{
namespace
{
    // The framework starts a format's creation only from the format's own message, where no lock
    // of the caller's can reach. Named through a class derived from the format base, the same
    // creation can be started here, inside the lock.
    struct CreationAccess : juce::AudioPluginFormat
    {
        static void create (juce::AudioPluginFormat& format, const juce::PluginDescription& description,
                            double rate, int blockSize, PluginCreationCallback callback)
        {
            (format.*&CreationAccess::createPluginInstance) (description, rate, blockSize, std::move (callback));
        }
    };
}

juce::CriticalSection& OneModuleAtATimeFormat::moduleLoadingLock()
{
    static juce::CriticalSection lock;
    return lock;
}

void OneModuleAtATimeFormat::findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results,
                                                  const juce::String& fileOrIdentifier)
{
    // Scan threads wait here; the message thread only comes here as module work or from a scan
    // on its timer, both of which hold the lock already.
    const juce::ScopedLock sl (moduleLoadingLock());
    wrapped.findAllTypesForFile (results, fileOrIdentifier);
}

void OneModuleAtATimeFormat::createInstance (juce::AudioPluginFormat& format, const juce::PluginDescription& description,
                                             double rate, int blockSize, PluginCreationCallback callback)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedLock sl (moduleLoadingLock());
    CreationAccess::create (format, description, rate, blockSize, std::move (callback));
}

bool OneModuleAtATimeFormat::requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription& description) const
{
    if (wrapped.requiresUnblockedMessageThreadDuringCreation (description))
        return true;

    if (! juce::MessageManager::existsAndIsCurrentThread())
        return false;

    if (! ModuleWorkQueue::wouldRunNow())
        return true;

    synchronousCreationOf = &description;

    juce::MessageManager::callAsync ([weakThis = juce::WeakReference<OneModuleAtATimeFormat> (const_cast<OneModuleAtATimeFormat*> (this))]
    {
        if (auto* self = weakThis.get())
            self->synchronousCreationOf = nullptr;
    });

    return false;
}

void OneModuleAtATimeFormat::createPluginInstance (const juce::PluginDescription& description, double rate, int blockSize,
                                                   PluginCreationCallback callback)
{
    // The framework's synchronous creation waits on this thread for the answer: a scan that took
    // the lock since the question leaves only a refusal.
    if (std::exchange (synchronousCreationOf, nullptr) == &description)
    {
        if (! ModuleWorkQueue::runNowOrNot ([&] { createInstance (wrapped, description, rate, blockSize, std::move (callback)); }))
            callback (nullptr, busyMessage);

        return;
    }

    ModuleWorkQueue::run ([weakThis = juce::WeakReference<OneModuleAtATimeFormat> (this), description, rate, blockSize,
                           callback = std::move (callback)]() mutable
    {
        if (auto* self = weakThis.get())
            createInstance (self->wrapped, description, rate, blockSize, std::move (callback));
        else
            callback (nullptr, "The plug-in format was closed before the plug-in could be made");
    });
}
}

#include "hosting/PluginScanShutdown.h"

#include "hosting/OneModuleAtATimeFormat.h"
#include "hosting/PluginScanTurns.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace CA::PluginScanShutdown
{
namespace
{
    std::atomic<int> run { 0 };
    std::atomic<bool> lookedIntoSincePlaced { false };
    std::atomic<bool> waitStandsAheadOfTheCache { false }, noPlaceForTheBundle { false };

    void waitForScansToLeavePlugins()
    {
        // First the run ends, so that a scan thread that takes the step lock from now on lets it
        // go at once instead of going into another plug-in.
        ++run;

        auto& lock = PluginScanTurns::stepLock();
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + waitMilliseconds;
        auto free = lock.tryEnter();

        while (! free && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            juce::Thread::sleep (5);
            free = lock.tryEnter();
        }

        if (free)
            lock.exit();
    }

    // Deleted with the framework's other shutdown objects; only the one in place waits.
    struct ShutdownWait : private juce::DeletedAtShutdown
    {
        explicit ShutdownWait (bool madeAfterTheCache) : aheadOfTheCache (madeAfterTheCache) {}
        ~ShutdownWait() override;

        const bool aheadOfTheCache;
        bool replaced = false;
    };

    ShutdownWait* inPlace = nullptr;   // message thread

    ShutdownWait::~ShutdownWait()
    {
        if (replaced)
            return;

        inPlace = nullptr;
        waitStandsAheadOfTheCache = false;
        lookedIntoSincePlaced = false;   // the cache goes with this run
        waitForScansToLeavePlugins();
    }

    // Folders where a bundle of our own may go, the most usual first: the temporary folder may
    // be full, read-only or missing.
    juce::Array<juce::File> placesForTheEmptyBundle()
    {
        juce::Array<juce::File> places { juce::File::getSpecialLocation (juce::File::tempDirectory) };

        if (const auto* runtime = std::getenv ("XDG_RUNTIME_DIR"); runtime != nullptr && juce::File::isAbsolutePath (runtime))
            places.add (juce::File (runtime));

        places.add (juce::File ("/dev/shm"));
        places.add (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
        places.add (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
        return places;
    }

    // In a folder of this user's alone, so nobody else can put a library where the look goes.
    bool lookIntoAnEmptyBundleIn (const juce::File& place)
    {
        auto folderName = place.getChildFile ("module-cache-XXXXXX").getFullPathName().toStdString();

        if (::mkdtemp (folderName.data()) == nullptr)
            return false;

        const juce::File folder (folderName);
        const auto bundle = folder.getChildFile ("none.vst3");
        const auto made = bundle.createDirectory().wasOk();

        if (made)
        {
            juce::VST3PluginFormat format;
            juce::OwnedArray<juce::PluginDescription> none;
            format.findAllTypesForFile (none, bundle.getFullPathName());
        }

        folder.deleteRecursively();
        return made;
    }

    // The framework makes its VST3 module cache with its first look into a bundle, and a look
    // into a plug-in may take as long as the plug-in does. A look into an empty bundle of our own
    // makes the cache at once without loading any plug-in (a debug build of the framework asserts
    // that the bundle has no factory). False while another thread holds the module lock (the
    // message thread never waits for it) or when no such bundle can be made anywhere.
    bool makeTheModuleCache()
    {
       #if JUCE_PLUGINHOST_VST3
        auto& lock = OneModuleAtATimeFormat::moduleLoadingLock();

        if (! lock.tryEnter())
            return false;

        auto looked = false;

        for (const auto& place : placesForTheEmptyBundle())
            if ((looked = lookIntoAnEmptyBundleIn (place)))
                break;

        noPlaceForTheBundle = ! looked;
        lock.exit();
        return looked;
       #else
        return true;
       #endif
    }
}

void placeAheadOfTheModuleCache()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (inPlace != nullptr && inPlace->aheadOfTheCache)
        return;

    // Once a look has returned, the cache is there too.
    const auto cacheIsThere = makeTheModuleCache() || lookedIntoSincePlaced.exchange (false);

    if (inPlace != nullptr && ! cacheIsThere)
        return;

    if (inPlace != nullptr)
    {
        inPlace->replaced = true;
        delete inPlace;
    }

    inPlace = new ShutdownWait (cacheIsThere);
    waitStandsAheadOfTheCache = cacheIsThere;
}

bool mayLookIntoAPlugin()
{
    // The shutdown runs on the message thread, so never during a look made there.
    if (juce::MessageManager::existsAndIsCurrentThread())
        return true;

    const auto startedInRun = run.load();
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + lookWaitMilliseconds;

    while (! waitStandsAheadOfTheCache)
    {
        if (noPlaceForTheBundle || run != startedInRun || juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        juce::Thread::sleep (10);
    }

    return true;
}

void pluginLookedInto() noexcept
{
    lookedIntoSincePlaced = true;
}

int currentRun() noexcept
{
    return run.load();
}
}

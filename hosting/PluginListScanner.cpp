#include "hosting/PluginListManager.h"

#include "hosting/PluginScanShutdown.h"
#include "hosting/PluginScanTurns.h"
#include "hosting/ProcessPedal.h"
#include "platform/ModuleKeepAlive.h"
#include "platform/ModulePin.h"

#include <sys/utsname.h>
#include <typeinfo>

namespace CA
{
namespace
{
    // A format object of the scan's own where the framework has one of the same kind, so a scan
    // thread left inside a plug-in never reaches into the host's format manager.
    std::unique_ptr<juce::AudioPluginFormat> ownCopyOf (juce::AudioPluginFormat& format)
    {
       #if JUCE_PLUGINHOST_VST3
        if (typeid (format) == typeid (juce::VST3PluginFormat))
            return std::make_unique<juce::VST3PluginFormat>();
       #endif
       #if JUCE_PLUGINHOST_VST
        if (typeid (format) == typeid (juce::VSTPluginFormat))
            return std::make_unique<juce::VSTPluginFormat>();
       #endif
       #if JUCE_PLUGINHOST_LADSPA && JUCE_LINUX
        if (typeid (format) == typeid (juce::LADSPAPluginFormat))
            return std::make_unique<juce::LADSPAPluginFormat>();
       #endif
       #if JUCE_PLUGINHOST_LV2
        if (typeid (format) == typeid (juce::LV2PluginFormat))
            return std::make_unique<juce::LV2PluginFormat>();
       #endif
        return {};
    }

    // The shared object the framework loads for a VST3 bundle on this machine; none for other files.
    juce::File sharedObjectOf (const juce::String& fileOrIdentifier)
    {
        const juce::File bundle (fileOrIdentifier);
        utsname machine {};

        if (! bundle.hasFileExtension (".vst3") || uname (&machine) != 0)
            return {};

        return bundle.getChildFile ("Contents").getChildFile (juce::String (machine.machine) + "-linux")
                     .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    }

    // How the scan's list looks into a file: as the framework does, holding a reference of its
    // own to the plug-in's shared object meanwhile, so that a framework shutdown that gives up
    // waiting for this thread cannot unmap the code the thread is in.
    struct PinningLookInto : juce::KnownPluginList::CustomScanner
    {
        bool findPluginTypesFor (juce::AudioPluginFormat& format, juce::OwnedArray<juce::PluginDescription>& result,
                                 const juce::String& fileOrIdentifier) override
        {
            // Left out, the file counts as one that could not be scanned, and a later scan tries it.
            if (! PluginScanShutdown::mayLookIntoAPlugin())
                return true;

            const juce::ScopedLock sl (OneModuleAtATimeFormat::moduleLoadingLock());
            const ModulePin pin (sharedObjectOf (fileOrIdentifier));
            format.findAllTypesForFile (result, fileOrIdentifier);
            PluginScanShutdown::pluginLookedInto();
            return true;   // a file is only taken for a crash through the dead man's pedal
        }
    };
}

// What the scan threads use, and all they use: the scanner and the threads share it, and the
// last of them to let go of it deletes it, so a thread that outlives the scanner (and its panel)
// still has everything it touches.
struct PluginListManager::Scanner::Scan
{
    Scan (juce::AudioPluginFormat& formatToScan, const juce::StringArray& filesToScan, const juce::File& deadMansPedalFile,
          bool allowAsyncInstantiation)
        : ownFormat (ownCopyOf (formatToScan)),
          scanFormat (ownFormat != nullptr ? *ownFormat : formatToScan),
          files (filesToScan),
          deadMansPedal (deadMansPedalFile),
          allowAsync (allowAsyncInstantiation)
    {
        list.setCustomScanner (std::make_unique<PinningLookInto>());
    }

    // Message thread, between steps (PluginScanTurns). The directory scanner takes every file
    // the dead man's pedal names for one that crashed a scan.
    void setUp()
    {
        deadMansPedal.takeOverEndedProcesses();
        directoryScanner = std::make_unique<juce::PluginDirectoryScanner> (list, scanFormat, juce::FileSearchPath(), true,
                                                                           deadMansPedal.getFile(), allowAsync);
        directoryScanner->setFilesOrIdentifiersToScan (files);
        isSetUp = true;

        if (files.isEmpty())
            allHandedOut = true;
    }

    // Any thread once set up; one file per call. False once no file is left to hand out.
    bool scanNextFile()
    {
        juce::String name;
        auto more = false;

        {
            const juce::ScopedLock sl (PluginScanTurns::stepLock());

            // Cancelled, or the framework shuts down, while this thread waited for the lock.
            if (stopping || PluginScanShutdown::currentRun() != startedInRun)
                return false;

            more = directoryScanner->scanNextFile (true, name);
            progress.store (directoryScanner->getProgress());
        }

        {
            const juce::ScopedLock sl (nameLock);
            pluginBeingScanned = name;
        }

        if (! more)
            allHandedOut = true;

        return more;
    }

    void runOnThread()
    {
        while (! stopping)
        {
            PluginScanTurns::giveWayToTheMessageThread();

            if (! scanNextFile())
                break;
        }

        --runningThreads;
    }

    // Message thread.
    bool isComplete() const     { return isSetUp && allHandedOut && runningThreads == 0; }

    std::unique_ptr<juce::AudioPluginFormat> ownFormat;
    OneModuleAtATimeFormat scanFormat;   // what the scan loads modules through
    const juce::StringArray files;
    const ProcessPedal deadMansPedal;
    const bool allowAsync;
    const int startedInRun = PluginScanShutdown::currentRun();
    juce::KnownPluginList list;          // what this scan found, merged into the panel's list
    std::unique_ptr<juce::PluginDirectoryScanner> directoryScanner;
    bool isSetUp = false;                // message thread
    juce::CriticalSection nameLock;
    juce::String pluginBeingScanned;
    std::atomic<double> progress { 0.0 };
    std::atomic<bool> stopping { false }, allHandedOut { false };
    std::atomic<int> runningThreads { 0 };
};

//==============================================================================
PluginListManager::Scanner::Scanner (PluginListManager& ownerToUse, juce::AudioPluginFormat& formatToScan,
                                     const juce::StringArray& filesOrIdentifiersToScan, juce::PropertiesFile* settingsToUse,
                                     bool allowAsyncInstantiation, int threads,
                                     const juce::String& title, const juce::String& text)
    : owner (ownerToUse),
      format (formatToScan),
      filesOrIdentifiers (filesOrIdentifiersToScan),
      settings (settingsToUse),
      folderChooser ("Select folders", {}, juce::MessageBoxIconType::NoIcon),
      progressWindow (title, text, juce::MessageBoxIconType::NoIcon),
      numThreads (threads),
      allowAsync (allowAsyncInstantiation)
{
    auto path = format.getDefaultLocationsToSearch();

    if (! filesOrIdentifiers.isEmpty() || path.getNumPaths() == 0)
    {
        folderList.setPath (path);
        startScan();
        return;
    }

    if (settings != nullptr)
        path = juce::FileSearchPath (settings->getValue (searchPathKey (format), path.toString()));

    folderList.setPath (path);
    folderList.setBounds (4, 4, 492, 192);
    folderList.setColour (juce::FileSearchPathListComponent::backgroundColourId,
                          owner.findColour (juce::ResizableWindow::backgroundColourId)
                              .interpolatedWith (owner.findColour (juce::Label::textColourId), 0.1f));
    folderContainer.addAndMakeVisible (folderList);
    folderContainer.setSize (500, 200);
    folderContainer.setColour (juce::Label::outlineColourId, juce::Colour (0xffffffff));
    folderChooser.addCustomComponent (&folderContainer);

    folderChooser.addButton ("Start", 1, juce::KeyPress (juce::KeyPress::returnKey));
    folderChooser.addButton ("Exit", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    folderChooser.enterModalState (true, answerCallback (&Scanner::checkFoldersAndScan), false);
}

PluginListManager::Scanner::~Scanner()
{
    stopTimer();

    // Never waits: a thread inside a plug-in finishes on its own and its result is dropped.
    if (scan != nullptr)
        scan->stopping = true;

    scan.reset();
    folderChooser.removeCustomComponent (0);
}

juce::ModalComponentManager::Callback* PluginListManager::Scanner::answerCallback (void (Scanner::*onYes)())
{
    // A box may answer after its scanner was replaced: then the answer goes nowhere.
    return juce::ModalCallbackFunction::create ([weakThis = juce::WeakReference<Scanner> (this), onYes] (int result)
    {
        if (auto* self = weakThis.get())
        {
            if (result != 0)
                (self->*onYes)();
            else
                self->finishedScan();
        }
    });
}

//==============================================================================
bool PluginListManager::Scanner::isRiskyFolder (const juce::File& folder)
{
    juce::Array<juce::File> roots;
    juce::File::findFileSystemRoots (roots);

    if (roots.contains (folder))
        return true;

    for (auto location : { juce::File::globalApplicationsDirectory, juce::File::userHomeDirectory,
                           juce::File::userDocumentsDirectory, juce::File::userDesktopDirectory,
                           juce::File::tempDirectory, juce::File::userMusicDirectory,
                           juce::File::userMoviesDirectory, juce::File::userPicturesDirectory })
    {
        const auto special = juce::File::getSpecialLocation (location);

        if (special == folder || special.isAChildOf (folder))
            return true;
    }

    return false;
}

juce::String PluginListManager::Scanner::riskyFolderWarning (const juce::File& folder)
{
    return juce::String ("If you choose to scan folders that contain non-plugin files, then scanning may take a long time, "
                         "and can cause crashes when attempting to load unsuitable files.")
           + juce::newLine
           + juce::String ("Are you sure you want to scan the folder \"XYZ\"?").replace ("XYZ", folder.getFullPathName());
}

void PluginListManager::Scanner::checkFoldersAndScan()
{
    const auto path = folderList.getPath();

    for (int i = 0; i < path.getNumPaths(); ++i)
    {
        if (! isRiskyFolder (path[i]))
            continue;

        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "Plugin Scanning",
                                            riskyFolderWarning (path[i]), "Scan", {}, nullptr,
                                            answerCallback (&Scanner::startScan));
        return;
    }

    startScan();
}

void PluginListManager::Scanner::startScan()
{
    folderChooser.setVisible (false);

    auto files = filesOrIdentifiers;

    if (files.isEmpty())
    {
        auto path = folderList.getPath();
        path.removeRedundantPaths();
        files = format.searchPathsForPlugins (path, true, allowAsync);

        if (settings != nullptr)
        {
            settings->setValue (searchPathKey (format), folderList.getPath().toString());
            settings->saveIfNeeded();
        }
    }

    // The scan's list starts empty, so what the panel's list already knows is left out here,
    // as a scan into the panel's list would skip it.
    for (int i = files.size(); --i >= 0;)
        if (owner.list.getBlacklistedFiles().contains (files[i]) || owner.list.isListingUpToDate (files[i], format))
            files.remove (i);

    scan = std::make_shared<Scan> (format, files, owner.deadMansPedalFile, allowAsync);

    progressWindow.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    progressWindow.addProgressBarComponent (progress);
    progressWindow.enterModalState();

    PluginScanShutdown::placeAheadOfTheModuleCache();
    setUpBetweenSteps();
    startTimer (20);
}

void PluginListManager::Scanner::setUpBetweenSteps()
{
    // The message thread only tries the lock: while a thread of another scan is inside a
    // plug-in, the set-up waits for a later turn.
    auto& lock = PluginScanTurns::stepLock();
    const auto free = lock.tryEnter();
    waitingForTurn.wait (! free);

    if (! free)
        return;

    scan->setUp();
    lock.exit();

    // A thread that outlives the host's unloading of our module must still return into it.
    if (numThreads > 0 && ! scan->allHandedOut && ModuleKeepAlive::keepLoaded())
    {
        for (int i = 0; i < numThreads; ++i)
        {
            ++scan->runningThreads;
            ModuleKeepAlive::threadStarted();

            if (juce::Thread::launch ([shared = scan] { shared->runOnThread(); ModuleKeepAlive::threadEnded(); }))
            {
                onThreads = true;
            }
            else
            {
                --scan->runningThreads;
                ModuleKeepAlive::threadEnded();
            }
        }
    }
}

juce::String PluginListManager::Scanner::getPluginBeingScanned() const
{
    if (scan == nullptr)
        return {};

    const juce::ScopedLock sl (scan->nameLock);
    return scan->pluginBeingScanned;
}

void PluginListManager::Scanner::mergeFound()
{
    // Only the scan threads add types to the scan's list, under its own lock; its failed files
    // change only as the scan starts, on this thread.
    if (scan->list.getNumTypes() != mergedTypes)
    {
        const auto found = scan->list.getTypes();

        for (const auto& type : found)
            owner.list.addType (type);

        mergedTypes = found.size();
    }

    for (const auto& file : scan->list.getBlacklistedFiles())
        owner.list.addToBlacklist (file);
}

void PluginListManager::Scanner::finishedScan()
{
    stopTimer();
    juce::StringArray failed;

    if (scan != nullptr)
    {
        mergeFound();

        // A cancelled scan ends quietly; its threads stop after the file they are in.
        if (scan->isComplete())
            failed = scan->directoryScanner->getFailedFiles();
        else
            scan->stopping = true;

        scan.reset();
    }

    owner.scanFinished (failed);   // deletes this scanner
}

void PluginListManager::Scanner::timerCallback()
{
    if (inTimer || scan == nullptr)
        return;

    PluginScanShutdown::placeAheadOfTheModuleCache();

    if (! scan->isSetUp)
    {
        setUpBetweenSteps();
    }
    else if (! onThreads && ! scan->allHandedOut)
    {
        // Scanning on this thread, which never waits for a scan thread of another panel.
        const juce::ScopedValueSetter<bool> guard (inTimer, true);
        auto& step = PluginScanTurns::stepLock();
        auto& modules = OneModuleAtATimeFormat::moduleLoadingLock();
        const auto free = step.tryEnter();
        waitingForTurn.wait (! free);

        if (free)
        {
            if (modules.tryEnter())
            {
                scan->scanNextFile();
                modules.exit();
                startTimer (20);
            }

            step.exit();
        }
    }

    if (juce::Component::getCurrentlyModalComponent() != &progressWindow || scan->isComplete())
    {
        finishedScan();   // the user cancelled, another box took over, or every file is done
        return;
    }

    mergeFound();
    progress = scan->progress.load();   // the bar reads it on this thread
    progressWindow.setMessage ("Testing:\n\n" + getPluginBeingScanned());
}
}

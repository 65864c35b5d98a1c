#include "hosting/PluginListManager.h"

namespace CA
{
struct PluginListManager::Scanner::ScanJob : public juce::ThreadPoolJob
{
    explicit ScanJob (Scanner& s) : juce::ThreadPoolJob ("pluginscan"), scanner (s) {}

    JobStatus runJob() override
    {
        while (! shouldExit() && scanner.doNextScan())
        {
        }

        return jobHasFinished;
    }

    Scanner& scanner;
};

//==============================================================================
PluginListManager::Scanner::Scanner (PluginListManager& ownerToUse, juce::AudioPluginFormat& formatToScan,
                                     const juce::StringArray& filesOrIdentifiersToScan, juce::PropertiesFile* settingsToUse,
                                     bool allowAsyncInstantiation, int threads,
                                     const juce::String& title, const juce::String& text)
    : owner (ownerToUse),
      format (formatToScan),
      scanFormat (formatToScan),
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

    if (pool != nullptr)
    {
        pool->removeAllJobs (true, 60000);
        pool.reset();
    }

    directoryScanner.reset();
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

    directoryScanner = std::make_unique<juce::PluginDirectoryScanner> (owner.list, scanFormat, folderList.getPath(), true,
                                                                        owner.deadMansPedalFile, allowAsync);

    if (! filesOrIdentifiers.isEmpty())
    {
        directoryScanner->setFilesOrIdentifiersToScan (filesOrIdentifiers);
    }
    else if (settings != nullptr)
    {
        settings->setValue (searchPathKey (format), folderList.getPath().toString());
        settings->saveIfNeeded();
    }

    progressWindow.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    progressWindow.addProgressBarComponent (progress);
    progressWindow.enterModalState();

    if (numThreads > 0)
    {
        pool = std::make_unique<juce::ThreadPool> (numThreads, 0);

        for (int i = 0; i < numThreads; ++i)
            pool->addJob (new ScanJob (*this), true);
    }

    startTimer (20);
}

juce::String PluginListManager::Scanner::getPluginBeingScanned() const
{
    const juce::ScopedLock sl (nameLock);
    return pluginBeingScanned;
}

bool PluginListManager::Scanner::doNextScan()
{
    juce::String name;
    const auto more = directoryScanner->scanNextFile (true, name);

    {
        const juce::ScopedLock sl (nameLock);
        pluginBeingScanned = name;
    }

    if (more)
        scanProgress.store (directoryScanner->getProgress());

    if (! more)
        finished = true;

    return more;
}

void PluginListManager::Scanner::finishedScan()
{
    stopTimer();

    // Let every worker stop before the list is reported and this scanner goes away.
    if (pool != nullptr)
        pool->removeAllJobs (true, 60000);

    const auto failed = directoryScanner != nullptr ? directoryScanner->getFailedFiles() : juce::StringArray();
    owner.scanFinished (failed);   // deletes this scanner
}

void PluginListManager::Scanner::timerCallback()
{
    if (inTimer || directoryScanner == nullptr)
        return;

    if (pool == nullptr)
    {
        const juce::ScopedValueSetter<bool> guard (inTimer, true);

        if (doNextScan())
            startTimer (20);
    }

    if (juce::Component::getCurrentlyModalComponent() != &progressWindow)
        finished = true;   // the user cancelled, or another box took over

    if (finished)
    {
        finishedScan();
        return;
    }

    progress = scanProgress.load();   // the bar reads it on this thread
    progressWindow.setMessage ("Testing:\n\n" + getPluginBeingScanned());
}
}

#pragma once

#include "hosting/OneModuleAtATimeFormat.h"
#include "hosting/PluginScanTurns.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace CA
{
// The plug-in host's list panel: a table of the known plug-ins, buttons to clear it, remove
// entries, drop missing plug-ins, show a plug-in's folder and scan for each hosting format,
// and plug-in files dropped onto it are scanned and added.
class PluginListManager : public juce::Component,
                          public juce::FileDragAndDropTarget,
                          public juce::ChangeListener
{
public:
    class Scanner;

    // settings may be null: then no search path is remembered. threads 0 scans on the timer.
    PluginListManager (juce::AudioPluginFormatManager& formats, juce::KnownPluginList& list,
                       const juce::File& deadMansPedalFile, juce::PropertiesFile* settings,
                       int numThreads = 0, bool allowAsyncInstantiation = false);
    ~PluginListManager() override;

    static constexpr const char* searchPathKeyPrefix = "lastPluginScanPath_";
    static juce::String searchPathKey (const juce::AudioPluginFormat& format);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override    { return true; }
    void filesDropped (const juce::StringArray& files, int, int) override;

    void refresh();
    void showOptionsMenu();
    void clearList();
    void removeSelected();
    void removeMissing();
    void showSelectedFolder();
    bool canShowSelectedFolder() const;
    void scanFor (juce::AudioPluginFormat& format, const juce::StringArray& filesOrIdentifiers = {});
    void scanFinished (const juce::StringArray& failedFiles);

    // The note shown after a scan in which some files failed; empty when none did.
    static juce::String scanReportText (const juce::StringArray& failedFiles);

    // The text a table cell shows. A file that failed a scan shows its file name in the name
    // column, and the failure followed by its full path in the description column.
    juce::String getCellText (int row, int column) const;
    static constexpr const char* failedToLoadText = "Failed to load: ";

    void setDialogTexts (const juce::String& title, const juce::String& text);
    void setLogo (std::unique_ptr<juce::Drawable> newLogo);

    Scanner* getCurrentScanner() const noexcept        { return currentScanner.get(); }
    juce::TableListBox& getTable() noexcept             { return table; }
    juce::KnownPluginList& getList() noexcept           { return list; }

    int logoWidth = 120, buttonWidth = 110, buttonHeight = 24, gap = 6, top = 6;
    juce::TextButton optionsButton { "Options..." }, clearButton { "Clear list" },
                     removeButton { "Remove selected" }, removeMissingButton { "Remove missing" },
                     showFolderButton { "Show folder" };

private:
    class TableModel;

    juce::AudioPluginFormatManager& formatManager;
    juce::KnownPluginList& list;
    juce::File deadMansPedalFile;
    juce::TableListBox table;
    std::unique_ptr<TableModel> tableModel;
    std::unique_ptr<juce::Drawable> logo;
    juce::String dialogTitle, dialogText;
    juce::PropertiesFile* settings;
    int numThreads;
    bool allowAsync;
    std::unique_ptr<Scanner> currentScanner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginListManager)
};

// One scan of one format: asks for the folders (remembered per format in the settings), warns
// about folders that hold far more than plug-ins, shows progress and walks the files on the
// timer or on threads of its own. The scan fills a list of its own, merged into the panel's on
// the message thread as it goes. Cancel and closing the panel return at once: a scan thread
// inside a plug-in is never stopped by force; it finishes on its own, holding only what the
// scan shares with it, and its result is dropped.
class PluginListManager::Scanner : private juce::Timer
{
public:
    Scanner (PluginListManager& owner, juce::AudioPluginFormat& format, const juce::StringArray& filesOrIdentifiers,
             juce::PropertiesFile* settings, bool allowAsync, int numThreads,
             const juce::String& title, const juce::String& text);
    ~Scanner() override;

    // True for a folder that is a file-system root or holds one of the user's or the system's
    // big folders: scanning it is slow and loads unsuitable files.
    static bool isRiskyFolder (const juce::File& folder);
    static juce::String riskyFolderWarning (const juce::File& folder);

    juce::AlertWindow& getFolderChooser() noexcept          { return folderChooser; }
    juce::AlertWindow& getProgressWindow() noexcept         { return progressWindow; }
    juce::FileSearchPathListComponent& getFolderList() noexcept { return folderList; }
    bool isScanning() const noexcept                        { return scan != nullptr; }
    bool hasPool() const noexcept                           { return onThreads; }
    juce::String getPluginBeingScanned() const;

private:
    struct Scan;

    juce::ModalComponentManager::Callback* answerCallback (void (Scanner::*onYes)());
    void checkFoldersAndScan();
    void startScan();
    void setUpBetweenSteps();
    void finishedScan();
    void mergeFound();
    void timerCallback() override;

    PluginListManager& owner;
    juce::AudioPluginFormat& format;
    juce::StringArray filesOrIdentifiers;
    juce::PropertiesFile* settings;
    juce::AlertWindow folderChooser, progressWindow;
    juce::Label folderContainer;
    juce::FileSearchPathListComponent folderList;
    std::shared_ptr<Scan> scan;                // shared with the scan threads
    double progress = 0.0;                     // shown by the bar; message thread only
    const int numThreads;
    const bool allowAsync;
    bool onThreads = false;
    int mergedTypes = 0;
    bool inTimer = false;
    PluginScanTurns::Waiting waitingForTurn;   // while this thread waits for a step of its own

    JUCE_DECLARE_WEAK_REFERENCEABLE (Scanner)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Scanner)
};
}

#pragma once

#include "ui/dialogs/ManageDialogComponent.h"

#include <functional>

namespace CA
{
// The file chooser shown as an overlay inside the editor: the framework's file browser with a
// header text, the action button, "Cancel", and in save mode "New Folder" and "Delete Folder".
// Its own questions (overwrite, new folder, delete folder) are overlays on top of itself.
//
// In save mode with a single "*.ext" pattern the chosen file always ends in that extension,
// appended when missing, both for the overwrite question and for the result, so "Rock" asks
// before replacing Rock.xml. The overwrite question keeps the file it names, and that file is
// the result when it is answered.
// "Delete Folder" only deletes folders inside the root it was given.
class FileChooserComponent : public juce::Component,
                             public juce::FileBrowserListener,
                             public ManageDialogComponent
{
public:
    // Told once per confirm or cancel; `confirmed` is false for a cancel.
    using ResultCallback = std::function<void (FileChooserComponent* chooser, void* context, bool confirmed)>;

    FileChooserComponent (const juce::String& name, const juce::String& instructions, int flags,
                          const juce::File& rootFolder, ResultCallback callback, void* context,
                          const juce::String& fileWildcard);
    ~FileChooserComponent() override;

    // The confirmed file once the chooser has been confirmed, else the file the browser names.
    juce::File getResultFile() const;

    void confirm();
    void cancel();
    void askNewFolder();
    void createFolder (const juce::String& name);
    void askDeleteFolder();

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override    {}
    void fileDoubleClicked (const juce::File&) override;
    void browserRootChanged (const juce::File&) override                     {}

    juce::FileBrowserComponent& getBrowser() noexcept       { return browser; }
    juce::TextButton& getOkButton() noexcept                { return okButton; }
    juce::TextButton& getCancelButton() noexcept            { return cancelButton; }
    juce::TextButton& getNewFolderButton() noexcept         { return newFolderButton; }
    juce::TextButton& getDeleteFolderButton() noexcept      { return deleteFolderButton; }

    static constexpr const char* createFolderFailedMessage = "Couldn't create the folder!";

private:
    void finish (bool confirmed, const juce::File& file);
    void setChoosingEnabled (bool enabled);
    bool isSaveMode() const;

    juce::File rootFolder;
    void* context = nullptr;
    bool confirmOverwrite = true;
    juce::WildcardFileFilter fileFilter;
    juce::FileBrowserComponent browser;
    juce::TextButton okButton, cancelButton { "Cancel" }, newFolderButton { "New Folder" },
                     deleteFolderButton { "Delete Folder" };
    juce::String instructions;
    juce::TextLayout headerText;
    ResultCallback resultCallback;
    juce::String saveExtension;   // the one extension a saved file gets, or empty
    juce::File confirmedFile;     // what the last confirmation chose

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileChooserComponent)
};
}

/*
 * Runs the file chooser overlay: the framework's file browser, filtered by a wildcard filter, with
 * an action button, a cancel button and, in save mode, buttons to create and delete folders.
 * Button clicks and the browser's listener calls lead to confirm, cancel, askNewFolder and
 * askDeleteFolder. Their questions are shown through the inherited dialog holder, and the answers
 * come back to finish, createFolder or a recursive delete. finish hides the chooser, records the
 * confirmed file and calls the result callback under a RunningCallback. selectionChanged keeps the
 * buttons in step with the browser and runs again whenever choosing is re-enabled.
 */
#include "ui/dialogs/FileChooserComponent.h"

#include "ui/dialogs/NewFolderContainer.h"
#include "ui/dialogs/RunningCallback.h"
#include "ui/lookandfeel/AlertIcons.h"
#include "ui/lookandfeel/FaceForText.h"

namespace CA
{
namespace
{
    constexpr int outerMargin = 20;
    // The height of the strip under the browser; reducing it by 10 above and below leaves exactly
    // buttonHeight.
    constexpr int buttonRowHeight = 46;
    constexpr int buttonHeight = 26;
    constexpr int gap = 16;

    // ".xml" for the wildcard "*.xml"; empty when the wildcard is not one plain extension.
    juce::String singleExtension (const juce::String& wildcard)
    {
        // The length check rejects a bare "*.". For "*.xml" the result is ".xml"; "*.*" and
        // "*.xml;*.txt" give empty, because the rest contains a wildcard or separator character.
        if (! wildcard.startsWith ("*.") || wildcard.length() < 3)
            return {};

        const auto extension = wildcard.substring (1);
        return extension.containsAnyOf ("*?;, ") ? juce::String() : extension;
    }
}

// fileFilter is declared before browser, so it already exists when the browser takes its address.
// Files match the wildcard only when files can be selected, and directories match "*" only when
// directories can be selected.
FileChooserComponent::FileChooserComponent (const juce::String& name, const juce::String& instructionText, int browserFlags,
                                            const juce::File& root, ResultCallback callback, void* contextToReport,
                                            const juce::String& fileWildcard)
    : ManageDialogComponent (static_cast<juce::Component&> (*this)),
      rootFolder (root),
      context (contextToReport),
      fileFilter ((browserFlags & juce::FileBrowserComponent::canSelectFiles) != 0 ? fileWildcard : juce::String(),
                  (browserFlags & juce::FileBrowserComponent::canSelectDirectories) != 0 ? "*" : juce::String(),
                  {}),
      browser (browserFlags, root, &fileFilter, nullptr),
      instructions (instructionText),
      resultCallback (std::move (callback))
{
    setName (name);

    // Only save mode gets an extension to append; in open mode saveExtension stays empty.
    if ((browserFlags & juce::FileBrowserComponent::saveMode) != 0)
        saveExtension = singleExtension (fileWildcard);

    okButton.setButtonText (browser.getActionVerb());
    okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));

    addAndMakeVisible (browser);
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);
    // Both folder buttons start hidden; selectionChanged decides whether they show.
    addChildComponent (newFolderButton);
    addChildComponent (deleteFolderButton);

    okButton.onClick = [this] { confirm(); };
    cancelButton.onClick = [this] { cancel(); };
    newFolderButton.onClick = [this] { askNewFolder(); };
    deleteFolderButton.onClick = [this] { askDeleteFolder(); };

    browser.addListener (this);
    // Sets the initial button states before the browser reports any event.
    selectionChanged();
    browser.setSize (100, 100);
}

FileChooserComponent::~FileChooserComponent()
{
    // The listener is removed first, so no selection callback reaches a half-destroyed chooser;
    // closeDialog then deletes any question that is still open.
    browser.removeListener (this);
    closeDialog();
}

bool FileChooserComponent::isSaveMode() const
{
    return browser.isSaveMode();
}

juce::File FileChooserComponent::getResultFile() const
{
    // A stored confirmation takes precedence over whatever the browser now shows; a cancel resets
    // it to empty.
    if (confirmedFile != juce::File())
        return confirmedFile;

    // With nothing selected and no valid typed name there is no result.
    if (browser.getNumSelectedFiles() == 0 && ! browser.currentFileIsValid())
        return {};

    auto file = browser.getSelectedFile (0);

    // Appended unless already there, so that a dot inside a name stays part of it.
    if (saveExtension.isNotEmpty() && file != juce::File() && ! file.isDirectory()
        && ! file.getFileName().endsWith (saveExtension))
        file = file.getSiblingFile (file.getFileName() + saveExtension);

    return file;
}

//==============================================================================
void FileChooserComponent::confirm()
{
    // The overwrite question is asked only in save mode when confirmOverwrite is set; opening
    // never asks.
    if (isSaveMode() && confirmOverwrite)
    {
        const auto file = getResultFile();

        if (file != juce::File() && file.exists())
        {
            // The answer is about this file, whatever the name box holds by then; and while the
            // question is open the chooser takes no edits, not even from the keyboard focus it had.
            setChoosingEnabled (false);
            showQuestion (AlertIcons::warning,
                          "There's already a file called: " + file.getFullPathName() + "\n\n"
                              + "Are you sure you want to overwrite it?",
                          "Overwrite", "Cancel",
                          [this, file] (void*, void*, int button)
                          {
                              setChoosingEnabled (true);
                              // Button 1 is "Overwrite". On "Cancel", finish still receives the
                              // file but stores an empty one because confirmed is false.
                              finish (button == 1, file);
                          },
                          nullptr);
            return;
        }
    }

    // Reached when nothing is overwritten: open mode, an empty result or a file that does not
    // exist yet.
    finish (true, getResultFile());
}

void FileChooserComponent::cancel()
{
    finish (false, {});
}

void FileChooserComponent::setChoosingEnabled (bool enabled)
{
    // Hidden folder buttons are included as well, so re-enabling never leaves one of them stuck
    // disabled.
    for (auto* part : std::initializer_list<juce::Component*> { &browser, &okButton, &cancelButton, &newFolderButton, &deleteFolderButton })
        part->setEnabled (enabled);

    // Instead of leaving everything enabled, this recomputes the action and delete buttons from
    // the browser's current state.
    if (enabled)
        selectionChanged();
}

void FileChooserComponent::finish (bool confirmed, const juce::File& file)
{
    // The chooser is hidden before the callback runs, so it is out of view even when the owner
    // keeps it.
    setVisible (false);
    confirmedFile = confirmed ? file : juce::File();

    if (! resultCallback)
        return;

    // The owner may replace this chooser from its callback; its holder then deletes it later.
    const auto call = resultCallback;
    // The marker lives until the call returns, so the holder can tell that this chooser's callback
    // is still on the stack.
    const RunningCallback running (*this);
    call (this, context, confirmed);
}

void FileChooserComponent::askNewFolder()
{
    // Without an existing root directory there is nowhere to create a folder.
    if (! browser.getRoot().isDirectory())
        return;

    showDialog (new DialogComponent (new NewFolderContainer(), "Create Folder", "Cancel", 2, nullptr,
                                     [this] (void*, void* content, int button)
                                     {
                                         // The dialog hands its content back untyped; button 1 is
                                         // "Create Folder", and a failed cast does nothing.
                                         auto* panel = dynamic_cast<NewFolderContainer*> (static_cast<juce::Component*> (content));

                                         if (button == 1 && panel != nullptr)
                                             createFolder (panel->folderNameEditor.getText());
                                     }));
}

void FileChooserComponent::createFolder (const juce::String& name)
{
    // Characters that are illegal in file names are removed; a blank or all-illegal entry leaves
    // an empty name and creates nothing.
    const auto legalName = juce::File::createLegalFileName (name);

    if (legalName.isEmpty())
        return;

    // The browser is refreshed even after a failure, so the list matches the disk.
    if (! browser.getRoot().getChildFile (legalName).createDirectory())
        showMessage (createFolderFailedMessage, nullptr);

    browser.refresh();
}

void FileChooserComponent::askDeleteFolder()
{
    // The highlighted item is used, which a typed name can differ from.
    const auto folder = browser.getHighlightedFile();

    if (! folder.isDirectory())
        return;

    // The check holds for folders nested at any depth, but not for the root itself.
    if (! folder.isAChildOf (rootFolder))
    {
        showMessage ("It's only possible to delete folders inside \"" + rootFolder.getFileName() + "\"!", nullptr);
        return;
    }

    // The question names the folder and deletes exactly that one, whatever is selected later.
    showQuestion (AlertIcons::warning, "Are you sure you want to delete the folder \"" + folder.getFileName() + "\"?",
                  "Delete", "Cancel",
                  [this, folder] (void*, void*, int button)
                  {
                      if (button != 1)
                          return;

                      // With false, symbolic links are not followed into their targets.
                      folder.deleteRecursively (false);
                      browser.refresh();
                  },
                  nullptr);
}

//==============================================================================
void FileChooserComponent::selectionChanged()
{
    // Disabling the browser while a question is open also keeps the action button disabled.
    okButton.setEnabled (browser.isEnabled() && browser.currentFileIsValid());

    // Folder management is offered only in save mode with an existing root directory.
    const auto manageFolders = isSaveMode() && browser.getRoot().isDirectory();
    newFolderButton.setVisible (manageFolders);
    deleteFolderButton.setVisible (manageFolders);
    // Enabled only while the highlighted item is a directory.
    deleteFolderButton.setEnabled (browser.getHighlightedFile().isDirectory());

    // The browser's one text box is its file name box, which shows the chosen or typed name.
    for (auto* child : browser.getChildren())
        if (auto* nameBox = dynamic_cast<juce::TextEditor*> (child))
            FaceForText::applyToEditor (*nameBox);
}

void FileChooserComponent::fileDoubleClicked (const juce::File&)
{
    // Button states are brought up to date first, and then the action button is clicked, which
    // runs confirm.
    selectionChanged();
    okButton.triggerClick();
}

//==============================================================================
void FileChooserComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
    // The header keeps a 6-pixel inset and is clipped to the component's height.
    headerText.draw (g, juce::Rectangle<int> (6, 6, juce::jmax (getWidth() - 12, 0),
                                              juce::jmin (juce::jmax (getHeight() - 12, 0), (int) headerText.getHeight()))
                            .toFloat());
}

void FileChooserComponent::resized()
{
    const auto width = getWidth();
    // The width matches the 6-pixel insets used in paint, and the huge height lets the text take
    // as many lines as it needs.
    headerText.createLayout (getLookAndFeel().createFileChooserHeaderText (getName(), instructions),
                             (float) (width - 12), 10000000.0f);

    // For example, a 600x400 chooser leaves 560x360. A 30-pixel header removes 40, the browser
    // gets 274, and the row keeps 46.
    auto area = getLocalBounds().reduced (outerMargin);
    area.setSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));
    area.removeFromTop (juce::jmin (area.getHeight(), juce::roundToInt (headerText.getHeight()) + 10));

    browser.setBounds (area.removeFromTop (juce::jmax (0, area.getHeight() - buttonRowHeight)));

    // The row is inset 16 pixels at the sides and 10 at the top and bottom, so a 46-pixel strip
    // leaves 26.
    auto row = area.reduced (gap, 10);

    for (auto* button : { &okButton, &cancelButton, &newFolderButton, &deleteFolderButton })
        button->changeWidthToFitText (buttonHeight);

    // The action button sits at the right with an extra gap of width, and "Cancel" sits to its
    // left after another gap.
    okButton.setBounds (row.removeFromRight (okButton.getWidth() + gap));
    row.removeFromRight (gap);
    cancelButton.setBounds (row.removeFromRight (cancelButton.getWidth()));

    newFolderButton.setBounds (row.removeFromLeft (newFolderButton.getWidth()));
    row.removeFromLeft (gap);
    // "Delete Folder" is cut down to whatever width is left, so it cannot overlap "Cancel".
    deleteFolderButton.setBounds (row.removeFromLeft (juce::jmin (deleteFolderButton.getWidth(), row.getWidth())));

    // Any open question overlay covers the whole chooser.
    resizeDialog (width, getHeight());
}

void FileChooserComponent::lookAndFeelChanged()
{
    // A look-and-feel change is passed on to the current overlay and to later ones.
    setDialogLookAndFeel (&getLookAndFeel());
}
}

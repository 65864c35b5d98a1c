#pragma once

#include "ui/presets/LabelPreset.h"
#include "ui/presets/PowerButton.h"
#include "ui/presets/ToolBarButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>
#include <memory>

namespace CA
{
class ListTreeViewItem;
class PluginEditor;
class PluginProcessor;

// The preset bar across the top of the editor: settings menu, previous and next preset, undo
// and redo, the A/B comparison, the current preset's name (which opens the preset browser),
// Save, Save As, Delete and the power switch. It also keeps the preset index table and does
// the preset folder work: loading, saving, deleting and following "CurrentPreset".
//
// Every preset is numbered in one flat table: 0 is "Default", then the factory folder's files,
// the old location's and the user folder's, each folder's sub-folders before its own files.
// Each A/B bank remembers its preset by path; its index is looked up again whenever the table
// is rebuilt, so Save and Delete always act on the file the label names. The banks' presets and
// the sounding bank live with the processor, and the sounding state's "CurrentPreset" always
// names the sounding bank's preset, so a new editor or a state read again shows the same.
class ToolBar : public juce::Label,
                public juce::Timer,
                public juce::Button::Listener
{
public:
    ToolBar (PluginProcessor& processor, PluginEditor& editor);
    ~ToolBar() override;

    void resized() override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;
    void mouseDown (const juce::MouseEvent&) override;

    //==============================================================================
    // Preset storage
    void initPresetFolders();
    void rebuildPresetTree();
    // Rebuilds the table; with a root, also the tree below it. `currentFolder` reports the
    // folder item that holds `currentPath`, or none.
    void buildPresetTree (const juce::String& currentPath, ListTreeViewItem* root, ListTreeViewItem** currentFolder);
    void scanPresetFolder (const juce::File& folder, int& runningIndex, const juce::File& currentFile,
                           ListTreeViewItem* parent, ListTreeViewItem** currentFolder, int depth = 0);
    void loadPresetByIndex (int index);
    void savePresetToFile (const juce::File& file);
    void deleteSelectedPreset();
    int indexOfPath (const juce::String& text) const;
    bool isFactoryPresetName (const juce::String& text) const;
    juce::File getUserPresetFolder() const      { return userPresetFolder; }

    // Opens the preset browser over the editor, in the folder of the current bank's preset.
    void openPresetBrowser();
    // Shows the user preset folder in the system's file browser.
    void openUserPresetFolder() const;

    const std::map<int, juce::String>& getPresetPaths() const noexcept   { return presetPaths; }
    int getFirstUserPresetIndex() const noexcept                          { return firstUserPresetIndex; }
    int getCurrentBank() const noexcept                                   { return currentBank; }
    int getBankPresetIndex (int bank) const noexcept                      { return bankPresetIndex[bank & 1]; }
    LabelPreset& getPresetLabel() const noexcept                          { return *presetLabel; }

    // Texts the bar shows when something goes wrong.
    static constexpr const char* noPresetFolderMessage = "Couldn't find the presets folder!";
    static constexpr const char* loadFailedMessage = "Couldn't load the preset: ";
    static constexpr const char* saveFailedMessage = "Couldn't save the preset: ";
    static constexpr const char* deleteFailedMessage = "Couldn't move the preset to the trash: ";

protected:
    void buildToolBar();

    std::map<int, juce::String> presetPaths;
    juce::Colour oldFolderColour;
    juce::Colour factoryFolderColour;
    int firstUserPresetIndex = 0;
    bool bankAIsSelected = true;
    int currentBank = 0;
    int bankPresetIndex[2] { -1, -1 };
    int margin = 5;
    int wideButtonWidth = 50;
    float buttonInset = 0.2f;
    juce::File userPresetFolder;
    int smallButtonWidth = 30;
    juce::TooltipWindow tooltipWindow { this };

    std::unique_ptr<PowerButton> powerButton;
    std::unique_ptr<ToolBarButton> nextButton, previousButton, undoButton, redoButton, saveButton, saveAsButton,
                                   deleteButton, settingsButton, bankAButton, copyBankButton, bankBButton;
    std::unique_ptr<LabelPreset> presetLabel;

    PluginProcessor& processor;
    PluginEditor& editor;

private:
    // The preset each bank shows, by path ("Default" for the default preset, empty for none),
    // kept by the processor so that a new editor finds both banks as they were.
    juce::String* const bankPresetPath;
    // Where "+" and "-" go on from after a load that failed; -1 when they go on from the bank's preset.
    int failedLoadIndex = -1;

    void selectBankPreset (int bank, const juce::String& path);
    void followBankPaths();
    juce::String currentBankPath() const        { return bankPresetPath[currentBank]; }
    juce::File factoryPresetFolder() const;
    juce::File oldPresetFolder() const;
    bool hasUserPresetFolder() const;
    juce::String nameForBank (int bank) const;
    void switchBank();
    void saveCurrentPreset();
    void askSaveAs();
    void askDelete();
    void deletePresetFile (const juce::String& path);
    void updateSaveButton();
    void step (int direction);
    void setCurrentPresetProperty (const juce::String& value);
    std::array<juce::Button*, 12> buttons() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolBar)
};
}

#pragma once

#include "ui/dialogs/ManageDialogComponent.h"
#include "ui/lists/ListTreeView.h"

#include <functional>

namespace CA
{
class PluginEditor;
class PluginProcessor;

// The settings menu that the preset bar's "?" opens over the editor: the manual, the plug-in
// size and the about box, and in the stand-alone application the audio and MIDI devices. Entry
// codes drive one dispatcher, which also knows the MIDI mapping folders and the sign-up panel
// that no menu of this product contains. Choosing an entry leaves the menu open unless the entry
// replaces it; MIDI dialogs and questions open inside the menu itself.
class ListSideView : public ListTreeView,
                     public ManageDialogComponent
{
public:
    // The header without "< Back": inside a folder only "Close" leaves.
    class HeaderSide : public ListTreeView::Header
    {
    public:
        explicit HeaderSide (ListTreeView& owner);
    };

    // Folder codes of the dispatcher; -1 is the root.
    enum FolderCode { rootFolder = -1, sizeFolder = 10, midiEnableFolder = 50, midiChannelFolder = 100,
                      midiParameterFolder = 200, programChangeFolder = 300 };
    // Entry codes in the root.
    enum EntryCode { manualEntry = 1, aboutEntry = 2, mailListEntry = 3, audioMidiSettingsEntry = 4,
                     clearAllMidiEntry = 60 };

    ListSideView (PluginProcessor* processor, const juce::Image& aboutImage, juce::Colour versionColour,
                  const juce::URL& webAddress);
    ~ListSideView() override;

    void lookAndFeelChanged() override;
    void resized() override;
    virtual void onSideMenuItemClicked();
    virtual void openAudioMidiSettings()    {}
    virtual juce::String getProgramChangeItemText (int program);
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    void buildSettingsMenu();
    // 0 Min, 1 25%, 2 50%, 3 75%, 4 Max of the editor's size limits; anything else Min.
    void setPluginSize (int step);
    void buildMidiParameterItems (ListTreeViewItem& folder);
    void rebuildMidiParameterItems();
    void refreshProgramChangeItems();
    void clearAllMidiSettings();

    // The size a step asks for within the given limits, before the aspect ratio is applied.
    static juce::Point<int> requestedPluginSize (int step, juce::Point<int> minimum, juce::Point<int> maximum);
    // Where the manual lies, or no file when the program-files folder is unknown.
    static juce::File manualFile();

    PluginProcessor* getProcessor() const noexcept   { return processor; }

protected:
    // The editor that shows this menu: the one it sits in, else the processor's active editor.
    PluginEditor* getEditor() const;
    // Lets the editor show another dialog in place of this menu, once the click that asked for
    // it has been handled: nothing of the menu is deleted while its own handler runs.
    void replaceMenu (std::function<void (PluginEditor&)> showReplacement);
    void handleRootEntry (int code);

    juce::URL webAddress;
    juce::Image aboutImage;
    juce::Colour versionColour;
    juce::Rectangle<int> versionBounds { 335, 382, 150, 18 };
    PluginProcessor* processor = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListSideView)
};
}

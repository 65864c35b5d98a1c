/*
 * Edits the mapping of one MIDI program number to a preset. The read-only field shows the mapped
 * preset's file name. "Select preset" builds a browser from the tool bar's preset tree and shows
 * it through ManageDialogComponent. A choice, Clear and Enable each write to the processor at
 * once. Closing hides the dialog and has the menu refresh its program change rows.
 */
#include "ui/midi/DialogMidiProgramChange.h"

#include "engine/processor/PluginProcessor.h"
#include "ui/editor/PluginEditor.h"
#include "ui/lookandfeel/FaceForText.h"
#include "ui/menu/ListSideView.h"
#include "ui/midi/MidiDialogParts.h"
#include "ui/presets/ListPresetsView.h"
#include "ui/presets/ToolBar.h"

#include <cmath>
#include <map>
#include <memory>

namespace CA
{
namespace
{
    // The preset browser for a program mapping: it moves through the tree like the plain list,
    // without the title of the bar's browser, and acts on search results as the bar's does.
    class ListMIDIPresetsView : public ListPresetsView
    {
    public:
        using ListPresetsView::ListPresetsView;

        void listBoxItemClicked (int row, const juce::MouseEvent& event) override
        {
            if (searchResults.isEmpty())
                ListTreeView::listBoxItemClicked (row, event);
            else
                ListPresetsView::listBoxItemClicked (row, event);
        }
    };
}

DialogMidiProgramChange::DialogMidiProgramChange (PluginProcessor* processorToUse, int programNumber, ListSideView* menuToRefresh)
    : ManageDialogComponent (static_cast<juce::Component&> (*this)),
      program (programNumber),
      processor (processorToUse),
      menu (menuToRefresh)
{
    auto ownedContent = std::make_unique<juce::Label> (juce::String(), juce::String());
    content = ownedContent.get();

    const auto mappedPath = processor->getProgramChangePath (program);

    dialog = std::make_unique<DialogComponent> (ownedContent.release(), "Ok", juce::String(), 1, this,
                                                [this] (void*, void*, int) { close(); });

    titleLabel = std::make_unique<juce::Label> (juce::String(), "Program Change " + juce::String (program));
    MidiDialogParts::styleTitle (*titleLabel, titleLookAndFeel, *content);
    MidiDialogParts::addButtons (buttons, { "Select preset", "Clear", "Enable" }, *this, *content);

    // Only the file name without its extension is shown; an empty path shows the placeholder.
    presetField.setText (presetNameOf (mappedPath), false);
    FaceForText::applyToEditor (presetField);
    // Read-only, so the mapping changes only through the browser or Clear.
    presetField.setReadOnly (true);
    MidiDialogParts::styleField (presetField, "no preset selected", *content);

    updateEnableButton();
    addAndMakeVisible (*dialog);
}

DialogMidiProgramChange::~DialogMidiProgramChange()
{
    // Any open browser is closed before the parts of this dialog are torn down.
    closeDialog();
    titleLabel->setLookAndFeel (nullptr);
    content->removeAllChildren();
    dialog.reset();
    buttons.clear();
    titleLabel.reset();
}

juce::String DialogMidiProgramChange::presetNameOf (const juce::String& path)
{
    // Either separator: the stored paths come from Windows as well as from this system.
    const auto separator = juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    // For example, "C:\Presets\Bass.xml" gives "Bass". In "my.dir/Lead" the dot lies before the
    // separator, so the whole name "Lead" is kept. A name such as ".hidden" keeps its dot, and an
    // empty path gives an empty name.
    const auto dot = path.lastIndexOfChar ('.');

    if (separator + 1 < dot)
        return path.substring (separator + 1, dot);

    return path.substring (separator + 1);
}

bool DialogMidiProgramChange::isMappingEnabled() const
{
    return processor->isProgramChangeEnabled (program);
}

void DialogMidiProgramChange::updateEnableButton()
{
    getButton (enableButton).setToggleState (isMappingEnabled(), juce::dontSendNotification);
}

void DialogMidiProgramChange::resized()
{
    dialog->setBounds (getLocalBounds());

    const auto width = content->getWidth();
    const auto height = content->getHeight();
    titleLabel->setBounds (0, 0, width, 50);

    // For example, width 300 and height 200 give my 20 and halves of 150. This places select and
    // the field at y 70, and enable and clear at y 120.
    const auto my = (int) std::nearbyint ((float) height * 0.1f);
    const auto half = (int) ((float) width * 0.5f);

    getButton (selectPresetButton).setBounds (0, my + 50, half, 30);
    presetField.setBounds (half, my + 50, half, 30);
    getButton (enableButton).setBounds (0, my + 100, half, 30);
    getButton (clearButton).setBounds (half, my + 100, half, 30);

    // This keeps an open browser at this component's size.
    resizeDialog (getWidth(), getHeight());
}

void DialogMidiProgramChange::lookAndFeelChanged()
{
    // An open browser follows this dialog's look and feel.
    setDialogLookAndFeel (&getLookAndFeel());
}

void DialogMidiProgramChange::buttonClicked (juce::Button* button)
{
    switch (buttons.indexOf (dynamic_cast<juce::TextButton*> (button)))
    {
        case selectPresetButton:
            openPresetBrowser();
            break;

        case clearButton:
            // Clear removes both the stored path and the stored XML of the program.
            processor->setProgramChangePath (program, {});
            processor->setProgramChangeXml (program, {});
            presetField.setText ({}, false);
            break;

        case enableButton:
            processor->setProgramChangeEnabled (program, ! isMappingEnabled());
            updateEnableButton();
            break;

        default:
            break;
    }
}

void DialogMidiProgramChange::choosePreset (const juce::String& path)
{
    // The path is stored first because setPresetPath reads the member. An index missing from the
    // table maps an empty path.
    presetPath = path;
    setPresetPath();
}

void DialogMidiProgramChange::setPresetPath()
{
    processor->setProgramChangePath (program, presetPath);
    presetField.setText (presetNameOf (presetPath), false);
    FaceForText::applyToEditor (presetField);
}

void DialogMidiProgramChange::openPresetBrowser()
{
    // The editor is the one this dialog sits in, or else the processor's active editor. Without an
    // editor or a tool bar, nothing opens.
    auto* editor = findParentComponentOfClass<PluginEditor>();

    if (editor == nullptr)
        editor = dynamic_cast<PluginEditor*> (processor->getActiveEditor());

    auto* bar = editor != nullptr ? dynamic_cast<ToolBar*> (editor->getToolBar()) : nullptr;

    if (bar == nullptr)
        return;

    // The rows carry indices into the bar's table as it is when the browser opens; the callback
    // keeps that table, so a rebuild while the browser is open cannot map another file.
    auto tableAtOpening = std::make_shared<std::map<int, juce::String>>();

    // The callback captures this dialog and does nothing when no item is chosen.
    auto* browser = new ListMIDIPresetsView ([this, tableAtOpening] (ListTreeView* view, void*)
    {
        if (view->chosenItem == nullptr)
            return;

        const auto found = tableAtOpening->find (view->chosenItem->index);
        choosePreset (found != tableAtOpening->end() ? found->second : juce::String());
    }, bar);

    const auto& paths = bar->getPresetPaths();
    // The tree opens at the folder of the current bank's preset. If that preset has no path, the
    // empty path is passed, and buildPresetTree decides the folder.
    const auto current = paths.find (bar->getBankPresetIndex (bar->getCurrentBank()));
    const auto currentPath = current != paths.end() ? current->second : juce::String();

    ListTreeViewItem* folder = nullptr;
    bar->buildPresetTree (currentPath, &browser->root, &folder);
    *tableAtOpening = bar->getPresetPaths();

    browser->setCurrentFolder (folder);
    showDialog (browser);
}

void DialogMidiProgramChange::close()
{
    // The dialog is hidden, not deleted, and the menu refreshes its rows to show the new mapping.
    setVisible (false);

    if (menu != nullptr)
        menu->refreshProgramChangeItems();
}
}

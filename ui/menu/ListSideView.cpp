/*
 * Builds and drives the settings side menu, a tree of entries that each carry a code. Building
 * fills the root with Manual, About and either a Plugin Size folder or, when stand-alone, the
 * Audio / MIDI Settings entry. A click on a leaf records it as chosen and calls the tree's
 * callback, which the constructor points at onSideMenuItemClicked; that switches on the open
 * folder's index to resize the editor, change the processor's MIDI settings, open a MIDI dialog or
 * handle a root entry. Root entries that show another dialog go through replaceMenu, which defers
 * to the message loop and acts only if this menu is still the editor's dialog.
 */
#include "ui/menu/ListSideView.h"

#include "engine/processor/PluginProcessor.h"
#include "platform/DesktopOpener.h"
#include "platform/SystemFolders.h"
#include "ui/dialogs/RunningCallback.h"
#include "ui/editor/PluginEditor.h"
#include "ui/menu/AboutBox.h"
#include "ui/midi/DialogMidiParam.h"
#include "ui/midi/DialogMidiProgramChange.h"

#include <cmath>

namespace CA
{
namespace
{
    constexpr int centred = juce::Justification::centred;
    constexpr int centredLeft = juce::Justification::centredLeft;

    // The code becomes the entry's index, which onSideMenuItemClicked and handleRootEntry switch
    // on.
    ListTreeViewItem* entry (const juce::String& name, int code, int justification = centred)
    {
        return new ListTreeViewItem (name, false, code, nullptr, false, {}, justification, false);
    }

    // A parameter without an ID gives an empty string, which is then used as the ID in the
    // processor's MIDI calls.
    juce::String parameterIdOf (juce::AudioProcessorParameter& parameter)
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter))
            return withId->paramID;

        return {};
    }
}

ListSideView::HeaderSide::HeaderSide (ListTreeView& ownerView) : ListTreeView::Header (ownerView)
{
    // The side menu's header differs from the base header only in hiding its back button.
    backButton.setVisible (false);
}

//==============================================================================
ListSideView::ListSideView (PluginProcessor* processorToUse, const juce::Image& picture, juce::Colour colour,
                            const juce::URL& address)
    : ListTreeView ([this] (ListTreeView*, void*) { onSideMenuItemClicked(); }, nullptr),
      ManageDialogComponent (static_cast<juce::Component&> (*this)),
      webAddress (address),
      aboutImage (picture),
      versionColour (colour),
      processor (processorToUse)
{
    listBox.setHeaderComponent (std::make_unique<HeaderSide> (*this));
    buildSettingsMenu();
}

ListSideView::~ListSideView()
{
    closeDialog();
}

void ListSideView::buildSettingsMenu()
{
    // Without a processor the menu is built as a plug-in's, with size steps and no device
    // settings.
    const auto standalone = processor != nullptr
                         && processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone;

    root.addChild (entry ("Manual", manualEntry));

    if (! standalone)
    {
        auto* sizes = root.addChild (new ListTreeViewItem ("Plugin Size", true, sizeFolder, &root, false, {}, centred, false));

        for (const auto* name : { "Min", "25%", "50%", "75%", "Max" })
            sizes->addChild (entry (name, sizes->children.size()));
    }

    root.addChild (entry ("About", aboutEntry));

    if (standalone)
        root.addChild (entry ("Audio / MIDI Settings", audioMidiSettingsEntry));

    // The root becomes the open folder, and the list box reads its rows again.
    currentFolder = &root;
    listBox.updateContent();
}

//==============================================================================
void ListSideView::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    auto* item = itemInCurrentFolder (row);

    if (item == nullptr)
        return;

    // Folders are opened through activate and never reach the callback.
    if (item->isFolder)
    {
        activate (*item);
        return;
    }

    // Unlike the plain list, a chosen entry leaves the menu open.
    chosenItem = item;

    if (onItemChosen)
    {
        // The callback is copied first, so the call keeps its own function even if it replaces
        // onItemChosen while running.
        const auto call = onItemChosen;
        const RunningCallback running (*this);
        call (this, userData);
    }
}

void ListSideView::onSideMenuItemClicked()
{
    // Both an open folder and a chosen entry are needed; rebuilding the MIDI parameter entries
    // clears chosenItem, so a call after that does nothing.
    if (currentFolder == nullptr || chosenItem == nullptr)
        return;

    const auto folder = currentFolder->index;
    const auto code = chosenItem->index;

    switch (folder)
    {
        case sizeFolder:
            setPluginSize (code);
            break;

        case midiEnableFolder:
            if (processor == nullptr)
                return;

            // Only the entry at the chosen position is marked; code 1 turns remote MIDI on and any
            // other code turns it off.
            for (int i = 0; i < currentFolder->children.size(); ++i)
                currentFolder->children[i]->selected = (code == i);

            // The processor's setter loads the file again first, keeping what another instance saved.
            processor->setMidiRemoteEnabled (code == 1);
            refreshRows();
            break;

        case midiChannelFolder:
            if (processor == nullptr)
                return;

            // The first entry means any channel (-1); entry i is channel i.
            for (int i = 0; i < currentFolder->children.size(); ++i)
                currentFolder->children[i]->selected = (i == 0 ? code == -1 : code == i);

            processor->setMidiChannel (code);
            refreshRows();
            break;

        case midiParameterFolder:
            // The chosen entry's code goes to the dialog along with the processor and this menu.
            showDialog (new DialogMidiParam (processor, code, this));
            break;

        case programChangeFolder:
            showDialog (new DialogMidiProgramChange (processor, code, this));
            break;

        case rootFolder:
            handleRootEntry (code);
            break;

        default:
            break;
    }
}

void ListSideView::handleRootEntry (int code)
{
    switch (code)
    {
        case manualEntry:
        {
            const auto manual = manualFile();

            // Nothing opens when the program-files folder is unknown or the manual is not there.
            if (manual != juce::File() && manual.existsAsFile())
                DesktopOpener::current().open (manual);

            break;
        }

        case aboutEntry:
        {
            // Copies are captured rather than this, since the deferred call may run after the menu
            // is gone.
            auto* aboutProcessor = processor;
            const auto picture = aboutImage;
            const auto bounds = versionBounds;
            const auto colour = versionColour;

            replaceMenu ([aboutProcessor, picture, bounds, colour] (PluginEditor& editor)
            {
                editor.showDialog (new AboutBox (aboutProcessor, picture, bounds.getX(), bounds.getY(),
                                                 bounds.getWidth(), bounds.getHeight(), colour));
            });
            break;
        }

        case mailListEntry:
            replaceMenu ([] (PluginEditor& editor) { editor.showMailListDialog(); });
            break;

        case audioMidiSettingsEntry:
            openAudioMidiSettings();
            break;

        case clearAllMidiEntry:
            // Only button 1 clears the settings; any other answer leaves them as they are.
            showQuestion (1, "Clear All MIDI Settings?", "Ok", "Cancel",
                          [this] (void*, void*, int button)
                          {
                              if (button == 1)
                                  clearAllMidiSettings();
                          },
                          this);
            break;

        default:
            break;
    }
}

void ListSideView::replaceMenu (std::function<void (PluginEditor&)> showReplacement)
{
    // SafePointers are used because the call runs later: a menu or editor deleted by then reads as
    // null, and the call does nothing.
    juce::Component::SafePointer<ListSideView> menu (this);
    juce::Component::SafePointer<PluginEditor> editor (getEditor());

    juce::MessageManager::callAsync ([menu, editor, showReplacement]
    {
        // Only while this menu is still the editor's dialog: a menu that was closed or replaced
        // in the meantime asks for nothing.
        if (menu != nullptr && editor != nullptr && editor->getDialog() == menu.getComponent())
            showReplacement (*editor);
    });
}

PluginEditor* ListSideView::getEditor() const
{
    // An editor among the parents comes first; otherwise the processor's active editor is used,
    // and only if it is a PluginEditor.
    if (auto* editor = findParentComponentOfClass<PluginEditor>())
        return editor;

    return processor != nullptr ? dynamic_cast<PluginEditor*> (processor->getActiveEditor()) : nullptr;
}

juce::File ListSideView::manualFile()
{
    const auto programFiles = SystemFolders::programFiles();

    // Without the program-files folder there is no manual to look for; a path relative to the
    // host's working folder would name some other file.
    if (programFiles == juce::File())
        return {};

    // The manual is looked for at a fixed path under the maker's folder in program files.
    return programFiles.getChildFile (SystemFolders::makerFolder).getChildFile ("Manuals").getChildFile ("CA Lutora.pdf");
}

//==============================================================================
juce::Point<int> ListSideView::requestedPluginSize (int step, juce::Point<int> minimum, juce::Point<int> maximum)
{
    // The share of the range in single precision, rounded to nearest with halves to even.
    const auto between = [&] (float share)
    {
        // For a width from 400 to 1000, share 0.25 gives 400 + 150 = 550 and 0.5 gives 700; for
        // 100 to 102, share 0.25 gives 0.5, which rounds to 0, so 100, while 0.75 gives 1.5, which
        // rounds to 2, so 102.
        const auto along = [share] (int low, int high) { return low + (int) std::nearbyint ((float) (high - low) * share); };
        return juce::Point<int> (along (minimum.x, maximum.x), along (minimum.y, maximum.y));
    };

    // Any step outside 1 to 4, 0 included, gives the minimum.
    switch (step)
    {
        case 1:  return between (0.25f);
        case 2:  return between (0.5f);
        case 3:  return between (0.75f);
        case 4:  return maximum;
        default: return minimum;
    }
}

void ListSideView::setPluginSize (int step)
{
    auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (getEditor());

    // Nothing changes without an editor, or without a constrainer to read the size range from.
    if (editor == nullptr)
        return;

    auto* constrainer = editor->getConstrainer();

    if (constrainer == nullptr)
        return;

    const auto size = requestedPluginSize (step, { constrainer->getMinimumWidth(), constrainer->getMinimumHeight() },
                                           { constrainer->getMaximumWidth(), constrainer->getMaximumHeight() });

    // The framework's aspect rule fits the request with the bottom and right edges moving. It
    // is given the request itself as the previous shape, so that the height follows the width
    // and a step always lands on the same size, whatever the window's shape was before.
    auto bounds = editor->getBounds().withSize (size.x, size.y);
    // The parent's area bounds the result; with no parent the request itself is the limit.
    const auto limits = editor->getParentComponent() != nullptr ? editor->getParentComponent()->getLocalBounds()
                                                                : bounds;
    constrainer->checkBounds (bounds, bounds, limits, false, false, true, true);
    // The constrainer sets the editor's bounds, or its window's bounds when the editor is itself
    // on the desktop.
    constrainer->applyBoundsToComponent (*editor, bounds);
}

//==============================================================================
juce::String ListSideView::getProgramChangeItemText (int program)
{
    if (processor == nullptr)
        return {};

    const auto enabled = processor->isProgramChangeEnabled (program);
    auto name = DialogMidiProgramChange::presetNameOf (processor->getProgramChangePath (program));

    if (name.isEmpty())
        name = "Not Selected";

    // Program 3, enabled, with no preset reads "Program Change 3 : Enable = TRUE : Preset name =
    // Not Selected".
    return "Program Change " + juce::String (program) + " : Enable = " + (enabled ? "TRUE" : "FALSE")
         + " : Preset name = " + name;
}

void ListSideView::buildMidiParameterItems (ListTreeViewItem& folder)
{
    if (processor == nullptr)
        return;

    const auto& parameters = processor->getParameters();

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto id = parameterIdOf (*parameters[i]);
        // A negative CC means none is assigned, and it shows as Not Assigned.
        const auto cc = processor->getMidiParameterCC (id);
        const auto text = parameters[i]->getName (255)
                        + " : CC = " + (cc < 0 ? juce::String ("Not Assigned") : juce::String (cc))
                        + " : Enable = " + (processor->isMidiParameterEnabled (id) ? "TRUE" : "FALSE");

        // Each entry's code is the parameter's position in the processor's parameter list, not its
        // ID.
        folder.addChild (entry (text, i, centredLeft));
    }
}

void ListSideView::rebuildMidiParameterItems()
{
    if (currentFolder == nullptr)
        return;

    // chosenItem would point at one of the children cleared below; the open folder, whichever it
    // is, is refilled with parameter entries.
    chosenItem = nullptr;
    currentFolder->children.clear();
    buildMidiParameterItems (*currentFolder);
    refreshRows();
}

void ListSideView::refreshProgramChangeItems()
{
    if (currentFolder == nullptr)
        return;

    // Entry i takes the text of program i; only the names change, not the codes or the selection.
    for (int i = 0; i < currentFolder->children.size(); ++i)
        currentFolder->children[i]->name = getProgramChangeItemText (i);

    refreshRows();
}

void ListSideView::clearAllMidiSettings()
{
    if (processor != nullptr)
    {
        for (auto* parameter : processor->getParameters())
            processor->setMidiParameterCC (parameterIdOf (*parameter), -1);

        // All 128 programs, 0 to 127, are enabled again with no preset path, and each parameter's
        // CC goes to -1, which shows as Not Assigned.
        for (int program = 0; program < 128; ++program)
        {
            processor->setProgramChangeEnabled (program, true);
            processor->setProgramChangePath (program, {});
        }
    }

    // The menu hides itself afterwards, even when there is no processor.
    setVisible (false);
}

//==============================================================================
void ListSideView::resized()
{
    // The dialog area is sized to the menu before the tree lays out its own children.
    resizeDialog (getWidth(), getHeight());
    ListTreeView::resized();
}

void ListSideView::lookAndFeelChanged()
{
    setDialogLookAndFeel (&getLookAndFeel());
}
}

// The settings menu that the preset bar's "?" opens: its entries per plug-in format, the size
// steps, the manual, the entries that replace it, and the dispatcher's MIDI commands.
#include "platform/DesktopOpener.h"
#include "tests/ui/SideMenuFixture.h"
#include "ui/dialogs/DialogComponent.h"
#include "ui/dialogs/MsgBoxComponent.h"
#include "ui/maillist/MailListComponent.h"
#include "ui/menu/AboutBox.h"
#include "ui/midi/DialogMidiParam.h"
#include "ui/midi/DialogMidiProgramChange.h"

#include <gmock/gmock.h>

using namespace SideMenuTest;
using CA::ListSideView;

namespace
{
    // Records every file it is asked to open and reports success, so tests see what the menu
    // opened without anything being opened.
    struct RecordingOpener : CA::DesktopOpener
    {
        juce::Array<juce::File> opened;
        bool open (const juce::File& file) override { opened.add (file); return true; }
    };

    // An empty subclass that gives these tests their own suite name over the shared fixture.
    struct SideMenu : SideMenuFixture {};
}

TEST_F (SideMenu, OffersManualSizeAndAboutInPluginsAndDeviceSettingsInTheStandaloneApplication)
{
    struct Case { WrapperType type; juce::StringArray rows; };
    const juce::StringArray pluginRows { "Manual", "Plugin Size", "About" };

    // The standalone application drops "Plugin Size", moves "About" up and adds "Audio / MIDI
    // Settings" last.
    const Case cases[] {
        { juce::AudioProcessor::wrapperType_VST,        pluginRows },
        { juce::AudioProcessor::wrapperType_VST3,       pluginRows },
        { juce::AudioProcessor::wrapperType_AAX,        pluginRows },
        { juce::AudioProcessor::wrapperType_Standalone, { "Manual", "About", "Audio / MIDI Settings" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (c.type));
        openEditor (c.type);
        auto& menu = openMenu();

        EXPECT_EQ (rowNames (menu), c.rows);
        // Each freshly opened menu starts at its root.
        EXPECT_EQ (menu.currentFolder, &menu.root);

        for (auto* item : menu.root.children)
        {
            EXPECT_EQ (item->justification, juce::Justification::centred);
            EXPECT_FALSE (item->selected || item->hasColour);
            // Folders point back to the root as their parent, while plain entries carry no parent.
            EXPECT_EQ (item->parent, item->isFolder ? &menu.root : nullptr);
        }

        // A row's index is the code the dispatcher acts on. codes.at throws for an unexpected row
        // name, which fails the test.
        const std::map<juce::String, int> codes { { "Manual", 1 }, { "About", 2 }, { "Audio / MIDI Settings", 4 }, { "Plugin Size", 10 } };

        for (auto* item : menu.root.children)
            EXPECT_EQ (item->index, codes.at (item->name)) << item->name;

        // The editor is destroyed before the processor, so the next openEditor starts from
        // nothing. Resetting empty pointers again after the test is harmless.
        TearDown();
    }
}

TEST_F (SideMenu, ThePresetBarsQuestionMarkOpensAFreshMenuOverTheWholeEditor)
{
    openEditor();
    auto* bar = editor->getToolBar();
    ASSERT_NE (bar, nullptr);

    // Only the toolbar's direct children are searched, and if several are named "?", the last one
    // found wins.
    juce::Button* questionMark = nullptr;
    for (auto* child : bar->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == "?")
            questionMark = button;
    ASSERT_NE (questionMark, nullptr);

    MessagePump::click (*questionMark);
    juce::Component::SafePointer<CustomListSideView> first (shownMenu());
    ASSERT_NE (first.getComponent(), nullptr);
    EXPECT_TRUE (first->isVisible());
    // The menu covers the editor's whole area.
    EXPECT_EQ (first->getBounds(), editor->getLocalBounds());

    MessagePump::click (*questionMark);
    // A second click deletes the first menu and shows a new one at the root, rather than toggling
    // the first.
    EXPECT_EQ (first.getComponent(), nullptr);
    ASSERT_NE (shownMenu(), nullptr);
    EXPECT_EQ (shownMenu()->currentFolder, &shownMenu()->root);
}

TEST_F (SideMenu, PluginSizeFolderHasFiveStepsAndOnlyCloseLeavesIt)
{
    openEditor();
    auto& menu = openMenu();
    press (menu, "Plugin Size");

    EXPECT_EQ (rowNames (menu), juce::StringArray ({ "Min", "25%", "50%", "75%", "Max" }));

    // The step entries carry indices 0 to 4 in order, the same step numbers that
    // requestedPluginSize takes.
    for (int i = 0; i < menu.currentFolder->children.size(); ++i)
        EXPECT_EQ (menu.currentFolder->children[i]->index, i);

    auto* header = dynamic_cast<ListSideView::HeaderSide*> (menu.listBox.getHeaderComponent());
    ASSERT_NE (header, nullptr);
    // Inside the size folder the back button is hidden, so close is the only way out.
    EXPECT_FALSE (header->backButton.isVisible());
    EXPECT_TRUE (header->closeButton.isVisible());

    header->closeButton.triggerClick();
    MessagePump::run (1);
    EXPECT_FALSE (menu.isVisible());
    // Close only hides the menu after one pass of the message loop; the editor keeps it as its
    // dialog.
    EXPECT_EQ (editor->getDialog(), &menu);   // hidden, still held
}

TEST (PluginSizeSteps, RequestSharesOfTheEditorsRangeRoundedHalfToEven)
{
    const juce::Point<int> minimum { 635, 271 }, maximum { 1270, 542 };
    // Step 1 asks for 635 + 635 / 4 = 793.75, giving a width of 794. Steps outside 0 to 4, such as
    // -1 and 5, fall back to the minimum size.
    const std::pair<int, juce::Point<int>> steps[] {
        { 0, { 635, 271 } }, { 1, { 794, 339 } }, { 2, { 953, 407 } }, { 3, { 1111, 474 } }, { 4, { 1270, 542 } },
        { -1, { 635, 271 } }, { 5, { 635, 271 } },
    };

    for (const auto& [step, size] : steps)
        EXPECT_EQ (ListSideView::requestedPluginSize (step, minimum, maximum), size) << "step " << step;
}

TEST_F (SideMenu, SizeStepsResizeTheEditorFromEveryStartingSizeAndKeepTheMenuOpen)
{
    openEditor();

    const juce::StringArray steps { "Min", "25%", "50%", "75%", "Max" };

    // Each request fitted to the fixed aspect with the height following the width; the widest
    // request is bounded by the highest window.
    const juce::Rectangle<int> expected[] { { 0, 0, 635, 271 }, { 0, 0, 794, 339 }, { 0, 0, 953, 407 },
                                            { 0, 0, 1111, 475 }, { 0, 0, 1268, 542 } };

    // Each choice opens a new menu and walks into the size folder. The menu must stay shown after
    // the resize.
    auto chooseStep = [&] (int step)
    {
        auto& menu = openMenu();
        press (menu, "Plugin Size");
        press (menu, steps[step]);

        EXPECT_TRUE (menu.isVisible());
        EXPECT_EQ (shownMenu(), &menu);
        return editor->getBounds();
    };

    // Starting sizes: the default window, every size a step leads to, and a host's odd shape.
    std::vector<juce::Rectangle<int>> starts { { 0, 0, 952, 407 }, { 0, 0, 700, 400 } };
    // Every size a step produces is also a starting size, so each step is tried from each step's
    // result.
    starts.insert (starts.end(), std::begin (expected), std::end (expected));

    for (const auto& start : starts)
    {
        for (int step = 0; step < steps.size(); ++step)
        {
            editor->setBounds (start);
            EXPECT_EQ (chooseStep (step), expected[step]) << start.toString() << " then " << steps[step];
            // Choosing the same step again must leave the size unchanged.
            EXPECT_EQ (chooseStep (step), expected[step]) << start.toString() << " then " << steps[step] << " twice";
        }
    }

    // The last choice made is "Max", so the stored width is the fitted 1268, not the requested
    // 1270.
    EXPECT_EQ ((int) processor->valueTreeState.state.getProperty ("lastUIWidth"), 1268);
}

TEST_F (SideMenu, ManualOpensThroughTheDesktopOpenerOnlyWhenItExists)
{
    RecordingOpener opener;
    const CA::DesktopOpener::ScopedReplacement replacement (opener);
    openEditor();

    // The manual lives under the temporary home, so it is absent until the test creates it.
    const auto manual = home.programFiles().getChildFile ("Corvella Audio/Manuals/CA Lutora.pdf");
    ASSERT_EQ (ListSideView::manualFile(), manual);

    auto& menu = openMenu();
    press (menu, "Manual");
    // Nothing is opened while the file is missing.
    EXPECT_TRUE (opener.opened.isEmpty());

    ASSERT_TRUE (manual.create());
    press (menu, "Manual");
    ASSERT_EQ (opener.opened.size(), 1);
    EXPECT_EQ (opener.opened[0], manual);

    // Opening the manual leaves the menu in place.
    EXPECT_TRUE (menu.isVisible());
    EXPECT_EQ (shownMenu(), &menu);
}

TEST_F (SideMenu, AboutReplacesTheMenuOnlyAfterItsClickHasBeenHandled)
{
    openEditor();
    juce::Component::SafePointer<CustomListSideView> menu (&openMenu());

    press (*menu, "About");
    // The press itself only queues the About box; the menu must outlive the click handler that is
    // still using it.
    ASSERT_NE (menu.getComponent(), nullptr);
    EXPECT_EQ (shownMenu(), menu.getComponent());

    MessagePump::run (10);
    // After the loop runs, the menu has been deleted and replaced.
    EXPECT_EQ (menu.getComponent(), nullptr);

    auto* about = dynamic_cast<CA::AboutBox*> (editor->getDialog());
    ASSERT_NE (about, nullptr);
    EXPECT_TRUE (about->isVisible());
    EXPECT_EQ (about->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (about->getVersionLabel().getText(), "1.0.7");
    EXPECT_EQ (about->getVersionLabel().findColour (juce::Label::textColourId), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (about->getPictureView().picture.getWidth(), 2212);
    EXPECT_EQ (about->getPictureView().picture.getHeight(), 850);
}

TEST_F (SideMenu, AMenuClosedBeforeItsReplacementAppearsAsksForNothing)
{
    openEditor();
    auto& menu = openMenu();
    press (menu, "About");

    // The first menu is deleted before the queued About runs. That queued step must then leave the
    // second menu alone.
    editor->showDialog (editor->createSideView());   // "?" pressed again at once
    auto* second = shownMenu();
    MessagePump::run (10);

    EXPECT_EQ (editor->getDialog(), second);
}

TEST_F (SideMenu, SignUpCodeShowsTheSignUpDialogInPlaceOfTheMenu)
{
    openEditor();
    juce::Component::SafePointer<CustomListSideView> menu (&openMenu());
    // No product menu offers this code, so the test adds a row for it. refreshRows lets the list
    // box see the new row.
    addEntry (menu->root, "Newsletter", ListSideView::mailListEntry);
    menu->refreshRows();

    press (*menu, "Newsletter");
    EXPECT_EQ (shownMenu(), menu.getComponent());
    MessagePump::run (10);

    EXPECT_EQ (menu.getComponent(), nullptr);
    auto* dialog = dynamic_cast<CA::DialogComponent*> (editor->getDialog());
    ASSERT_NE (dialog, nullptr);
    EXPECT_NE (dynamic_cast<CA::MailListComponent*> (dialog->getContent()), nullptr);
}

TEST_F (SideMenu, AudioSettingsEntryDoesNothingWithoutTheStandaloneWindow)
{
    openEditor (juce::AudioProcessor::wrapperType_Standalone);
    auto& menu = openMenu();

    press (menu, "Audio / MIDI Settings");
    MessagePump::run (10);

    // Inside the test process there is no standalone window, so the entry leaves the menu as it
    // was.
    EXPECT_EQ (shownMenu(), &menu);
    EXPECT_TRUE (menu.isVisible());
}

//==============================================================================
namespace
{
    // References into the menu's tree, valid only while that menu lives.
    struct MidiFolders
    {
        CA::ListTreeViewItem& enable;
        CA::ListTreeViewItem& channel;
    };

    // The MIDI enable folder ("Off", "On") and the channel folder ("Any", 1 to 16) below the root.
    MidiFolders addMidiFolders (CA::ListTreeView& menu)
    {
        // Entry codes are the values the dispatcher stores: 0 and 1 for enable, -1 for "Any", and
        // 1 to 16 for channels.
        auto& enable = addFolder (menu, "MIDI", ListSideView::midiEnableFolder);
        addEntry (enable, "Off", 0);
        addEntry (enable, "On", 1);

        auto& channel = addFolder (menu, "Channel", ListSideView::midiChannelFolder);
        addEntry (channel, "Any", -1);
        for (int ch = 1; ch <= 16; ++ch)
            addEntry (channel, juce::String (ch), ch);

        menu.refreshRows();
        return { enable, channel };
    }
}

TEST_F (SideMenu, MidiEnableAndChannelFoldersStoreTheChosenEntryAndTickIt)
{
    openEditor();
    auto& menu = openMenu();

    auto [enable, channel] = addMidiFolders (menu);

    press (menu, "MIDI");
    press (menu, "Off");
    EXPECT_FALSE (processor->isMidiRemoteEnabled());
    // The tick moves to the chosen entry and is cleared from the others.
    EXPECT_TRUE (enable.children[0]->selected);
    EXPECT_FALSE (enable.children[1]->selected);
    press (menu, "On");
    EXPECT_TRUE (processor->isMidiRemoteEnabled());
    EXPECT_TRUE (enable.children[1]->selected && ! enable.children[0]->selected);
    EXPECT_TRUE (menu.isVisible());

    // Going back is done by setting the folder directly, not by pressing back.
    menu.currentFolder = &menu.root;
    press (menu, "Channel");
    press (menu, "12");
    EXPECT_EQ (processor->getMidiChannel(), 12);
    // children[12] is channel 12, because "Any" sits at index 0.
    EXPECT_TRUE (channel.children[12]->selected);
    press (menu, "Any");
    EXPECT_EQ (processor->getMidiChannel(), -1);
    EXPECT_TRUE (channel.children[0]->selected);
    EXPECT_FALSE (channel.children[12]->selected);

    // Ticks are kept in each item's selected flag, not in the list box selection.
    EXPECT_FALSE (menu.listBox.getNumSelectedRows() > 0);
}

TEST_F (SideMenu, ClearAllMidiSettingsAsksFirstAndThenClearsEveryMapping)
{
    openEditor();
    processor->setMidiParameterCC ("InLevel", 7);
    processor->setProgramChangePath (3, "/presets/Warm.xml");
    processor->setProgramChangeEnabled (4, false);

    auto& menu = openMenu();
    addEntry (menu.root, "Clear MIDI", ListSideView::clearAllMidiEntry);
    menu.refreshRows();

    // The question opens on the menu's own dialog, not on the editor's. A failed ASSERT_NE inside
    // this lambda leaves only the lambda, not the test.
    auto answer = [&] (const juce::String& buttonText)
    {
        press (menu, "Clear MIDI");
        auto* question = dynamic_cast<CA::DialogComponent*> (menu.getDialog());
        ASSERT_NE (question, nullptr);
        juce::String text;
        for (auto* child : question->getContent()->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                text = label->getText();
        EXPECT_EQ (text, "Clear All MIDI Settings?");

        for (int i = 0; i < question->getView()->getNumButtons(); ++i)
            if (question->getView()->getButton (i)->getButtonText() == buttonText)
                question->getView()->getButton (i)->triggerClick();

        // The last label found in the dialog content is taken as the question text. Every button
        // whose text matches is clicked.
        MessagePump::run (5);
    };

    answer ("Cancel");
    EXPECT_EQ (processor->getMidiParameterCC ("InLevel"), 7);
    // Cancel keeps every mapping and leaves the menu shown.
    EXPECT_TRUE (menu.isVisible());

    answer ("Ok");
    EXPECT_EQ (processor->getMidiParameterCC ("InLevel"), -1);
    EXPECT_EQ (processor->getParameterIdForCC (7), juce::String());
    EXPECT_EQ (processor->getProgramChangePath (3), juce::String());
    // Ok clears the CC mapping in both directions and the program-change path, and turns disabled
    // program 4 back on.
    EXPECT_TRUE (processor->isProgramChangeEnabled (4));
    EXPECT_FALSE (menu.isVisible());
    // The menu is hidden after Ok but the editor still holds it.
    EXPECT_EQ (shownMenu(), &menu);
}

TEST_F (SideMenu, ProgramChangeEntryTextsNameTheMappedPreset)
{
    openEditor();
    auto& menu = openMenu();

    struct Case { juce::String path; bool enabled; juce::String name; };
    // The name is the file name without its extension, for either kind of path separator. An empty
    // path reads "Not Selected". The dot in "v1.2" is part of a folder name, and ".hidden" stays
    // whole. Program 1, for example, reads "Program Change 1 : Enable = TRUE : Preset name = My
    // Preset".
    const Case cases[] {
        { "",                                  true,  "Not Selected" },
        { "C:\\Presets\\Acoustic\\My Preset.xml", true,  "My Preset" },
        { "/home/user/Presets/My Preset.xml",  false, "My Preset" },
        { "Default",                           true,  "Default" },
        { "/home/user/v1.2/NoExtension",       true,  "NoExtension" },
        { "/home/user/.hidden",                true,  ".hidden" },
    };

    for (int program = 0; program < (int) std::size (cases); ++program)
    {
        const auto& c = cases[program];
        processor->setProgramChangePath (program, c.path);
        processor->setProgramChangeEnabled (program, c.enabled);

        EXPECT_EQ (menu.getProgramChangeItemText (program),
                   "Program Change " + juce::String (program) + " : Enable = " + (c.enabled ? "TRUE" : "FALSE")
                       + " : Preset name = " + c.name);
    }
}

TEST_F (SideMenu, MidiEnableAndChannelKeepTheMappingsAnotherInstanceSaved)
{
    openEditor();
    auto& menu = openMenu();
    addMidiFolders (menu);

    // This instance has read the file; then instance B stores a mapping of its own.
    ASSERT_TRUE (processor->isMidiRemoteEnabled());
    {
        // The other instance is gone before the menu changes anything.
        LutoraAudioProcessor other;
        other.setMidiParameterCC ("InLevel", 7);
        other.setProgramChangePath (4, "/presets/four.xml");
    }

    press (menu, "MIDI");
    press (menu, "Off");
    menu.currentFolder = &menu.root;
    press (menu, "Channel");
    press (menu, "3");

    // A fresh instance reads the saved settings. It must see B's mappings together with this
    // instance's enable and channel choices, so storing the menu choices must keep mappings saved
    // by another instance.
    LutoraAudioProcessor reader;
    EXPECT_EQ (reader.getParameterIdForCC (7), "InLevel");
    EXPECT_EQ (reader.getProgramChangePath (4), "/presets/four.xml");
    EXPECT_FALSE (reader.isMidiRemoteEnabled());
    EXPECT_EQ (reader.getMidiChannel(), 3);
}

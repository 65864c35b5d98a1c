// The preset bar and its preset storage, driven the way a user drives the editor: buttons,
// the file chooser and message boxes, over a temporary home.
#include "PresetFixture.h"

#include "support/FileFlags.h"
#include "support/MousePress.h"
#include "support/RequireDisplay.h"

#include "platform/Trash.h"
#include "ui/dialogs/FileChooserComponent.h"
#include "ui/lists/ListTreeViewItem.h"
#include "ui/presets/ListPresetsView.h"

#include <thread>

#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace PresetTest;

namespace
{
    using PresetBar = PresetFixture;

    // Lists the bar's index-to-path table as "index path" lines. Absolute paths are shown relative
    // to base so the expectations do not depend on where the temporary home lies; entries such as
    // "Default" pass through unchanged.
    juce::StringArray tableOf (CA::ToolBar& bar, const juce::File& base)
    {
        juce::StringArray entries;
        for (const auto& [index, path] : bar.getPresetPaths())
            entries.add (juce::String (index) + " " + (juce::File::isAbsolutePath (path) ? juce::File (path).getRelativePathFrom (base) : path));
        return entries;
    }

    float gritIn (const juce::File& preset)
    {
        // Reads the Grit PARAM's value straight from a preset file. The function returns -1 when
        // the file does not parse or has no such element, a value no test expects.
        auto xml = juce::parseXML (preset);
        if (xml == nullptr)
            return -1.0f;
        auto* param = xml->getChildByAttribute ("id", "Grit");
        return param != nullptr ? (float) param->getDoubleAttribute ("value") : -1.0f;
    }

    CA::FileChooserComponent& chooserOver (CA::ManageDialogComponent& editor)
    {
        // The file chooser that Save As opens over the editor; it is only called right after Save
        // As, when the editor's dialog is that chooser.
        return *dynamic_cast<CA::FileChooserComponent*> (editor.getDialog());
    }
}

TEST_F (PresetBar, FoldersSitUnderTheMakersFolderAndOnlyTheUsersAndFactoryOnesAreCreated)
{
    openEditor();

    // The user folder the bar reports is the fixture's, and both the user and the factory folders
    // exist once the editor opens.
    EXPECT_EQ (bar().getUserPresetFolder(), userFolder());
    EXPECT_TRUE (userFolder().isDirectory());
    EXPECT_TRUE (factoryFolder().isDirectory());
    // The older preset location is left uncreated.
    EXPECT_FALSE (oldFolder().exists());

    // With empty folders the table holds only "Default", and user presets would start at 1.
    EXPECT_EQ (tableOf (bar(), home.root()), juce::StringArray ("0 Default"));
    // Index 0 is taken by "Default", so the first user preset would get index 1.
    EXPECT_EQ (bar().getFirstUserPresetIndex(), 1);
    EXPECT_EQ (label(), "> Default");
}

TEST_F (PresetBar, TableNumbersFactoryOldAndUserPresetsSubFoldersFirstInCharacterOrder)
{
    writePreset (factoryFolder().getChildFile ("a.xml"), 20.0f);
    writePreset (factoryFolder().getChildFile ("Sub/b.xml"), 20.0f);
    writePreset (oldFolder().getChildFile ("o.xml"), 20.0f);
    writePreset (userFolder().getChildFile ("a.xml"), 20.0f);
    writePreset (userFolder().getChildFile ("B.xml"), 20.0f);
    writePreset (userFolder().getChildFile ("Live/d.xml"), 20.0f);
    writePreset (userFolder().getChildFile ("x.XML"), 20.0f);          // not exactly ".xml"
    // A file that is not a preset is skipped too.
    userFolder().getChildFile ("notes.txt").replaceWithText ("-");
    openEditor();

    const auto& root = home.root();
    // Order: Default, then the factory presets, then the old location, then the user presets.
    // Within a folder, sub-folders come before files, and names sort by character code, so "B"
    // comes before "a".
    EXPECT_EQ (tableOf (bar(), root), juce::StringArray ({
        "0 Default",
        "1 programfiles/Corvella Audio/Presets/CA Lutora/Sub/b.xml",
        "2 programfiles/Corvella Audio/Presets/CA Lutora/a.xml",
        "3 documents/CA Lutora/o.xml",
        "4 documents/Corvella Audio/CA Lutora/Live/d.xml",
        "5 documents/Corvella Audio/CA Lutora/B.xml",
        "6 documents/Corvella Audio/CA Lutora/a.xml" }));
    // Index 3 is the first entry after the factory presets, so presets in the old location count
    // as user presets.
    EXPECT_EQ (bar().getFirstUserPresetIndex(), 3);

    // The tree shows each folder's sub-folders first, then its files.
    CA::ListTreeViewData tree ("Home", true, -1, nullptr, false, {}, 1, false);
    // The bar fills the tree below the Home item; folder is passed so the bar can report a folder
    // through it, and here it stays null.
    CA::ListTreeViewItem* folder = nullptr;
    bar().buildPresetTree ({}, &tree, &folder);
    EXPECT_EQ (folder, nullptr);

    // Renders the tree as one string: folders as their name followed by their children in
    // brackets, presets as their name followed by # and their table index.
    std::function<juce::String (const CA::ListTreeViewItem&)> describe = [&] (const CA::ListTreeViewItem& item)
    {
        juce::StringArray parts;
        for (auto* child : item.children)
            parts.add (child->isFolder ? child->name + "[" + describe (*child) + "]"
                                       : child->name + "#" + juce::String (child->index));
        return parts.joinIntoString (" ");
    };

    // The factory and old-location groups become named folders. User presets and their sub-folders
    // sit at the top level beside Default, and the leaf indices match the table.
    EXPECT_EQ (describe (tree), "Default#0 Factory Presets[Sub[b#1] a#2] Old Presets Location[o#3] Live[d#4] B#5 a#6");
    // Default is centred, the factory folder is coloured, and parent pointers are set at every
    // depth.
    EXPECT_EQ (tree.children[0]->justification, juce::Justification::centred);
    EXPECT_TRUE (tree.children[1]->hasColour);
    EXPECT_EQ (tree.children[1]->parent, &tree);
    EXPECT_EQ (tree.children[1]->children[0]->children[0]->parent, tree.children[1]->children[0]);
}

TEST_F (PresetBar, LoadingAPresetKeepsTheEditorSizeAndBecomesTheCurrentPreset)
{
    const auto warm = writePreset (userFolder().getChildFile ("Warm.xml"), 55.0f);
    openEditor();
    // Comp is moved off its default first, so its return to the default shows that the load
    // replaced it.
    setPlain ("Comp", 30.0f);

    bar().loadPresetByIndex (1);

    EXPECT_NEAR (plain ("Grit"), 55.0f, 1e-4f);
    EXPECT_NEAR (plain ("Comp"), parameter ("Comp").convertFrom0to1 (parameter ("Comp").getDefaultValue()), 1e-4f);
    EXPECT_EQ (label(), "> Warm");
    EXPECT_EQ (currentPreset(), warm.getFullPathName());
    EXPECT_EQ (bankIndex(), 1);

    // The file says 700 x 299; the editor stays as it is and so does the stored size.
    pumpMessages();
    EXPECT_EQ (editor->getWidth(), 952);
    EXPECT_EQ (editor->getHeight(), 407);
    EXPECT_EQ ((int) processor.valueTreeState.state["lastUIWidth"], 952);

    // "Default" resets every parameter.
    bar().loadPresetByIndex (0);
    // Loading index 0 brings Grit back to the default value the tests expect for it, and the label
    // and current preset name Default.
    EXPECT_NEAR (plain ("Grit"), 10.0f, 1e-4f);
    EXPECT_EQ (label(), "> Default");
    EXPECT_EQ (currentPreset(), "Default");
    EXPECT_EQ (bankIndex(), 0);
}

TEST_F (PresetBar, APresetThatCannotBeLoadedLeavesSoundAndLabelAndSaysSo)
{
    // The name prefixes a to f fix the table indices 1 to 6 in this order.
    const auto good = writePreset (userFolder().getChildFile ("a good.xml"), 42.0f);
    const auto bad = userFolder().getChildFile ("b bad.xml");
    const auto empty = userFolder().getChildFile ("c empty.xml");
    // The foreign preset is written with "OtherPlugin" as writePreset's third argument and is
    // expected to be refused like the broken ones.
    const auto foreign = writePreset (userFolder().getChildFile ("d foreign.xml"), 90.0f, "OtherPlugin");
    const auto missing = writePreset (userFolder().getChildFile ("e missing.xml"), 90.0f);
    const auto dangling = userFolder().getChildFile ("f dangling.xml");
    // Truncated XML that cannot be parsed.
    bad.replaceWithText ("<Lutora version=\"1.0.7\"><PARAM id=\"Grit\"");
    empty.replaceWithText ({});
    // f is a link to a file that does not exist.
    ASSERT_TRUE (userFolder().getChildFile ("nowhere.xml").createSymbolicLink (dangling, true));
    openEditor();
    // The missing preset is deleted after the editor has listed it, so its table entry points at a
    // file that is gone.
    missing.deleteFile();

    bar().loadPresetByIndex (1);
    ASSERT_EQ (label(), "> a good");

    // Indices 2 to 6 are the five presets that cannot be loaded. Each attempt leaves Grit, the
    // label, the current preset and the bank index as the good load set them, and shows a message
    // naming the file.
    for (int index = 2; index <= 6; ++index)
    {
        const juce::File file (bar().getPresetPaths().at (index));
        SCOPED_TRACE (file.getFileName());
        bar().loadPresetByIndex (index);

        EXPECT_NEAR (plain ("Grit"), 42.0f, 1e-4f);
        EXPECT_EQ (label(), "> a good");
        EXPECT_EQ (currentPreset(), good.getFullPathName());
        EXPECT_EQ (bankIndex(), 1);
        EXPECT_EQ (shownMessage(), "Couldn't load the preset: " + file.getFileNameWithoutExtension());
        // The message is closed so that the next case reads its own message.
        editor->closeDialog();
    }
}

TEST_F (PresetBar, SaveAsWritesTheStateDocumentWithTheXmlExtensionAndSelectsIt)
{
    openEditor();
    setPlain ("Grit", 64.0f);

    struct Case { const char* typed; const char* written; };
    // ".xml" is appended unless the name already ends in it: a dot inside a name stays part of it.
    const Case cases[] { { "Rock", "Rock.xml" }, { "Rock.xml", "Rock.xml" }, { "Rock.txt", "Rock.txt.xml" },
                         { "Live.old", "Live.old.xml" }, { "Mr. Blue", "Mr. Blue.xml" }, { "Rock.XML", "Rock.XML.xml" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto target = userFolder().getChildFile (c.written);
        // The target is removed first: existsAsFile then proves that this round wrote it, and no
        // overwrite question appears.
        target.deleteFile();

        click (button ("Save As"));
        auto& chooser = chooserOver (*editor);
        // The chooser opens on the user folder.
        EXPECT_EQ (chooser.getBrowser().getRoot(), userFolder());
        chooser.getBrowser().setFileName (c.typed);
        click (chooser.getOkButton());

        ASSERT_TRUE (target.existsAsFile());
        EXPECT_FALSE (chooser.isVisible());
        EXPECT_EQ (label(), "> " + target.getFileNameWithoutExtension());
        EXPECT_EQ (currentPreset(), target.getFullPathName());
        // The saved file joins the table and the bank index points at it.
        EXPECT_EQ (bar().getPresetPaths().at (bankIndex()), target.getFullPathName());
    }

    // The framework's text form: declaration, CR LF line ends, the state document.
    const auto text = userFolder().getChildFile ("Rock.xml").loadFileAsString();
    // The declaration is followed by an empty line before the root element.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Lutora ")) << text.substring (0, 80);
    // Once the CR LF pairs are removed no newline is left, so every line ends in CR LF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Lutora");
    EXPECT_EQ (xml->getStringAttribute ("version"), "1.0.7");
    EXPECT_NEAR (gritIn (userFolder().getChildFile ("Rock.xml")), 64.0f, 1e-4f);
}

TEST_F (PresetBar, SaveAsAsksBeforeReplacingTheFileItWouldWriteEvenWithoutTheExtensionTyped)
{
    const auto rock = writePreset (userFolder().getChildFile ("Rock.xml"), 20.0f);
    openEditor();
    setPlain ("Grit", 64.0f);

    // The first round cancels, so Rock keeps Grit 20; the second answers Overwrite and writes 64.
    for (const auto* reply : { "Cancel", "Overwrite" })
    {
        SCOPED_TRACE (reply);
        click (button ("Save As"));
        auto& chooser = chooserOver (*editor);
        // "Rock" without an extension still names Rock.xml, which exists, so the chooser asks
        // first.
        chooser.getBrowser().setFileName ("Rock");
        click (chooser.getOkButton());

        // The question is the chooser's own dialog, opened over it.
        auto* question = dynamic_cast<CA::DialogComponent*> (chooser.getDialog());
        ASSERT_NE (question, nullptr);
        EXPECT_TRUE (question->isVisible());
        EXPECT_NEAR (gritIn (rock), 20.0f, 1e-4f);   // nothing written while it asks

        answer (chooser, reply);
        EXPECT_FALSE (chooser.isVisible());
    }

    EXPECT_NEAR (gritIn (rock), 64.0f, 1e-4f);
    EXPECT_EQ (label(), "> Rock");
}

TEST_F (PresetBar, SaveRewritesTheSelectedUserPresetOnlyAndAFailedWriteIsReported)
{
    const auto factory = writePreset (factoryFolder().getChildFile ("Jumbo.xml"), 30.0f);
    const auto mine = writePreset (userFolder().getChildFile ("Mine.xml"), 30.0f);
    openEditor();

    // Default and factory presets are never written.
    for (int index : { 0, 1 })
    {
        bar().loadPresetByIndex (index);
        setPlain ("Grit", 70.0f);
        click (button ("Save"));
        // Save on these entries writes nothing and shows no message.
        EXPECT_EQ (shownMessage(), "");
    }
    // The factory file keeps the value it was written with.
    EXPECT_NEAR (gritIn (factory), 30.0f, 1e-4f);

    // Index 2 is the user's Mine.xml.
    bar().loadPresetByIndex (2);
    setPlain ("Grit", 70.0f);
    click (button ("Save"));
    EXPECT_NEAR (gritIn (mine), 70.0f, 1e-4f);
    EXPECT_EQ (label(), "> Mine");
    EXPECT_EQ (currentPreset(), mine.getFullPathName());
    // A successful Save is silent and keeps Mine selected.
    EXPECT_EQ (shownMessage(), "");

    // The file's place is taken by a folder: the write fails and says so.
    mine.deleteFile();
    // A directory now stands at the preset's path, so the write fails.
    mine.createDirectory();
    click (button ("Save"));
    EXPECT_EQ (shownMessage(), "Couldn't save the preset: Mine\nA folder of that name is in the way.");
}

TEST_F (PresetBar, AFailedSaveAsChangesNeitherLabelNorCurrentPreset)
{
    const auto mine = writePreset (userFolder().getChildFile ("Mine.xml"), 30.0f);
    // blocker is a plain file, so blocker/Rock has no folder to go into.
    userFolder().getChildFile ("blocker").replaceWithText ("a file, not a folder");
    openEditor();
    bar().loadPresetByIndex (1);

    // Called directly, with the path the chooser would hand on.
    bar().savePresetToFile (userFolder().getChildFile ("blocker/Rock"));

    EXPECT_EQ (shownMessage(), "Couldn't save the preset: Rock\nThe folder does not exist.");
    // On failure the label, the current preset and the bank index still name Mine.
    EXPECT_EQ (label(), "> Mine");
    EXPECT_EQ (currentPreset(), mine.getFullPathName());
    EXPECT_EQ (bankIndex(), 1);
}

TEST_F (PresetBar, DeleteRefusesDefaultAndFactoryAndMovesAUserPresetToTheTrashAfterAsking)
{
    writePreset (factoryFolder().getChildFile ("Jumbo.xml"), 30.0f);
    const auto a = writePreset (userFolder().getChildFile ("a.xml"), 30.0f);
    const auto b = writePreset (userFolder().getChildFile ("b.xml"), 30.0f);
    const auto c = writePreset (userFolder().getChildFile ("c.xml"), 30.0f);
    openEditor();

    struct Refusal { int index; const char* message; };
    // Index 0 is Default and 1 is the factory preset; each refusal shows a message and changes
    // nothing.
    const Refusal refusals[] { { 0, "It's not possible to delete the DEFAULT preset!" },
                               { 1, "It's not possible to delete the FACTORY preset!" } };

    for (const auto& r : refusals)
    {
        bar().loadPresetByIndex (r.index);
        click (button ("Delete"));
        EXPECT_EQ (shownMessage(), r.message);
        editor->closeDialog();
    }

    bar().loadPresetByIndex (3);   // b
    click (button ("Delete"));
    EXPECT_EQ (shownMessage(), "Are you sure you want to delete this preset?");
    // Cancel keeps the file.
    answer (*editor, "Cancel");
    EXPECT_TRUE (b.existsAsFile());

    click (button ("Delete"));
    // Ok moves b into the home trash: its content goes under files and a matching .trashinfo
    // record under info.
    answer (*editor, "Ok");

    EXPECT_FALSE (b.exists());
    const auto trash = CA::Trash::homeTrash();
    EXPECT_TRUE (trash.getChildFile ("files/b.xml").existsAsFile());
    EXPECT_TRUE (trash.getChildFile ("info/b.xml.trashinfo").existsAsFile());

    // c moves down into b's place; the bank points nowhere, the label still names b.
    EXPECT_EQ (bar().getPresetPaths().size(), 4u);
    EXPECT_EQ (bar().getPresetPaths().at (3), c.getFullPathName());
    // -1: the bank has no table entry any more, though the label and CurrentPreset still name b.
    EXPECT_EQ (bankIndex(), -1);
    EXPECT_EQ (label(), "> b");
    EXPECT_EQ (currentPreset(), b.getFullPathName());

    // With no preset selected Delete does nothing.
    click (button ("Delete"));
    // The editor's dialog from earlier stays hidden, and no file is touched.
    EXPECT_FALSE (editor->getDialog()->isVisible());
    EXPECT_TRUE (a.existsAsFile());
}

TEST_F (PresetBar, AFailedMoveToTheTrashIsReportedAndKeepsTheEntry)
{
    const auto mine = writePreset (userFolder().getChildFile ("Mine.xml"), 30.0f);
    // A plain file stands where the trash folder would be, so the move cannot succeed.
    home.dataHome().getChildFile ("Trash").replaceWithText ("not a folder");
    openEditor();
    bar().loadPresetByIndex (1);

    click (button ("Delete"));
    answer (*editor, "Ok");

    EXPECT_EQ (shownMessage(), "Couldn't move the preset to the trash: Mine");
    EXPECT_TRUE (mine.existsAsFile());
    // The entry and the bank index are left as they were.
    EXPECT_EQ (bar().getPresetPaths().at (1), mine.getFullPathName());
    EXPECT_EQ (bankIndex(), 1);
}

TEST_F (PresetBar, TheDeleteQuestionDeletesTheFileItAskedAboutEvenIfAnotherPresetArrivesMeanwhile)
{
    const auto first = writePreset (userFolder().getChildFile ("first.xml"), 30.0f);
    const auto second = writePreset (userFolder().getChildFile ("second.xml"), 40.0f);
    openEditor();
    bar().loadPresetByIndex (1);

    click (button ("Delete"));
    ASSERT_EQ (shownMessage(), "Are you sure you want to delete this preset?");

    // A program change loads the other preset while the question is open.
    processor.valueTreeState.state.setProperty ("CurrentPreset", second.getFullPathName(), nullptr);
    // Setting CurrentPreset and sending a change message is how the processor tells the bar that
    // another preset is loaded.
    processor.sendChangeMessage();
    pumpMessages();
    ASSERT_EQ (label(), "> second");

    answer (*editor, "Ok");
    // The file named in the question goes; the one loaded meanwhile stays.
    EXPECT_FALSE (first.exists());
    EXPECT_TRUE (second.existsAsFile());
    EXPECT_EQ (bankIndex(), 1);   // second, renumbered
}

TEST_F (PresetBar, NextAndPreviousWrapAroundTheTable)
{
    const auto a = writePreset (userFolder().getChildFile ("a.xml"), 20.0f);
    writePreset (userFolder().getChildFile ("b.xml"), 30.0f);
    // outside.xml sits in the home root, outside every preset folder.
    const auto outside = writePreset (home.root().getChildFile ("outside.xml"), 50.0f);
    openEditor();

    struct Case { int from; const char* button; int to; };
    // The table is 0 Default, 1 a, 2 b. From -1, which means no index, + goes to 0 and - goes to
    // 2; at either end the step wraps.
    const Case cases[] { { -1, "+", 0 }, { -1, "-", 2 }, { 0, "-", 2 }, { 2, "+", 0 }, { 1, "+", 2 }, { 1, "-", 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + c.button);

        if (c.from < 0)
        {
            // A preset outside the folders has no index.
            processor.valueTreeState.state.setProperty ("CurrentPreset", outside.getFullPathName(), nullptr);
            // initPresetFolders reads the folders and the current preset again, and the bank index
            // becomes -1 for a path that is not in the table.
            bar().initPresetFolders();
        }
        else
        {
            bar().loadPresetByIndex (c.from);
        }

        ASSERT_EQ (bankIndex(), c.from);
        click (button (c.button));
        EXPECT_EQ (bankIndex(), c.to);
    }

    // The last case ends on Default.
    EXPECT_EQ (label(), "> Default");
    // Index 1 is a.xml, written with Grit 20.
    bar().loadPresetByIndex (1);
    EXPECT_NEAR (plain ("Grit"), 20.0f, 1e-4f);
    EXPECT_EQ (currentPreset(), a.getFullPathName());
}

TEST_F (PresetBar, UndoAndRedoStepTheProcessorsHistory)
{
    openEditor();
    // The marker is set through the processor's undo manager in its own transaction, so one <
    // undoes exactly that change.
    processor.undoManager.beginNewTransaction();
    processor.valueTreeState.state.setProperty ("Marker", 1, &processor.undoManager);

    // < undoes and > redoes.
    click (button ("<"));
    EXPECT_FALSE (processor.valueTreeState.state.hasProperty ("Marker"));
    click (button (">"));
    EXPECT_EQ ((int) processor.valueTreeState.state["Marker"], 1);

    // An empty history is harmless: the state stays as it is.
    processor.undoManager.clearUndoHistory();
    click (button ("<"));
    EXPECT_EQ ((int) processor.valueTreeState.state["Marker"], 1);
    click (button (">"));
    EXPECT_EQ ((int) processor.valueTreeState.state["Marker"], 1);
    // Neither button adds history of its own.
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_FALSE (processor.undoManager.canRedo());
}

TEST_F (PresetBar, BanksSwapTheStateAndCopyingKeepsTheOtherBanksName)
{
    writePreset (userFolder().getChildFile ("warm.xml"), 55.0f);
    openEditor();
    bar().loadPresetByIndex (1);

    // First switch to B: no snapshot yet, so every parameter is at its default.
    click (button ("B"));
    // Bank B is now current.
    EXPECT_EQ (bar().getCurrentBank(), 1);
    EXPECT_NEAR (plain ("Grit"), 10.0f, 1e-4f);
    EXPECT_EQ (label(), "> Default");

    // Pressing the selected bank again swaps nothing.
    setPlain ("Grit", 30.0f);
    click (button ("B"));
    // The second press on B leaves Grit at 30.
    EXPECT_NEAR (plain ("Grit"), 30.0f, 1e-4f);

    // Back on A, A's snapshot returns: the warm preset's Grit and its name.
    click (button ("A"));
    EXPECT_EQ (bar().getCurrentBank(), 0);
    EXPECT_NEAR (plain ("Grit"), 55.0f, 1e-4f);
    EXPECT_EQ (label(), "> warm");

    // Copy A over B: B now sounds like A but keeps its own name.
    click (button ("=>"));
    // Both buttons are clicked through the bar.
    click (button ("B"));
    EXPECT_NEAR (plain ("Grit"), 55.0f, 1e-4f);
    EXPECT_EQ (label(), "> Default");
}

TEST_F (PresetBar, EachBankSavesTheFileItsLabelNamesAfterTheTableIsRenumbered)
{
    const auto c = writePreset (userFolder().getChildFile ("c.xml"), 20.0f);
    openEditor();
    bar().loadPresetByIndex (1);   // bank A: c

    // In bank B a new preset sorting before c takes index 1.
    click (button ("B"));
    // a2 sorts before c, so c moves from index 1 to index 2.
    bar().savePresetToFile (userFolder().getChildFile ("a2"));
    const auto a2 = userFolder().getChildFile ("a2.xml");
    ASSERT_EQ (bar().getPresetPaths().at (1), a2.getFullPathName());

    click (button ("A"));
    EXPECT_EQ (label(), "> c");
    // Bank A's index follows its file to 2.
    EXPECT_EQ (bankIndex(), 2);

    setPlain ("Grit", 77.0f);
    click (button ("Save"));
    // Save writes c, the file A's label names, and not a2, which now holds A's old index.
    EXPECT_NEAR (gritIn (c), 77.0f, 1e-4f);
    EXPECT_NEAR (gritIn (a2), 10.0f, 1e-4f);
}

TEST_F (PresetBar, LayoutPlacesEveryButtonAtItsPixel)
{
    openEditor();
    auto& b = bar();
    ASSERT_EQ (b.getBounds(), juce::Rectangle<int> (0, 0, 952, 24));

    // Eight small buttons, each 30 wide and 19 high, starting at x 5 and 29 pixels apart.
    const char* small[] { "?", "-", "+", "<", ">", "A", "=>", "B" };
    const int xs[] { 5, 34, 63, 92, 121, 150, 179, 208 };

    for (size_t k = 0; k < std::size (small); ++k)
        EXPECT_EQ (button (small[k]).getBounds(), juce::Rectangle<int> (xs[k], 2, 30, 19)) << small[k];

    // The label starts 29 pixels after the last small button, at 237. Its width and the right-hand
    // buttons' positions are given from the bar's 952-pixel width less 24.
    EXPECT_EQ (b.getPresetLabel().getBounds(), juce::Rectangle<int> (237, 2, 952 - 24 - 394, 19));
    // Save, Save As and Delete are 50 wide and 49 pixels apart.
    EXPECT_EQ (button ("Save").getBounds(), juce::Rectangle<int> (952 - 24 - 158, 2, 50, 19));
    EXPECT_EQ (button ("Save As").getBounds(), juce::Rectangle<int> (952 - 24 - 109, 2, 50, 19));
    EXPECT_EQ (button ("Delete").getBounds(), juce::Rectangle<int> (952 - 24 - 60, 2, 50, 19));
    // Power is the only button that takes the bar's full height.
    EXPECT_EQ (button ("Power").getBounds(), juce::Rectangle<int> (923, 0, 24, 24));

    EXPECT_EQ (button ("=>").getTooltip(), "Copy selected bank to the other bank");
    EXPECT_EQ (button ("?").getTooltip(), "Settings");
    // Bank A starts selected.
    EXPECT_TRUE (button ("A").getToggleState());
}

TEST_F (PresetBar, PowerButtonSwitchesThePowerParameterAndFollowsIt)
{
    openEditor();
    auto& power = button ("Power");
    ASSERT_TRUE (power.getToggleState());

    click (power);
    // A click switches the power parameter off.
    EXPECT_FALSE (processor.getParameterBool ("power"));

    setPlain ("power", 1.0f);   // automation
    // The button follows the parameter on a timer tick.
    bar().timerCallback();
    EXPECT_TRUE (power.getToggleState());
}

namespace
{
    // The editor in a window of its own, so that presses travel the framework's whole way.
    struct PresetBarOnDesktop : PresetFixture
    {
        // The editor is taken off the desktop before the fixture tears it down.
        void TearDown() override
        {
            if (editor != nullptr)
                editor->removeFromDesktop();

            PresetFixture::TearDown();
        }
    };
}

TEST_F (PresetBarOnDesktop, PressingThePresetLabelOpensTheBrowserAndPressesElsewhereDoNot)
{
    // The test is skipped when no display is available.
    LUTORA_REQUIRE_DISPLAY();
    openEditor();
    editor->setBounds (0, 0, 952, 407);
    MousePress::putOnDesktop (*editor);

    // A press on the bar beside the label does nothing.
    MousePress::clickAt (bar(), { bar().getPresetLabel().getX() - 2, 1 });
    // No browser opens for the press beside the label.
    pumpMessages();
    EXPECT_EQ (dynamic_cast<CA::ListPresetsView*> (editor->getDialog()), nullptr);

    MousePress::clickCentreOf (bar().getPresetLabel());
    pumpMessages();

    // The browser opens as the editor's dialog and covers the whole editor.
    auto* browser = dynamic_cast<CA::ListPresetsView*> (editor->getDialog());
    ASSERT_NE (browser, nullptr);
    EXPECT_TRUE (browser->isVisible());
    EXPECT_EQ (browser->getBounds(), editor->getLocalBounds());
}

//==============================================================================
namespace
{
    // A processor and editor as the VST3 wrapper makes them.
    struct Vst3Instance
    {
        // The wrapper type is set globally and for the next plugin before the processor is
        // created. The next-plugin type is then reset, so processors made later are not marked as
        // VST3.
        Vst3Instance()
        {
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_VST3;
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
            processor = std::make_unique<LutoraAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            editor.reset (processor->createEditor());
        }

        // The editor goes before its processor; then the global wrapper type is reset for the
        // tests that follow.
        ~Vst3Instance()
        {
            editor.reset();
            processor.reset();
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
        }

        std::unique_ptr<LutoraAudioProcessor> processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };
}

TEST_F (PresetBar, TheBarFollowsAPresetThatAVst3ProgramChangeLoads)
{
    const auto warm = writePreset (userFolder().getChildFile ("warm.xml"), 55.0f);
    Vst3Instance instance;
    auto& p = *instance.processor;
    // The tool bar is reached through the plugin editor.
    auto& toolBar = *dynamic_cast<CA::ToolBar*> (dynamic_cast<CA::PluginEditor&> (*instance.editor).getToolBar());
    // Program 3 is mapped to the warm preset.
    p.setProgramChangePath (3, warm.getFullPathName());
    ASSERT_EQ (toolBar.getPresetLabel().getText(), "> Default");

    // The host selects the program from its audio thread.
    std::thread audio ([&p] { p.setCurrentProgram (3); });
    audio.join();
    // Messages are pumped so that the load started on the audio thread reaches the bar.
    pumpMessages (400);

    EXPECT_NEAR (p.getParameterFloat ("Grit"), 55.0f, 1e-4f);
    EXPECT_EQ (toolBar.getPresetLabel().getText(), "> warm");
    // Bank A's index is the warm preset's table index, 1.
    EXPECT_EQ (toolBar.getBankPresetIndex (0), 1);
    EXPECT_EQ (p.valueTreeState.state["CurrentPreset"].toString(), warm.getFullPathName());
    EXPECT_EQ (p.getCurrentProgram(), 3);
}

TEST_F (PresetBar, WithoutADocumentsFolderPresetsAreDisabledAndNothingLandsInTheWorkingFolder)
{
    const auto workingFolder = home.root().getChildFile ("host working folder");
    workingFolder.createDirectory();
    const auto previous = juce::File::getCurrentWorkingDirectory();
    workingFolder.setAsCurrentWorkingDirectory();
    ::setenv ("CA_DOCUMENTS_DIR", "relative", 1);   // TemporaryHome restores it

    // A relative documents folder is not used, so the bar has no user preset folder.
    openEditor();
    EXPECT_EQ (bar().getUserPresetFolder(), juce::File());

    click (button ("Save As"));
    // Save As reports the missing folder.
    EXPECT_EQ (shownMessage(), CA::ToolBar::noPresetFolderMessage);
    editor->closeDialog();
    click (button ("Save"));
    click (button ("+"));
    EXPECT_EQ (label(), "> Default");
    // Save, + and the browser run without any preset folder.
    bar().openPresetBrowser();

    previous.setAsCurrentWorkingDirectory();
    // Nothing was written relative to the working folder.
    EXPECT_EQ (workingFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (factoryFolder().isDirectory());   // the lookup that worked still serves
}

TEST_F (PresetBar, TheShippedFactoryPresetsAreListedReadOnlyAndLoadThroughTheBar)
{
    // The presets shipped in the source tree are copied flat into the factory folder.
    const auto shipped = juce::File (LUTORA_SOURCE_DIR).getChildFile ("resources/presets");
    factoryFolder().createDirectory();
    for (const auto& file : shipped.findChildFiles (juce::File::findFiles, false, "*.xml"))
        ASSERT_TRUE (file.copyFileTo (factoryFolder().getChildFile (file.getFileName())));
    openEditor();

    // Indices 1 to 6 are the shipped presets, so user presets begin at 7.
    ASSERT_EQ (bar().getFirstUserPresetIndex(), 7);

    for (int index = 1; index < 7; ++index)
    {
        const juce::File file (bar().getPresetPaths().at (index));
        SCOPED_TRACE (file.getFileName());
        bar().loadPresetByIndex (index);
        EXPECT_EQ (shownMessage(), "");
        EXPECT_EQ (label(), "> " + file.getFileNameWithoutExtension());

        auto xml = juce::parseXML (file);
        // GtType's choice index matches the value stored in the file, which shows the load went
        // through.
        EXPECT_EQ (processor.getParameterChoiceIndex ("GtType"),
                   xml->getChildByAttribute ("id", "GtType")->getIntAttribute ("value"));

        // Each shipped preset is refused for deletion as a factory preset.
        click (button ("Delete"));
        EXPECT_EQ (shownMessage(), "It's not possible to delete the FACTORY preset!");
        editor->closeDialog();
    }
}

TEST_F (PresetBar, AFolderLinkBackUpTheTreeIsNotFollowed)
{
    writePreset (userFolder().getChildFile ("a.xml"), 20.0f);
    writePreset (userFolder().getChildFile ("Sub/b.xml"), 20.0f);
    // loop links back to the user folder and self links back to Sub. Neither is followed, so each
    // file is listed once.
    ASSERT_TRUE (userFolder().createSymbolicLink (userFolder().getChildFile ("Sub/loop"), true));
    ASSERT_TRUE (userFolder().getChildFile ("Sub").createSymbolicLink (userFolder().getChildFile ("Sub/self"), true));
    openEditor();

    EXPECT_EQ (tableOf (bar(), userFolder()), juce::StringArray ({ "0 Default", "1 Sub/b.xml", "2 a.xml" }));
}

//==============================================================================
TEST_F (PresetBar, TheOverwriteAnswerWritesTheFileTheQuestionNamedWhateverIsTypedBehindIt)
{
    const auto rock = writePreset (userFolder().getChildFile ("Rock.xml"), 20.0f);
    openEditor();
    setPlain ("Grit", 64.0f);

    click (button ("Save As"));
    auto& chooser = chooserOver (*editor);
    chooser.getBrowser().setFileName ("Rock");
    click (chooser.getOkButton());
    // The overwrite question is now open over the chooser.
    ASSERT_NE (chooser.getDialog(), nullptr);

    // The name box still had the keyboard focus: Backspace behind the question.
    for (auto* child : chooser.getBrowser().getChildren())
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
            box->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    // Messages are pumped so any reaction to the key press would have run.
    pumpMessages();

    // Overwrite writes Rock.xml, the file named in the question; the name shortened behind it is
    // ignored.
    answer (chooser, "Overwrite");
    EXPECT_NEAR (gritIn (rock), 64.0f, 1e-4f);
    EXPECT_FALSE (userFolder().getChildFile ("Roc.xml").exists());
    EXPECT_EQ (label(), "> Rock");
    EXPECT_EQ (currentPreset(), rock.getFullPathName());
}

TEST_F (PresetBar, EachBankKeepsItsPresetWhenTheEditorIsReopenedAndTheStateIsReadAgain)
{
    const auto rock = writePreset (userFolder().getChildFile ("Rock.xml"), 20.0f);
    openEditor();
    // indexOfPath finds Rock's table index.
    bar().loadPresetByIndex (bar().indexOfPath (rock.getFullPathName()));
    ASSERT_EQ (label(), "> Rock");

    click (button ("B"));
    setPlain ("Grit", 70.0f);
    EXPECT_FALSE (button ("Save").isEnabled());   // bank B has no user preset

    // Closed and opened again: bank B is still sounding and shown, with its own preset.
    editor.reset();
    // The editor is made again while the processor lives on.
    openEditor();
    EXPECT_EQ (bar().getCurrentBank(), 1);
    EXPECT_TRUE (button ("B").getToggleState());
    EXPECT_FALSE (button ("A").getToggleState());
    EXPECT_EQ (label(), "> Default");
    EXPECT_FALSE (button ("Save").isEnabled());
    // triggerClick on the disabled button, followed by pumping, leaves Rock unwritten.
    button ("Save").triggerClick();
    pumpMessages();
    EXPECT_NEAR (gritIn (rock), 20.0f, 1e-4f);

    // The host reads the state back (a channel-count change does): still bank B's own.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    // A synchronous change message lets the bar read the state again before the checks.
    processor.sendSynchronousChangeMessage();
    pumpMessages();
    EXPECT_EQ (label(), "> Default");
    EXPECT_FALSE (button ("Save").isEnabled());
    EXPECT_NEAR (plain ("Grit"), 70.0f, 1e-4f);

    // Back on A: Rock's sound and name, and Save rewrites Rock.
    click (button ("A"));
    EXPECT_EQ (label(), "> Rock");
    EXPECT_NEAR (plain ("Grit"), 20.0f, 1e-4f);
    EXPECT_EQ (currentPreset(), rock.getFullPathName());
    setPlain ("Grit", 33.0f);
    // On A, Save is enabled again because A holds a user preset.
    ASSERT_TRUE (button ("Save").isEnabled());
    click (button ("Save"));
    EXPECT_NEAR (gritIn (rock), 33.0f, 1e-4f);

    // And B again after another reopen: its own sound, its own (default) name.
    editor.reset();
    // After the reopen bank A is shown.
    openEditor();
    EXPECT_EQ (label(), "> Rock");
    click (button ("B"));
    EXPECT_NEAR (plain ("Grit"), 70.0f, 1e-4f);
    EXPECT_EQ (label(), "> Default");
}

TEST_F (PresetBar, NextAndPreviousStepPastAPresetThatCannotBeLoaded)
{
    writePreset (userFolder().getChildFile ("a.xml"), 20.0f);
    // b.xml is listed in the table but cannot be parsed.
    userFolder().getChildFile ("b.xml").replaceWithText ("not a preset");
    writePreset (userFolder().getChildFile ("c.xml"), 40.0f);
    openEditor();
    bar().loadPresetByIndex (1);
    ASSERT_EQ (label(), "> a");

    // + from a tries b, which fails: the message names b, and the sound and label stay on a.
    click (button ("+"));
    EXPECT_EQ (shownMessage(), "Couldn't load the preset: b");
    EXPECT_EQ (label(), "> a");
    EXPECT_NEAR (plain ("Grit"), 20.0f, 1e-4f);
    editor->closeDialog();

    // The next + reaches c, so a failed load does not stop the steps from moving past b.
    click (button ("+"));
    EXPECT_EQ (label(), "> c");
    EXPECT_NEAR (plain ("Grit"), 40.0f, 1e-4f);
    EXPECT_EQ (shownMessage(), "");

    // And back down past b to a.
    click (button ("-"));
    EXPECT_EQ (shownMessage(), "Couldn't load the preset: b");
    editor->closeDialog();
    click (button ("-"));
    EXPECT_EQ (label(), "> a");
    EXPECT_NEAR (plain ("Grit"), 20.0f, 1e-4f);
}

namespace
{
    // The bright pixels a button draws inside its outline, as an image of the same size.
    juce::Image iconPixels (juce::Component& button)
    {
        // The image starts cleared and is then filled black, so only the button's own bright
        // strokes pass the brightness test.
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        button.paintEntireComponent (g, false);
        return image;
    }

    bool isBright (const juce::Image& image, int x, int y)
    {
        // A pixel counts as bright above a fixed perceived-brightness threshold.
        return image.getPixelAt (x, y).getPerceivedBrightness() > 0.45f;
    }

    juce::Rectangle<int> brightArea (const juce::Image& image)
    {
        juce::Rectangle<int> area;
        // Bounding box of all bright pixels, skipping the one-pixel border; it stays empty when
        // none is bright.
        for (int y = 1; y < image.getHeight() - 1; ++y)
            for (int x = 1; x < image.getWidth() - 1; ++x)
                if (isBright (image, x, y))
                    area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
        return area;
    }
}

TEST_F (PresetBar, EveryIconIsVisibleAtTheSmallestSizeAndSaveAsDiffersClearlyFromSave)
{
    openEditor();
    // The editor is shrunk and messages pumped so the buttons are laid out at this size before
    // they are drawn.
    editor->setSize (635, 271);
    pumpMessages();

    for (const auto* name : { "?", "-", "+", "<", ">", "A", "=>", "B", "Save", "Save As", "Delete", "Power" })
    {
        SCOPED_TRACE (name);
        const auto glyph = brightArea (iconPixels (button (name)));
        // Each glyph must span at least 6 pixels in its larger dimension.
        EXPECT_GE (juce::jmax (glyph.getWidth(), glyph.getHeight()), 6) << glyph.toString();
    }

    const auto save = iconPixels (button ("Save"));
    const auto saveAs = iconPixels (button ("Save As"));
    ASSERT_EQ (save.getBounds(), saveAs.getBounds());
    // lit counts pixels bright in either image and differing counts those bright in only one; at
    // least 30% of the lit pixels must differ.
    int differing = 0, lit = 0;

    for (int y = 1; y < save.getHeight() - 1; ++y)
        for (int x = 1; x < save.getWidth() - 1; ++x)
        {
            const auto a = isBright (save, x, y), b = isBright (saveAs, x, y);
            lit += (a || b) ? 1 : 0;
            differing += (a != b) ? 1 : 0;
        }

    ASSERT_GT (lit, 0);
    EXPECT_GE ((double) differing / lit, 0.3) << differing << " of " << lit;
}

TEST_F (PresetBar, TheSettingsButtonShowsThreeHorizontalBars)
{
    openEditor();
    const auto icon = iconPixels (button ("?"));
    const auto glyph = brightArea (icon);
    ASSERT_FALSE (glyph.isEmpty());

    // Down the middle: three bright runs; across the middle of each: lit over the glyph's width.
    juce::Array<juce::Range<int>> bars;
    // Walks down the glyph's centre column, joining adjacent bright rows into runs.
    for (int y = glyph.getY(), x = glyph.getCentreX(); y < glyph.getBottom(); ++y)
        if (isBright (icon, x, y))
        {
            // A new run starts when the last one does not end at this row.
            if (bars.isEmpty() || bars.getLast().getEnd() != y)
                bars.add ({ y, y + 1 });
            else
                bars.getReference (bars.size() - 1).setEnd (y + 1);
        }

    ASSERT_EQ (bars.size(), 3);

    for (const auto& bar : bars)
    {
        // The middle row of each run.
        const auto y = (bar.getStart() + bar.getEnd() - 1) / 2;
        int lit = 0;
        for (int x = glyph.getX(); x < glyph.getRight(); ++x)
            lit += isBright (icon, x, y) ? 1 : 0;

        // Across that row at most two pixels of the glyph's width may be dark.
        EXPECT_GE (lit, glyph.getWidth() - 2) << "row " << y;
    }

    // Wider than tall, as a stack of horizontal bars is.
    EXPECT_GT (glyph.getWidth(), glyph.getHeight());
}

TEST_F (PresetBar, ASaveThatCannotBeWrittenSaysWhyAndKeepsTheOldFile)
{
    openEditor();

    // A name longer than the folder takes.
    const auto longName = juce::String::repeatedString ("a", 252);
    // The name is 252 characters before any extension is added.
    click (button ("Save As"));
    auto& chooser = chooserOver (*editor);
    chooser.getBrowser().setFileName (longName);
    click (chooser.getOkButton());
    // The save is refused with a reason, and the label still shows Default.
    EXPECT_EQ (shownMessage(), "Couldn't save the preset: " + longName + "\nThe name is too long for the folder.");
    EXPECT_EQ (label(), "> Default");
}

TEST_F (PresetBar, SavingOverAReadOnlyPresetSaysSoAndKeepsIt)
{
    const auto mine = writePreset (userFolder().getChildFile ("Mine.xml"), 30.0f);
    // 0444 removes write permission for everyone.
    ASSERT_EQ (::chmod (mine.getFullPathName().toRawUTF8(), 0444), 0);
    const auto before = mine.loadFileAsString();
    openEditor();
    bar().loadPresetByIndex (bar().indexOfPath (mine.getFullPathName()));
    setPlain ("Grit", 70.0f);

    // Save, and Save As onto it (what the chooser hands on once "Overwrite" is answered).
    for (const auto* way : { "Save", "Save As" })
    {
        SCOPED_TRACE (way);
        editor->closeDialog();

        // Save goes through the button; Save As goes through the bar call that the chooser makes
        // after Overwrite.
        if (juce::String (way) == "Save")
            click (button ("Save"));
        else
            bar().savePresetToFile (mine);

        EXPECT_EQ (shownMessage(), "Couldn't save the preset: Mine\nThe preset is read-only.");
        // The file's content is compared with what it held before any save.
        EXPECT_TRUE (mine.loadFileAsString() == before) << "the read-only preset was written";
        EXPECT_EQ (label(), "> Mine");
    }
}

TEST_F (PresetBar, SavingOverAnImmutablePresetSaysItCannotBeReplacedAndKeepsIt)
{
    // The folder and the file's own bits allow the write; only the file's flag forbids it.
    const auto mine = writePreset (userFolder().getChildFile ("Mine.xml"), 30.0f);
    const auto before = mine.loadFileAsString();
    // The flag is set on the file for this scope. Setting it can need privileges the test lacks,
    // in which case the test is skipped.
    const ScopedFileFlags immutable (mine, FS_IMMUTABLE_FL);

    if (immutable.whyNotSet().isNotEmpty())
        GTEST_SKIP() << "Skipped: " << immutable.whyNotSet();

    openEditor();
    bar().loadPresetByIndex (bar().indexOfPath (mine.getFullPathName()));
    setPlain ("Grit", 70.0f);
    click (button ("Save"));

    // The save is refused with its own message, and the file and label are unchanged.
    EXPECT_EQ (shownMessage(), "Couldn't save the preset: Mine\nThe preset cannot be replaced.");
    EXPECT_TRUE (mine.loadFileAsString() == before) << "the immutable preset was written";
    EXPECT_EQ (label(), "> Mine");
}

TEST_F (PresetBar, TemporaryFilesLeftByACrashAreNotListedDoNotBlockASaveAndAreLeftAlone)
{
    writePreset (userFolder().getChildFile ("Mine.xml"), 30.0f);

    // What saves cut short may leave, among them a link whose target is gone: a look for a free
    // name does not see it, but it still takes its name.
    const auto crashed = userFolder().getChildFile (".lutora-saving.tmp");
    const auto other = userFolder().getChildFile (".lutora-saving-Xk3v9q.tmp");
    const auto link = userFolder().getChildFile (".lutora-saving2.tmp");
    ASSERT_TRUE (crashed.replaceWithText ("<Lutora half"));
    ASSERT_TRUE (other.replaceWithText ("<Lutora"));
    // A link whose target path does not exist.
    ASSERT_EQ (::symlink ("gone/.lutora-saving.tmp", link.getFullPathName().toRawUTF8()), 0);

    openEditor();
    // None of the temporary names is listed.
    EXPECT_EQ (tableOf (bar(), userFolder()), juce::StringArray ({ "0 Default", "1 Mine.xml" }));

    setPlain ("Grit", 64.0f);
    // The save must succeed even with these names taken.
    bar().savePresetToFile (userFolder().getChildFile ("Rock"));
    EXPECT_EQ (shownMessage(), "");
    EXPECT_NEAR (gritIn (userFolder().getChildFile ("Rock.xml")), 64.0f, 1e-4f);
    EXPECT_EQ (tableOf (bar(), userFolder()), juce::StringArray ({ "0 Default", "1 Mine.xml", "2 Rock.xml" }));

    // The files left behind and the link are left as they were.
    EXPECT_EQ (crashed.loadFileAsString(), "<Lutora half");
    EXPECT_EQ (other.loadFileAsString(), "<Lutora");
    char text[256] {};
    ASSERT_GT (::readlink (link.getFullPathName().toRawUTF8(), text, sizeof (text) - 1), 0);
    EXPECT_STREQ (text, "gone/.lutora-saving.tmp");
}

// The file chooser overlay: the action button, the overwrite question, new and deleted folders,
// and the result it reports.
#include "EditorFixture.h"

#include "ui/dialogs/DialogComponent.h"
#include "ui/dialogs/FileChooserComponent.h"
#include "ui/dialogs/MsgBoxComponent.h"
#include "ui/dialogs/NewFolderContainer.h"
#include "ui/lookandfeel/PluginBarLookAndFeel.h"

namespace
{
    using Chooser = CA::FileChooserComponent;

    // Each test gets its own temporary home, with a presets folder inside documents as the
    // chooser's root.
    struct FileChooser : ::testing::Test
    {
        TemporaryHome home;
        juce::File root = home.documents().getChildFile ("presets");
        // One entry for each callback: whether it was confirmed, and the file the chooser
        // reported.
        std::vector<std::pair<bool, juce::File>> results;
        int context = 0;

        // Defaults to save mode with overwrite warnings, the mode most tests use.
        std::unique_ptr<Chooser> make (int flags = juce::FileBrowserComponent::saveMode
                                                   | juce::FileBrowserComponent::canSelectFiles
                                                   | juce::FileBrowserComponent::warnAboutOverwriting)
        {
            root.createDirectory();
            // The callback checks that it receives the context pointer passed here, so the context
            // reaches the callback unchanged.
            auto chooser = std::make_unique<Chooser> ("", "", flags, root,
                                                      [this] (Chooser* c, void* ctx, bool confirmed)
                                                      {
                                                          EXPECT_EQ (ctx, &context);
                                                          results.emplace_back (confirmed, c->getResultFile());
                                                      },
                                                      &context, "*.xml");
            chooser->setSize (800, 500);
            // Shown and sized, so that visibility changes after confirm or cancel can be checked.
            chooser->setVisible (true);
            return chooser;
        }

        static void pump (int ms = 20)     { EditorTest::EditorFixture::pumpMessages (ms); }

        static CA::DialogComponent* question (Chooser& chooser)
        {
            auto* dialog = dynamic_cast<CA::DialogComponent*> (chooser.getDialog());
            // Returns only a visible dialog, because a finished dialog stays with its holder while
            // hidden.
            return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
        }

        // Returns the first Label found in the question's content, or an empty string when no
        // question is showing.
        static juce::String questionText (Chooser& chooser)
        {
            if (auto* dialog = question (chooser))
                for (auto* child : dialog->getContent()->getChildren())
                    if (auto* text = dynamic_cast<juce::Label*> (child))
                        return text->getText();
            return {};
        }

        static void answer (Chooser& chooser, const juce::String& text)
        {
            auto* dialog = question (chooser);
            ASSERT_NE (dialog, nullptr);
            for (int i = 0; i < dialog->getView()->getNumButtons(); ++i)
                if (auto* b = dialog->getView()->getButton (i); b->getButtonText() == text)
                {
                    // The click goes through the queue, so pump delivers it before returning.
                    b->triggerClick();
                    pump();
                    return;
                }
            // Reached only when no button carries the text.
            FAIL() << "no button " << text;
        }

        // Selects an entry in the browser's list once the background scan has listed it.
        static bool highlight (Chooser& chooser, const juce::File& entry)
        {
            // Tries for up to 100 rounds of about 20 ms each, because the list fills in while the
            // background scan runs.
            for (int attempt = 0; attempt < 100; ++attempt)
            {
                chooser.getBrowser().getDisplayComponent()->setSelectedFile (entry);
                pump (20);
                if (chooser.getBrowser().getHighlightedFile() == entry)
                    return true;
            }
            return false;
        }
    };
}

TEST_F (FileChooser, ActionButtonNeedsAFileNameAndSaveModeOffersFolderButtons)
{
    auto chooser = make();
    EXPECT_EQ (chooser->getOkButton().getButtonText(), "Save");
    // Disabled at first, because the selected file is the root folder itself; there is no folder
    // to delete yet either.
    EXPECT_FALSE (chooser->getOkButton().isEnabled());   // the selected file is the folder itself
    EXPECT_TRUE (chooser->getNewFolderButton().isVisible());
    EXPECT_TRUE (chooser->getDeleteFolderButton().isVisible());
    EXPECT_FALSE (chooser->getDeleteFolderButton().isEnabled());

    // Once a name is typed the button enables and the result gets ".xml" added.
    chooser->getBrowser().setFileName ("Rock");
    pump();
    EXPECT_TRUE (chooser->getOkButton().isEnabled());
    EXPECT_EQ (chooser->getResultFile(), root.getChildFile ("Rock.xml"));

    // Open mode hides both folder buttons.
    auto opener = make (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
    EXPECT_EQ (opener->getOkButton().getButtonText(), "Open");
    EXPECT_FALSE (opener->getNewFolderButton().isVisible());
    EXPECT_FALSE (opener->getDeleteFolderButton().isVisible());
}

TEST_F (FileChooser, ConfirmingANewNameReportsItAndCancelReportsNotConfirmed)
{
    auto chooser = make();
    chooser->getBrowser().setFileName ("New One");
    // A new name needs no question, so one click reports confirmed with the typed name plus ".xml"
    // and hides the chooser.
    chooser->getOkButton().triggerClick();
    pump();
    ASSERT_EQ (results.size(), 1u);
    EXPECT_TRUE (results[0].first);
    EXPECT_EQ (results[0].second, root.getChildFile ("New One.xml"));
    EXPECT_FALSE (chooser->isVisible());

    chooser->setVisible (true);
    // Cancel reports not confirmed and also hides the chooser.
    chooser->getCancelButton().triggerClick();
    pump();
    ASSERT_EQ (results.size(), 2u);
    EXPECT_FALSE (results[1].first);
    EXPECT_FALSE (chooser->isVisible());
}

TEST_F (FileChooser, AnExistingFileIsOnlyReplacedAfterTheOverwriteQuestion)
{
    root.createDirectory();

    // ".xml" is appended unless the name ends in it, so a dot inside a name keeps its tail.
    struct Case { const char* typed; const char* existing; bool overwrite; };
    // The typed name and the existing file it should match. "Rock.xml" is not given a second
    // ".xml", "Mr. Blue" keeps its full name, and "Rock.txt" becomes "Rock.txt.xml".
    const Case cases[] { { "Rock", "Rock.xml", false }, { "Rock.xml", "Rock.xml", false },
                         { "Mr. Blue", "Mr. Blue.xml", false }, { "Rock.txt", "Rock.txt.xml", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto existing = root.getChildFile (c.existing);
        existing.replaceWithText ("<Lutora/>");
        results.clear();
        auto chooser = make();
        chooser->getBrowser().setFileName (c.typed);
        // confirm only asks the question; results stay empty until it is answered.
        chooser->confirm();

        EXPECT_TRUE (results.empty());
        EXPECT_EQ (questionText (*chooser), "There's already a file called: " + existing.getFullPathName()
                                                + "\n\nAre you sure you want to overwrite it?");
        // "Cancel" stands at the right, as in every question.
        auto* dialog = question (*chooser);
        ASSERT_NE (dialog, nullptr);
        // Button 0 stands to the right of button 1.
        EXPECT_GT (dialog->getView()->getButton (0)->getX(), dialog->getView()->getButton (1)->getX());
        EXPECT_EQ (dialog->getView()->getButton (0)->getButtonText(), "Cancel");
        EXPECT_EQ (dialog->getView()->getButton (1)->getButtonText(), "Overwrite");

        // Cancel reports not confirmed and Overwrite reports confirmed; either way the chooser
        // hides.
        answer (*chooser, c.overwrite ? "Overwrite" : "Cancel");
        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (results[0].first, c.overwrite);
        EXPECT_FALSE (chooser->isVisible());
    }

    // No case cut "Mr. Blue" at its dot to create "Mr.xml".
    EXPECT_FALSE (root.getChildFile ("Mr.xml").exists());
}

TEST_F (FileChooser, NewFolderCreatesALegalNameAndReportsAFailure)
{
    auto chooser = make();
    // A file named "Taken" makes creating a folder of that name fail.
    root.getChildFile ("Taken").replaceWithText ("a file");

    chooser->askNewFolder();
    auto* dialog = question (*chooser);
    ASSERT_NE (dialog, nullptr);
    auto* panel = dynamic_cast<CA::NewFolderContainer*> (dialog->getContent());
    ASSERT_NE (panel, nullptr);
    // The colon and question mark are removed, which leaves "Live Sets".
    panel->folderNameEditor.setText ("Live: Sets?");
    answer (*chooser, "Create Folder");
    EXPECT_TRUE (root.getChildFile ("Live Sets").isDirectory());

    // Only characters a file name may not hold: nothing is created and nothing is said.
    const auto before = root.getNumberOfChildFiles (juce::File::findFilesAndDirectories);
    // A name made only of illegal characters creates nothing and shows no dialog.
    chooser->createFolder ("???");
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), before);
    EXPECT_EQ (question (*chooser), nullptr);

    chooser->createFolder ("Taken");
    // Failing on an existing file name shows the failure message.
    EXPECT_EQ (questionText (*chooser), "Couldn't create the folder!");
}

TEST_F (FileChooser, DeleteFolderNamesTheFolderAndOnlyDeletesInsideTheRoot)
{
    root.getChildFile ("Old Sets/inner.xml").create();
    const auto outside = home.documents().getChildFile ("Elsewhere");
    outside.createDirectory();
    auto chooser = make();

    // The folder must be highlighted for the delete button to enable.
    ASSERT_TRUE (highlight (*chooser, root.getChildFile ("Old Sets")));
    EXPECT_TRUE (chooser->getDeleteFolderButton().isEnabled());
    chooser->askDeleteFolder();
    EXPECT_EQ (questionText (*chooser), "Are you sure you want to delete the folder \"Old Sets\"?");

    // Cancel keeps the folder; asking again and choosing Delete removes it along with the file
    // inside.
    answer (*chooser, "Cancel");
    EXPECT_TRUE (root.getChildFile ("Old Sets").isDirectory());

    chooser->askDeleteFolder();
    answer (*chooser, "Delete");
    EXPECT_FALSE (root.getChildFile ("Old Sets").exists());

    // The user may browse above the root; folders there are not the chooser's to delete.
    chooser->getBrowser().setRoot (home.documents());
    ASSERT_TRUE (highlight (*chooser, outside));
    chooser->askDeleteFolder();
    // Asking to delete a folder outside the root only shows a message naming the root folder, and
    // leaves the folder in place.
    EXPECT_EQ (questionText (*chooser), "It's only possible to delete folders inside \"presets\"!");
    EXPECT_TRUE (outside.isDirectory());
}

TEST_F (FileChooser, DoubleClickingAFileActsLikeTheActionButton)
{
    root.createDirectory();
    const auto live = root.getChildFile ("Live.xml");
    live.replaceWithText ("<Lutora/>");
    auto chooser = make();
    ASSERT_TRUE (highlight (*chooser, live));

    // A double click on an existing file asks the overwrite question, just as the action button
    // does.
    chooser->fileDoubleClicked (live);
    pump();
    EXPECT_EQ (questionText (*chooser).upToFirstOccurrenceOf ("\n", false, false),
               "There's already a file called: " + live.getFullPathName());
    answer (*chooser, "Overwrite");
    ASSERT_EQ (results.size(), 1u);
    EXPECT_TRUE (results[0].first);
    EXPECT_EQ (results[0].second, live);
}

TEST_F (FileChooser, TheOverwriteAnswerWritesTheFileItAskedAboutAndTheNameBoxTakesNoEditsMeanwhile)
{
    root.createDirectory();
    const auto rock = root.getChildFile ("Rock.xml");
    rock.replaceWithText ("<Lutora/>");

    // Both answers are checked, each with a new chooser over the same existing file.
    for (const auto* reply : { "Overwrite", "Cancel" })
    {
        SCOPED_TRACE (reply);
        results.clear();
        auto chooser = make();
        auto* nameBox = [&]() -> juce::TextEditor*
        {
            for (auto* child : chooser->getBrowser().getChildren())
                if (auto* box = dynamic_cast<juce::TextEditor*> (child))
                    return box;
            return nullptr;
        }();
        ASSERT_NE (nameBox, nullptr);

        // "Rock", Return, then Backspace while the question is open, as a user typing on.
        nameBox->setText ("Rock");
        pump();
        chooser->confirm();
        ASSERT_NE (question (*chooser), nullptr);
        // Keys typed while the question is open must leave "Rock" unchanged and the action button
        // disabled.
        nameBox->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
        nameBox->keyPressed (juce::KeyPress ('x', {}, 'x'));
        pump();
        EXPECT_EQ (nameBox->getText(), "Rock");
        EXPECT_FALSE (chooser->getOkButton().isEnabled());

        answer (*chooser, reply);
        ASSERT_EQ (results.size(), 1u);
        // Only Overwrite confirms, and then the file reported is the one the question named.
        EXPECT_EQ (results[0].first, juce::String (reply) == "Overwrite");

        if (results[0].first)
        {
            EXPECT_EQ (results[0].second, rock);
        }

        // "Roc.xml" would exist only if the Backspace had reached the name.
        EXPECT_FALSE (root.getChildFile ("Roc.xml").exists());
    }
}

TEST_F (FileChooser, TheNewFolderCaptionShowsItsWholeText)
{
    CA::PluginBarLookAndFeel look;

    // The same two editor sizes as the message-box test.
    for (const auto size : { juce::Point<int> (635, 271), juce::Point<int> (952, 407) })
    {
        SCOPED_TRACE (size.toString());
        auto chooser = make();
        chooser->setLookAndFeel (&look);
        chooser->setSize (size.x, size.y);
        chooser->askNewFolder();
        auto* dialog = question (*chooser);
        ASSERT_NE (dialog, nullptr);
        auto* panel = dynamic_cast<CA::NewFolderContainer*> (dialog->getContent());
        ASSERT_NE (panel, nullptr);

        auto& caption = panel->folderNameLabel;
        EXPECT_TRUE (caption.isVisible());
        EXPECT_EQ (caption.getText(), "Folder Name :");

        const auto font = caption.getLookAndFeel().getLabelFont (caption);
        const auto textArea = caption.getBorderSize().subtractedFrom (caption.getLocalBounds());
        EXPECT_GE (font.getHeight(), 12.0f);
        // The whole caption must fit in the label's area after its border is removed, at a font of
        // at least 12.
        EXPECT_LE (font.getStringWidthFloat (caption.getText()), (float) textArea.getWidth());
        EXPECT_GE ((float) textArea.getHeight(), font.getHeight());

        // It stands left of the name field, inside the panel, not over the field.
        EXPECT_LE (caption.getRight(), panel->folderNameEditor.getX());
        EXPECT_TRUE (panel->getLocalBounds().contains (caption.getBounds()));
        // Cleared before the look-and-feel goes out of scope.
        chooser->setLookAndFeel (nullptr);
    }
}

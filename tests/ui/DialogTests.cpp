// Overlay dialogs: one per holder, laid over the holder's whole area, replaced and closed safely,
// even from inside their own button callbacks.
#include "ui/dialogs/DialogComponent.h"
#include "ui/dialogs/ManageDialogComponent.h"
#include "ui/dialogs/MessageLabel.h"
#include "ui/dialogs/MsgBoxComponent.h"
#include "ui/dialogs/SettingDialogComponent.h"
#include "ui/dialogs/TransparentBackground.h"
#include "ui/lookandfeel/PluginBarLookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
    // Dispatches system-queue messages until none are pending; passing true makes the call return
    // false on an empty queue, which ends the loop, so any posted clicks or deferred deletions
    // have run when it returns.
    void pumpMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    // A holder as the editor and the side menu are: it passes itself and lays the dialog over its area.
    struct Holder : public juce::Component,
                    public CA::ManageDialogComponent
    {
        // The cast picks out the Component part of this object for the ManageDialogComponent base.
        // 952 x 407 is the size most tests measure the dialog panel against.
        Holder() : CA::ManageDialogComponent (static_cast<juce::Component&> (*this)) { setSize (952, 407); }

        // Passes the whole size on, so the dialog covers the holder; the question test checks that
        // the dialog bounds equal the holder's local bounds.
        void resized() override { resizeDialog (getWidth(), getHeight()); }
    };

    // Collects the button index of every callback call, in the order the calls arrive.
    struct Results
    {
        std::vector<int> buttons;

        CA::DialogCallback record()
        {
            // Captures this, so the Results must outlive every dialog that still holds this
            // callback.
            return [this] (void*, void*, int button) { buttons.push_back (button); };
        }
    };

    CA::DialogComponent* currentDialog (const CA::ManageDialogComponent& holder)
    {
        // Gives null when the holder has no dialog, or when its dialog is some other component,
        // such as a Holder or ProbeDialog shown through showDialog.
        return dynamic_cast<CA::DialogComponent*> (holder.getDialog());
    }

    // The buttons of a dialog from right to left.
    std::vector<juce::TextButton*> buttonsFromTheRight (CA::DialogComponent& dialog)
    {
        // Reads the buttons in the view's own index order, then sorts them, so that element 0 is
        // always the rightmost button.
        std::vector<juce::TextButton*> buttons;
        auto* view = dialog.getView();

        for (int i = 0; i < view->getNumButtons(); ++i)
            buttons.push_back (view->getButton (i));

        // Sorts by x in descending order; with buttons at x 464 and 344, the one at 464 comes
        // first.
        std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b) { return a->getX() > b->getX(); });
        return buttons;
    }

    // A press the way the framework delivers it: through the button's own click handling.
    void press (juce::Button& button)
    {
        // triggerClick delivers the click through the message queue, so the pump is needed before
        // any callback result or visibility change can be checked.
        button.triggerClick();
        pumpMessages();
    }

    // Returns null when no button has the text; callers dereference the result directly, so the
    // text must exist.
    juce::TextButton* buttonWithText (CA::DialogComponent& dialog, const juce::String& text)
    {
        for (auto* button : buttonsFromTheRight (dialog))
            if (button->getButtonText() == text)
                return button;

        return nullptr;
    }
}

TEST (TransparentBackground, PaintsSeventyPercentBlack)
{
    // Paints the backdrop into a cleared ARGB image, so the pixel read back is the backdrop's
    // colour alone.
    CA::TransparentBackground backdrop;
    backdrop.setSize (4, 4);
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    backdrop.paintEntireComponent (g, false);

    // Alpha 0xB2 is 178, which is 70% of 255 (178.5) rounded down; the colour bytes stay zero for
    // black.
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xB2000000u);
}

TEST (DialogComponent, PanelKeepsTwelveToFiveAndAtMostSixHundredByTwoHundredFifty)
{
    // Each row gives a dialog size, whether it is a setting dialog, and the expected panel bounds
    // inside it.
    struct Row { int width, height; bool setting; juce::Rectangle<int> panel; };
    // The panels keep width : height = 12 : 5 and are centred. For example, 952 x 407 gives 600 x
    // 250 at x (952 - 600) / 2 = 176 and y (407 - 250) / 2 = 78.5, shown as 78. With 1270 x 300,
    // the 240 height (80%) sets the width to 240 * 12 / 5 = 576. With 400 x 300, the 360 width
    // (90%) sets the height to 150.
    const Row rows[] =
    {
        { 952,  407, false, { 176, 78, 600, 250 } },    // 78.5 goes to the even 78
        { 1270, 300, false, { 347, 30, 576, 240 } },    // the height limits
        { 400,  300, false, { 20, 75, 360, 150 } },     // 90% of a narrow holder
        { 1270, 542, false, { 335, 146, 600, 250 } },
        { 1000, 400, true,  { 50, 20, 900, 360 } },     // setting dialogs fill 90%
    };

    for (const auto& row : rows)
    {
        // Both kinds are held through the base type, so one loop body checks the same view bounds
        // for each.
        std::unique_ptr<CA::DialogComponent> dialog;

        if (row.setting)
            dialog = std::make_unique<CA::SettingDialogComponent> (new juce::Component(), "Ok", "Cancel", 2, nullptr, nullptr);
        else
            dialog = std::make_unique<CA::DialogComponent> (new juce::Component(), "Ok", "Cancel", 2, nullptr, nullptr);

        // Setting the size lays out the view, so its bounds can be read straight afterwards.
        dialog->setSize (row.width, row.height);
        EXPECT_EQ (dialog->getView()->getBounds(), row.panel) << row.width << " x " << row.height;
    }
}

TEST (DialogComponent, ButtonCountGivesOkOrCancelAndOkFromTheRightOrNone)
{
    struct Row { int count; std::vector<juce::String> fromTheRight; std::vector<int> indices; };
    // Cancel is expected at the right with index 0, and Ok left of it with index 1. A single
    // button is Ok with index 0, and counts other than 1 or 2 give no buttons at all.
    const Row rows[] =
    {
        { 1, { "Ok" },           { 0 } },
        { 2, { "Cancel", "Ok" }, { 0, 1 } },
        { 3, {},                 {} },      // can only be closed by its holder
        { 0, {},                 {} },
    };

    for (const auto& row : rows)
    {
        CA::DialogComponent dialog (new juce::Component(), "Ok", "Cancel", row.count, nullptr, nullptr);
        dialog.setSize (952, 407);

        std::vector<juce::String> texts;
        std::vector<int> indices;

        for (auto* button : buttonsFromTheRight (dialog))
        {
            texts.push_back (button->getButtonText());
            // The command ID is the index that a press reports to the dialog callback.
            indices.push_back (button->getCommandID());
        }

        EXPECT_EQ (texts, row.fromTheRight) << "count " << row.count;
        EXPECT_EQ (indices, row.indices) << "count " << row.count;
    }
}

TEST (DialogComponent, PanelPutsContentAboveTheButtonRow)
{
    auto* content = new juce::Component();
    CA::DialogComponent dialog (content, "Ok", "Cancel", 2, nullptr, nullptr);
    // With the 600 x 250 panel, the content keeps a 16-pixel margin: 600 - 32 = 568 wide, and 177
    // tall, which ends at 193, 16 above the button row at 209.
    dialog.setSize (952, 407);   // panel 600 x 250

    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (16, 16, 568, 177));
    const auto buttons = buttonsFromTheRight (dialog);
    ASSERT_EQ (buttons.size(), 2u);
    // The 120 x 25 buttons end at 584, which is 16 from the panel's right edge, and at 234, which
    // is 16 from its bottom; the second button sits directly to the left at 584 - 240 = 344.
    EXPECT_EQ (buttons[0]->getBounds(), juce::Rectangle<int> (464, 209, 120, 25));
    EXPECT_EQ (buttons[1]->getBounds(), juce::Rectangle<int> (344, 209, 120, 25));
}

TEST (ManageDialogComponent, QuestionReportsCancelAsZeroAndOkAsOneAndHidesItself)
{
    // The same holder is used for both presses, so the second showQuestion replaces the hidden
    // dialog that the first press left behind.
    Holder holder;
    Results results;
    int context = 0;
    void* reportedContext = nullptr;
    void* reportedContent = nullptr;

    for (const auto& [text, expected] : { std::pair<juce::String, int> { "Cancel", 0 }, { "Ok", 1 } })
    {
        // The callback records the context and content pointers it is handed as well as the
        // button, so the test can check that both reach it unchanged.
        holder.showQuestion (1, "Replace the preset?", "Ok", "Cancel",
                             [&] (void* ctx, void* content, int button)
                             {
                                 reportedContext = ctx;
                                 reportedContent = content;
                                 results.buttons.push_back (button);
                             },
                             &context);
        auto* dialog = currentDialog (holder);
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getBounds(), holder.getLocalBounds());
        // Cancel is the rightmost button of a question.
        EXPECT_EQ (buttonsFromTheRight (*dialog).front()->getButtonText(), "Cancel");

        press (*buttonWithText (*dialog, text));

        ASSERT_FALSE (results.buttons.empty());
        EXPECT_EQ (results.buttons.back(), expected) << text;
        EXPECT_EQ (reportedContext, &context);
        EXPECT_EQ (reportedContent, dialog->getContent());
        // After a press the dialog is only hidden, so the pointer taken before the press is still
        // the holder's dialog.
        EXPECT_EQ (holder.getDialog(), dialog) << "a finished dialog stays with its holder";
        EXPECT_FALSE (dialog->isVisible());
    }

    EXPECT_EQ (results.buttons, (std::vector<int> { 0, 1 }));
}

TEST (ManageDialogComponent, MessageHasOneOkButtonBesideAnIcon)
{
    Holder holder;
    // A null callback; pressing Ok must still hide the dialog without calling anything.
    holder.showMessage ("Couldn't create the folder!", nullptr);
    auto* dialog = currentDialog (holder);
    ASSERT_NE (dialog, nullptr);

    const auto buttons = buttonsFromTheRight (*dialog);
    ASSERT_EQ (buttons.size(), 1u);
    EXPECT_EQ (buttons[0]->getButtonText(), "Ok");

    auto* message = dynamic_cast<CA::MsgBoxComponent*> (dialog->getContent());
    ASSERT_NE (message, nullptr);
    ASSERT_NE (message->getIcon(), nullptr);
    // The icon takes one fifth of the message box's width.
    EXPECT_EQ (message->getIcon()->getBounds().getWidth(), message->getWidth() / 5);

    press (*buttons[0]);   // an empty callback is not called
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (holder.getDialog(), dialog);
}

TEST (ManageDialogComponent, AcceptDialogActsAsTheButtonWithIndexOne)
{
    Holder holder;
    Results results;
    holder.showQuestion (1, "Sign up?", "Ok", "Cancel", results.record(), nullptr);
    // acceptDialog reports index 1, the same as pressing Ok, and hides the dialog just as a press
    // does.
    currentDialog (holder)->acceptDialog();

    EXPECT_EQ (results.buttons, (std::vector<int> { 1 }));
    EXPECT_FALSE (holder.getDialog()->isVisible());
}

TEST (ManageDialogComponent, NewDialogDeletesTheOldOneWithoutCallingItsCallback)
{
    Holder holder;
    Results results;
    holder.showQuestion (1, "First", "Ok", "Cancel", results.record(), nullptr);
    // A SafePointer turns null once its component is deleted, which is how the test sees the first
    // dialog go.
    juce::Component::SafePointer<juce::Component> first (holder.getDialog());

    // Replacing the dialog deletes the first one straight away and gives it no button report, so
    // Results stays empty.
    holder.showMessage ("Second", nullptr);

    EXPECT_EQ (first, nullptr);
    EXPECT_TRUE (results.buttons.empty());
    ASSERT_NE (holder.getDialog(), nullptr);
    // The holder has exactly one child afterwards, so the old dialog is deleted and not merely
    // hidden.
    EXPECT_EQ (holder.getNumChildComponents(), 1);
    EXPECT_EQ (holder.getChildComponent (0), holder.getDialog());
}

TEST (ManageDialogComponent, NullOrTheSameDialogKeepsTheCurrentOne)
{
    Holder holder;
    holder.showMessage ("Kept", nullptr);
    juce::Component::SafePointer<juce::Component> current (holder.getDialog());

    // A null dialog leaves the current one shown and parented to the holder.
    holder.showDialog (nullptr);
    EXPECT_EQ (holder.getDialog(), current.getComponent());
    EXPECT_TRUE (current->isVisible());
    EXPECT_EQ (current->getParentComponent(), &holder);

    // Showing it again brings it back instead of deleting it.
    current->setVisible (false);
    // Passing the current dialog again makes it visible and keeps it, rather than deleting it and
    // re-adding it.
    holder.showDialog (current);
    ASSERT_NE (current, nullptr);
    EXPECT_EQ (holder.getDialog(), current.getComponent());
    EXPECT_TRUE (current->isVisible());
}

TEST (ManageDialogComponent, CloseDialogDeletesItAndLeavesTheSlotEmpty)
{
    Holder holder;
    holder.showMessage ("Bye", nullptr);
    juce::Component::SafePointer<juce::Component> dialog (holder.getDialog());

    // closeDialog deletes the dialog and clears the slot; a second call with the slot empty does
    // nothing and leaves the holder without children.
    holder.closeDialog();
    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (holder.getDialog(), nullptr);
    holder.closeDialog();   // nothing to close
    EXPECT_EQ (holder.getNumChildComponents(), 0);
}

TEST (ManageDialogComponent, DialogsGetTheHoldersEffectiveLookAndFeel)
{
    // Two look-and-feels, so the test can tell the inherited one apart from one set later.
    CA::PluginBarLookAndFeel bar, other;
    juce::Component parent;
    parent.setLookAndFeel (&bar);
    {
        Holder detached;
        // A holder with no parent and no look-and-feel of its own falls back to the default
        // look-and-feel.
        EXPECT_EQ (detached.getDialogLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

        juce::Component child;
        parent.addAndMakeVisible (child);
        // The manager is built over a plain child that has no look-and-feel, so the one in effect
        // is the parent's bar.
        CA::ManageDialogComponent manager (child);   // no look of its own: the parent's is in effect
        EXPECT_EQ (manager.getDialogLookAndFeel(), &bar);

        manager.showMessage ("Looks", nullptr);
        EXPECT_EQ (&manager.getDialog()->getLookAndFeel(), &bar);

        // Setting a new dialog look-and-feel also changes it on the dialog that is already shown.
        manager.setDialogLookAndFeel (&other);
        EXPECT_EQ (&manager.getDialog()->getLookAndFeel(), &other);

        // The dialog is closed before the look-and-feels go out of scope, and the parent's is
        // cleared at the end, so nothing keeps pointing at a destroyed look-and-feel.
        manager.closeDialog();
    }
    parent.setLookAndFeel (nullptr);
}

TEST (ManageDialogComponent, BackdropSwallowsClicksUntilTheDialogIsDone)
{
    Holder holder;
    // getComponentAt only finds visible components, so the holder must be visible for the hit
    // tests.
    holder.setVisible (true);   // hit-testing only finds visible components
    juce::TextButton below ("below");
    holder.addAndMakeVisible (below);
    // The button covers the whole holder, so any point not caught by the dialog would land on it.
    below.setBounds (holder.getLocalBounds());

    holder.showQuestion (1, "Overwrite?", "Ok", "Cancel", nullptr, nullptr);
    auto* dialog = currentDialog (holder);

    // Outside the panel, on the backdrop: the click goes to the dialog, not the button below.
    EXPECT_EQ (holder.getComponentAt (juce::Point<int> (5, 5)), dialog);
    EXPECT_EQ (holder.getComponentAt (juce::Point<int> (900, 400)), dialog);

    // Once Ok is pressed the dialog is hidden, and the same point reaches the button below again.
    press (*buttonWithText (*dialog, "Ok"));
    EXPECT_EQ (holder.getComponentAt (juce::Point<int> (5, 5)), &below);
}

TEST (MsgBoxComponent, ShowsAtMost2048Characters)
{
    // "abc" repeated 1000 times gives 3000 characters, more than the 2048 that are shown.
    const auto longText = juce::String::repeatedString ("abc", 1000);
    CA::MsgBoxComponent message (longText, 2);
    const auto label = [&]
    {
        for (auto* child : message.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                return l;
        // The cast gives the lambda one return type, so null is returned when no Label child
        // exists.
        return static_cast<juce::Label*> (nullptr);
    }();
    ASSERT_NE (label, nullptr);

    EXPECT_EQ (label->getText(), longText.substring (0, 2048));

    message.setText ("short");
    EXPECT_EQ (label->getText(), "short");
    // setText applies the same 2048-character cut as the constructor.
    message.setText (longText);
    EXPECT_EQ (label->getText().length(), 2048);
}

TEST (MsgBoxComponent, OnlyTheThreeIconTypesHaveAnIcon)
{
    // Runs from -1 to 4, so that types on both sides of 1..3 are checked as having no icon.
    for (int type = -1; type <= 4; ++type)
    {
        CA::MsgBoxComponent message ("text", type);
        EXPECT_EQ (message.getIcon() != nullptr, type >= 1 && type <= 3) << "icon type " << type;
    }
}

// A callback that replaces or closes its own dialog runs while that dialog's button handling is
// still on the stack. The old dialog must outlive the callback and go afterwards.
TEST (ManageDialogComponent, CallbackThatReplacesOrClosesItsOwnDialogIsSafe)
{
    // Every action the callback can take on the pressed dialog's holder, plus closing the outer
    // holder, which deletes the pressed dialog's holder as well.
    enum class Action { showDialog, showMessage, showQuestion, closeDialog, closeEnclosingHolder };
    const Action actions[] = { Action::showDialog, Action::showMessage, Action::showQuestion,
                               Action::closeDialog, Action::closeEnclosingHolder };

    for (const auto action : actions)
    {
        SCOPED_TRACE ((int) action);
        Holder outer;
        // inner is created with new and passed to showDialog, which puts it under outer's dialog
        // handling; innerWatch sees when it is deleted.
        auto* inner = new Holder();          // a holder shown as a dialog, as the side menu is
        outer.showDialog (inner);

        juce::Component::SafePointer<juce::Component> pressed;
        juce::Component::SafePointer<juce::Component> innerWatch (inner);
        bool ranToTheEnd = false;
        bool aliveAfterAction = false;
        const juce::String captured ("kept alive by the callback");

        inner->showQuestion (1, "Delete the preset?", "Ok", "Cancel",
                             [&, inner, captured] (void*, void* content, int button)
                             {
                                 EXPECT_EQ (button, 1);
                                 EXPECT_NE (content, nullptr);

                                 switch (action)
                                 {
                                     case Action::showDialog:   inner->showDialog (new CA::TransparentBackground()); break;
                                     case Action::showMessage:  inner->showMessage ("Deleted", nullptr); break;
                                     case Action::showQuestion: inner->showQuestion (2, "Again?", "Ok", "Cancel", nullptr, nullptr); break;
                                     case Action::closeDialog:  inner->closeDialog(); break;
                                     case Action::closeEnclosingHolder: outer.closeDialog(); break;
                                 }

                                 // pressed must still be alive after the action, because its
                                 // button handling is still on the stack.
                                 aliveAfterAction = pressed != nullptr;
                                 ranToTheEnd = captured.isNotEmpty();
                             },
                             nullptr);
        // pressed is taken after showQuestion, so it watches the question dialog that the callback
        // acts on.
        pressed = inner->getDialog();
        auto* dialog = currentDialog (*inner);

        // Ok reports index 1, which the callback checks first.
        press (*buttonWithText (*dialog, "Ok"));
        EXPECT_TRUE (ranToTheEnd);
        EXPECT_TRUE (aliveAfterAction) << "deleted while its callback was running";

        // The old dialog is deleted only through the message queue, so this second pump is what
        // lets its deletion happen.
        pumpMessages();
        EXPECT_EQ (pressed, nullptr) << "the old dialog is deleted once its callback has returned";

        if (action == Action::closeEnclosingHolder)
        {
            // Closing the outer holder deletes inner, the holder shown as its dialog, together
            // with inner's own dialog.
            EXPECT_EQ (innerWatch, nullptr);
            EXPECT_EQ (outer.getDialog(), nullptr);
        }
        else if (action == Action::closeDialog)
        {
            EXPECT_EQ (inner->getDialog(), nullptr);
        }
        else
        {
            // For the three show actions, the new dialog is visible and is the holder's only
            // child.
            ASSERT_NE (inner->getDialog(), nullptr);
            EXPECT_TRUE (inner->getDialog()->isVisible());
            EXPECT_EQ (inner->getNumChildComponents(), 1) << "only the new dialog is in the holder";
        }
    }
}

//==============================================================================
namespace
{
    // Notes the look-and-feel in effect when it is deleted.
    struct ProbeDialog : public juce::Component
    {
        // Keeps a reference to the caller's pointer, so the destructor can write into it.
        explicit ProbeDialog (juce::LookAndFeel*& seenWhenDeleted) : seen (seenWhenDeleted) {}
        // Records the look-and-feel in effect as the dialog is deleted; the tests check it is no
        // longer the holder's dialog look-and-feel.
        ~ProbeDialog() override { seen = &getLookAndFeel(); }

        juce::LookAndFeel*& seen;
    };
}

// The dialog look-and-feel belongs to the editor: no overlay may still point at it once its
// holder lets go of the overlay, whether it is deleted at once or after its callback returns.
TEST (ManageDialogComponent, HolderClearsTheLookAndFeelOfEveryDialogItLetsGo)
{
    CA::PluginBarLookAndFeel look;
    juce::LookAndFeel* seen = nullptr;
    {
        Holder holder;
        holder.setDialogLookAndFeel (&look);
        // The holder's destructor deletes this dialog at the end of the block.
        holder.showDialog (new ProbeDialog (seen));
    }
    EXPECT_NE (seen, &look) << "deleted by the holder's destructor";

    {
        Holder holder;
        holder.setDialogLookAndFeel (&look);
        holder.showDialog (new ProbeDialog (seen));
        // Reset, so the check that follows sees only what the replaced dialog recorded.
        seen = nullptr;
        holder.showMessage ("Next", nullptr);
        EXPECT_NE (seen, &look) << "replaced by a new dialog";
        // Cleared so that the holder's destructor deletes the message dialog with no look-and-feel
        // set.
        holder.setDialogLookAndFeel (nullptr);
    }

    enum class Action { showDialog, showMessage, showQuestion, closeDialog };

    for (const auto action : { Action::showDialog, Action::showMessage, Action::showQuestion, Action::closeDialog })
    {
        SCOPED_TRACE ((int) action);
        Holder holder;
        holder.setDialogLookAndFeel (&look);

        juce::Component::SafePointer<juce::Component> pressed;
        // Starts equal to look, so the check fails if the callback never updates it.
        juce::LookAndFeel* lookWhileDeferred = &look;

        holder.showQuestion (1, "Replace?", "Ok", "Cancel",
                             [&] (void*, void*, int)
                             {
                                 switch (action)
                                 {
                                     case Action::showDialog:   holder.showDialog (new CA::TransparentBackground()); break;
                                     case Action::showMessage:  holder.showMessage ("Done", nullptr); break;
                                     case Action::showQuestion: holder.showQuestion (2, "Again?", "Ok", "Cancel", nullptr, nullptr); break;
                                     case Action::closeDialog:  holder.closeDialog(); break;
                                 }

                                 ASSERT_NE (pressed, nullptr);
                                 // Read after the action, while pressed waits for deferred
                                 // deletion; its look-and-feel must already be cleared.
                                 lookWhileDeferred = &pressed->getLookAndFeel();
                             },
                             nullptr);
        pressed = holder.getDialog();

        press (*buttonWithText (*currentDialog (holder), "Ok"));
        EXPECT_NE (lookWhileDeferred, &look) << "still set while its deletion waits";
        // By this point the click pump has also run the deferred deletion.
        EXPECT_EQ (pressed, nullptr);
        // Cleared before closeDialog, so the dialog that remains is deleted with no look-and-feel
        // pointing at look.
        holder.setDialogLookAndFeel (nullptr);
        holder.closeDialog();
    }
}

// What the user reads: every line of a message, at the font it is drawn with, inside the box, at
// the smallest and the default editor size.
TEST (MsgBoxComponent, EveryLineOfAMessageFitsInsideTheBoxAtTheSmallestAndTheDefaultSize)
{
    CA::PluginBarLookAndFeel look;
    juce::Label barLabel;
    // The label's font from this look-and-feel is the smallest height that the message text may
    // use.
    barLabel.setSize (200, 19);   // the preset name's height in the bar
    const auto barFontHeight = look.getLabelFont (barLabel).getHeight();

    const juce::String fileName ("A Rather Long Preset Name For The Evening Set.xml");
    const auto path = "/home/guitarist/Documents/Corvella Audio/CA Lutora/Live Sets/Summer Tour 2026/" + fileName;

    struct Message { juce::String text, mustRead; };
    // A long path that must be shortened in the middle, a 250-character word that must wrap, and a
    // short sentence.
    const Message messages[]
    {
        { "There's already a file called: " + path + "\n\nAre you sure you want to overwrite it?", fileName },
        { "Couldn't save the preset: " + juce::String::repeatedString ("a", 250) + "\nThe name is too long for the folder.",
          "The name is too long for the folder." },
        { "It's not possible to delete the FACTORY preset!", "It's not possible to delete the FACTORY preset!" },
    };

    // The two holder sizes are the smallest and the default editor size named in the test name.
    for (const auto size : { juce::Point<int> (635, 271), juce::Point<int> (952, 407) })
    {
        for (const auto& message : messages)
        {
            SCOPED_TRACE (size.toString() + " " + message.text.substring (0, 40));
            Holder holder;
            holder.setLookAndFeel (&look);
            holder.setSize (size.x, size.y);
            holder.showQuestion (2, message.text, "Overwrite", "Cancel", nullptr, nullptr);

            auto* dialog = dynamic_cast<CA::DialogComponent*> (holder.getDialog());
            ASSERT_NE (dialog, nullptr);
            auto* box = dynamic_cast<CA::MsgBoxComponent*> (dialog->getContent());
            ASSERT_NE (box, nullptr);

            CA::MessageLabel* text = nullptr;
            for (auto* child : box->getChildren())
                if (auto* found = dynamic_cast<CA::MessageLabel*> (child))
                    text = found;
            ASSERT_NE (text, nullptr);
            EXPECT_EQ (text->getText(), message.text);

            const auto font = text->getMessageFont();
            const auto lines = text->getDrawnLines();
            const auto area = text->getBorderSize().subtractedFrom (text->getLocalBounds());
            EXPECT_GE (font.getHeight(), barFontHeight);
            // The lines must fit in the label's area after its border is removed; 0.5 allows for
            // rounding between the float font height and the int area.
            EXPECT_LE ((float) lines.size() * font.getHeight(), (float) area.getHeight() + 0.5f);

            for (const auto& line : lines)
                EXPECT_LE (font.getStringWidthFloat (line), (float) area.getWidth()) << line;

            // The text's area lies inside the panel, clear of the buttons below it.
            auto* view = dialog->getView();
            // Maps the text's bounds into the panel's coordinates, so they can be compared with
            // the panel and the buttons.
            const auto inView = view->getLocalArea (text, text->getLocalBounds());
            EXPECT_TRUE (view->getLocalBounds().contains (inView));
            EXPECT_LE (inView.getBottom(), view->getButton (0)->getY());

            // The whole message is there, a long path at most shortened in the middle.
            const auto shown = lines.joinIntoString (" ");
            EXPECT_TRUE (shown.contains (message.mustRead)) << shown;
            // The last line must not end in an ellipsis, so only the middle of the path may be
            // shortened.
            EXPECT_FALSE (lines[lines.size() - 1].endsWith ("...")) << shown;
            holder.setLookAndFeel (nullptr);
        }
    }
}

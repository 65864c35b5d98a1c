// The MIDI controller mapping and program-change dialogs as the settings menu opens them: the
// learn hand-over with the MIDI handler, the controller field, the mapping switches, the preset
// choice and the menu texts that follow each dialog's "Ok".
#include "tests/ui/SideMenuFixture.h"
#include "ui/dialogs/DialogComponent.h"
#include "ui/midi/DialogMidiParam.h"
#include "ui/midi/DialogMidiProgramChange.h"
#include "ui/presets/ListPresetsView.h"

using namespace SideMenuTest;
using CA::DialogMidiParam;
using CA::DialogMidiProgramChange;
using CA::ListSideView;

namespace
{
    // Returns the index at which the processor lists the parameter with this ID, or -1 when none
    // matches. The controller folder has one row per parameter in the same order, so this index is
    // also the row to press.
    int positionOf (juce::AudioProcessor& processor, const juce::String& id)
    {
        const auto& parameters = processor.getParameters();

        // Each parameter is cast to the ID-carrying base so its paramID can be compared; the first
        // match wins.
        for (int i = 0; i < parameters.size(); ++i)
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]); withId->paramID == id)
                return i;

        return -1;
    }

    // Typing as the framework reports it: the field's listeners hear of the change afterwards.
    void type (juce::TextEditor& field, const juce::String& text)
    {
        // Inserting at the caret replaces any selected text, which the tests use after selectAll
        // to overwrite the field.
        field.insertTextAtCaret (text);
        // The field's listeners are told of the change by a posted message, so pending messages
        // are dispatched before the test reads what the processor stored.
        MessagePump::dispatchPending();
    }

    void pressOk (CA::DialogComponent& dialog)
    {
        // Button 0 of the dialog's view is taken as Ok, for both the controller and the
        // program-change dialogs.
        MessagePump::click (*dialog.getView()->getButton (0));
    }

    // Opens the editor and the settings menu before each test; menu points at the list view that
    // openMenu returns.
    struct MidiDialogs : SideMenuFixture
    {
        ListSideView* menu = nullptr;

        void SetUp() override
        {
            // The editor must exist before the menu can be opened from it.
            openEditor();
            menu = &openMenu();
        }

        // The menu's controller folder, entered, and the dialog for one parameter opened from it.
        DialogMidiParam& openParameter (const juce::String& id)
        {
            // The folder is added afresh on each call and filled with one item per parameter.
            auto& folder = addFolder (*menu, "MIDI Learn", ListSideView::midiParameterFolder);
            menu->buildMidiParameterItems (folder);
            // The menu is set back to its root and redrawn, so the press on "MIDI Learn" finds the
            // new folder row.
            menu->currentFolder = &menu->root;
            menu->refreshRows();
            press (*menu, "MIDI Learn");
            // Rows follow the processor's parameter order, so the parameter's index is the row to
            // press.
            pressRow (*menu, positionOf (*processor, id));

            // The pressed row leaves its dialog as the menu's current dialog. The checks confirm
            // that it belongs to the requested parameter and fills the whole menu.
            auto* dialog = dynamic_cast<DialogMidiParam*> (menu->getDialog());
            EXPECT_NE (dialog, nullptr);
            EXPECT_EQ (dialog->getParameterId(), id);
            EXPECT_EQ (dialog->getBounds(), menu->getLocalBounds());
            return *dialog;
        }

        // Builds a folder with one entry per MIDI program from 0 to 127, each labelled by the
        // menu's own text, then enters it and presses the row for program. Entries are added in
        // order, so the row number is the program number.
        DialogMidiProgramChange& openProgram (int program)
        {
            auto& folder = addFolder (*menu, "Program Change", ListSideView::programChangeFolder);
            for (int i = 0; i < 128; ++i)
                addEntry (folder, menu->getProgramChangeItemText (i), i);
            menu->currentFolder = &menu->root;
            menu->refreshRows();
            press (*menu, "Program Change");
            pressRow (*menu, program);

            auto* dialog = dynamic_cast<DialogMidiProgramChange*> (menu->getDialog());
            EXPECT_NE (dialog, nullptr);
            return *dialog;
        }

        // Name of a row in the folder the menu currently shows; after a dialog's Ok that is the
        // folder the dialog was opened from.
        juce::String rowText (int row) const    { return menu->currentFolder->children[row]->name; }

        juce::Colour fieldColour (DialogMidiParam& dialog)
        {
            // The field's background colour is how the tests observe the learn blink.
            return dialog.getCcField().findColour (juce::TextEditor::backgroundColourId);
        }

        void sendController (int controller, int value = 64)
        {
            // Feeds a controller message on MIDI channel 1 straight into the processor, as MIDI
            // input would; value defaults to 64.
            processor->handleMidiMessage (juce::MidiMessage::controllerEvent (1, controller, value));
        }
    };

    // The field's normal background, taken from the dialog's own constant so the expectations
    // follow it.
    const juce::Colour normalField { DialogMidiParam::fieldColourArgb };
    // Opaque red, the armed blink colour.
    const juce::Colour red { 0xFFFF0000 };
    // Opaque black, which the field shows after Learn is pressed a second time.
    const juce::Colour black { 0xFF000000 };
}

TEST_F (MidiDialogs, ControllerDialogShowsTheParameterAndItsMapping)
{
    // A mapping stored on the processor before the dialog opens must appear in the field.
    processor->setMidiParameterCC ("InLevel", 21);
    auto& dialog = openParameter ("InLevel");

    // The title is the parameter's name as the processor reports it, asked for with a
    // 255-character limit.
    EXPECT_EQ (dialog.getTitleLabel().getText(), processor->getParameters()[positionOf (*processor, "InLevel")]->getName (255));
    EXPECT_EQ (dialog.getCcField().getText(), "21");
    EXPECT_EQ (dialog.getCcLabel().getText(), "CC :");
    EXPECT_EQ (dialog.getCcField().getTextToShowWhenEmpty(), "no CC selected");
    EXPECT_EQ (fieldColour (dialog), normalField);
    // A parameter starts with its mapping enabled.
    EXPECT_TRUE (dialog.getButton (DialogMidiParam::enableButton).getToggleState());

    // Second row, left to right: Enable, Clear, the field, Learn.
    EXPECT_LT (dialog.getButton (DialogMidiParam::enableButton).getX(), dialog.getButton (DialogMidiParam::clearButton).getX());
    EXPECT_LT (dialog.getButton (DialogMidiParam::clearButton).getX(), dialog.getCcField().getX());
    EXPECT_LT (dialog.getCcField().getX(), dialog.getButton (DialogMidiParam::learnButton).getX());
}

TEST_F (MidiDialogs, LearningTakesTheNextControllerOnTheNextTick)
{
    auto& dialog = openParameter ("Blend");
    auto& learn = dialog.getButton (DialogMidiParam::learnButton);
    // -2 is the idle learn state. Clicking Learn sets it to -1, and a controller message then
    // replaces that with the controller number.
    ASSERT_EQ (processor->midiLearnState.load(), -2);

    MessagePump::click (learn);
    EXPECT_EQ (processor->midiLearnState.load(), -1);

    // Armed: the field blinks red every other tick, starting red.
    std::vector<juce::Colour> blinks;
    for (int tick = 0; tick < 4; ++tick)
    {
        dialog.timerCallback();
        blinks.push_back (fieldColour (dialog));
    }
    // The test does not fix the blink's phase. If the first tick is red, the second is normal and
    // the third red again; otherwise the first is normal and the fourth red.
    const bool startsRed = blinks[0] == red;
    EXPECT_EQ (blinks[startsRed ? 1 : 0], normalField);
    EXPECT_EQ (blinks[startsRed ? 2 : 3], red);

    // The processor records controller 7 in midiLearnState at once, but the mapping is written
    // only on the dialog's next timer tick.
    sendController (7);
    EXPECT_EQ (processor->midiLearnState.load(), 7);
    EXPECT_EQ (processor->getMidiParameterCC ("Blend"), -1);   // not before the tick

    // On the tick the dialog maps the controller both ways, shows it in the field, returns the
    // learn state to idle and ends the blink.
    dialog.timerCallback();
    EXPECT_EQ (processor->getMidiParameterCC ("Blend"), 7);
    EXPECT_EQ (processor->getParameterIdForCC (7), "Blend");
    EXPECT_EQ (dialog.getCcField().getText(), "7");
    EXPECT_EQ (processor->midiLearnState.load(), -2);
    EXPECT_EQ (fieldColour (dialog), normalField);

    // Idle: further controllers are the mapping's business, not the dialog's.
    sendController (9);
    // After the tick the state is idle, so the tick ignores controller 9.
    dialog.timerCallback();
    EXPECT_EQ (processor->getMidiParameterCC ("Blend"), 7);
}

TEST_F (MidiDialogs, LearnTwiceDisarmsAndOkWhileArmedDisarms)
{
    auto& dialog = openParameter ("Blend");
    auto& learn = dialog.getButton (DialogMidiParam::learnButton);

    // A second Learn press while armed returns to idle and leaves the field black rather than the
    // normal colour.
    MessagePump::click (learn);
    MessagePump::click (learn);
    EXPECT_EQ (processor->midiLearnState.load(), -2);
    EXPECT_EQ (fieldColour (dialog), black);

    // Armed again, then Ok: closing the dialog disarms learning as well.
    MessagePump::click (learn);
    ASSERT_EQ (processor->midiLearnState.load(), -1);
    pressOk (dialog.getDialog());
    EXPECT_EQ (processor->midiLearnState.load(), -2);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (menu->getDialog(), &dialog);   // hidden, still held by the menu
}

TEST_F (MidiDialogs, ControllerFieldTakesUpToThreeDigitsAndAnEmptyFieldMeansNoController)
{
    auto& dialog = openParameter ("Blend");
    auto& field = dialog.getCcField();

    // Each step types one more character and gives the text then shown and the controller then
    // stored. The field rejects non-digits and a fourth digit, and stores each accepted edit at
    // once.
    struct Step { const char* typed; const char* shown; int stored; };
    const Step steps[] {
        { "1",  "1",   1 },
        { "2",  "12",  12 },
        { "x",  "12",  12 },    // only digits
        { "9",  "129", 129 },
        { "5",  "129", 129 },   // at most three
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.typed);
        type (field, step.typed);
        EXPECT_EQ (field.getText(), step.shown);
        EXPECT_EQ (processor->getMidiParameterCC ("Blend"), step.stored);
    }

    // Replacing all three digits stores 999: the field limits how many digits are typed, not the
    // range of the number.
    field.selectAll();
    type (field, "999");
    EXPECT_EQ (processor->getMidiParameterCC ("Blend"), 999);

    // Deleting every digit leaves the parameter without a controller, not on controller 0.
    field.selectAll();
    // With everything selected, one backspace empties the field; pending messages are then
    // dispatched so the listener runs.
    field.deleteBackwards (false);
    MessagePump::dispatchPending();
    EXPECT_EQ (field.getText(), "");
    EXPECT_EQ (processor->getMidiParameterCC ("Blend"), -1);
    // Nothing maps to controller 0, so emptying the field clears the reverse lookup too.
    EXPECT_EQ (processor->getParameterIdForCC (0), juce::String());

    // A typed 0 is a real controller and is stored as one.
    type (field, "0");
    EXPECT_EQ (processor->getMidiParameterCC ("Blend"), 0);

    // Clear empties the field and removes the mapping, just as deleting every digit did.
    MessagePump::click (dialog.getButton (DialogMidiParam::clearButton));
    EXPECT_EQ (field.getText(), "");
    EXPECT_EQ (processor->getMidiParameterCC ("Blend"), -1);
}

TEST_F (MidiDialogs, SwitchesMayBeTogglesAndOtherParametersMayBeInverted)
{
    struct Case { const char* id; bool toggleEnabled; };
    // The first two IDs are switches: for them the dialog enables Toggle and disables Inverted.
    // The others get the reverse.
    const Case cases[] { { "ReverbPower", true }, { "ModSync", true }, { "Blend", false }, { "InLevel", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& dialog = openParameter (c.id);
        auto& toggle = dialog.getButton (DialogMidiParam::toggleButton);
        auto& inverted = dialog.getButton (DialogMidiParam::invertedButton);
        auto& enable = dialog.getButton (DialogMidiParam::enableButton);

        EXPECT_EQ (toggle.isEnabled(), c.toggleEnabled);
        EXPECT_EQ (inverted.isEnabled(), ! c.toggleEnabled);

        // Whichever button is enabled is clicked twice; its stored flag and its toggle state must
        // follow each click.
        auto& flip = c.toggleEnabled ? toggle : inverted;
        const auto stored = [&] { return c.toggleEnabled ? processor->isMidiParameterToggle (c.id)
                                                          : processor->isMidiParameterInverted (c.id); };
        EXPECT_FALSE (stored());
        MessagePump::click (flip);
        EXPECT_TRUE (stored());
        EXPECT_TRUE (flip.getToggleState());
        MessagePump::click (flip);
        EXPECT_FALSE (stored());
        EXPECT_FALSE (flip.getToggleState());

        // Enable starts on, so one click stores the mapping as disabled.
        MessagePump::click (enable);
        EXPECT_FALSE (processor->isMidiParameterEnabled (c.id));
        EXPECT_FALSE (enable.getToggleState());

        // Ok closes the dialog; the menu is put back at its root before the next case opens
        // another parameter.
        pressOk (dialog.getDialog());
        menu->currentFolder = &menu->root;
    }
}

TEST_F (MidiDialogs, OkRewritesTheMenusControllerEntries)
{
    auto& dialog = openParameter ("InLevel");
    const auto row = positionOf (*processor, "InLevel");
    const auto name = processor->getParameters()[row]->getName (255);
    // Before Ok the row shows the defaults for an unmapped, enabled parameter.
    EXPECT_EQ (rowText (row), name + " : CC = Not Assigned : Enable = TRUE");

    // Typing 12 and switching Enable off reach the processor at once; Ok then rebuilds the rows
    // from it.
    type (dialog.getCcField(), "12");
    MessagePump::click (dialog.getButton (DialogMidiParam::enableButton));
    pressOk (dialog.getDialog());

    EXPECT_EQ (rowText (row), name + " : CC = 12 : Enable = FALSE");
    // The rebuilt folder still has one row per parameter, and the rows are left-aligned.
    EXPECT_EQ (menu->currentFolder->children.size(), processor->getParameters().size());
    EXPECT_EQ (menu->currentFolder->children[row]->justification, juce::Justification::centredLeft);
}

//==============================================================================
TEST_F (MidiDialogs, ProgramDialogWithoutMappingShowsNoPresetAndEnabled)
{
    auto& dialog = openProgram (5);

    // The title carries the program number. A program with no preset shows an empty read-only
    // field with its placeholder, and starts enabled.
    EXPECT_EQ (dialog.getTitleLabel().getText(), "Program Change 5");
    EXPECT_EQ (dialog.getPresetField().getText(), "");
    EXPECT_EQ (dialog.getPresetField().getTextToShowWhenEmpty(), "no preset selected");
    EXPECT_TRUE (dialog.getPresetField().isReadOnly());
    EXPECT_TRUE (dialog.getButton (DialogMidiProgramChange::enableButton).getToggleState());
    EXPECT_EQ (dialog.getBounds(), menu->getLocalBounds());
}

TEST_F (MidiDialogs, ProgramDialogStoresTheChosenPresetClearsItAndSwitchesTheMapping)
{
    // Program 5 starts with stored XML, which Clear is later seen to empty.
    processor->setProgramChangeXml (5, "<Lutora/>");
    auto& dialog = openProgram (5);
    // A path inside the user preset folder. The file is never written, and choosePreset still
    // stores the path.
    const auto preset = home.documents().getChildFile ("Corvella Audio/CA Lutora/Live/My Preset.xml").getFullPathName();

    // The processor keeps the full path, while the field shows the file name without its
    // extension.
    dialog.choosePreset (preset);
    EXPECT_EQ (processor->getProgramChangePath (5), preset);
    EXPECT_EQ (dialog.getPresetField().getText(), "My Preset");

    // "Default" is not a path and is shown as it is.
    dialog.choosePreset ("Default");
    EXPECT_EQ (dialog.getPresetField().getText(), "Default");

    // Each click on Enable is stored at once and mirrored by the button's state.
    MessagePump::click (dialog.getButton (DialogMidiProgramChange::enableButton));
    EXPECT_FALSE (processor->isProgramChangeEnabled (5));
    EXPECT_FALSE (dialog.getButton (DialogMidiProgramChange::enableButton).getToggleState());

    MessagePump::click (dialog.getButton (DialogMidiProgramChange::clearButton));
    EXPECT_EQ (processor->getProgramChangePath (5), "");
    // The "<absent>" fallback tells a missing attribute apart from an empty one: Clear leaves the
    // attribute present but empty.
    EXPECT_EQ (processor->getProgramChangeElement (5)->getStringAttribute ("xml", "<absent>"), "");
    EXPECT_FALSE (processor->isProgramChangeEnabled (5));   // Clear leaves the switch alone
    EXPECT_EQ (dialog.getPresetField().getText(), "");

    MessagePump::click (dialog.getButton (DialogMidiProgramChange::enableButton));
    EXPECT_TRUE (processor->isProgramChangeEnabled (5));
}

TEST_F (MidiDialogs, ProgramDialogOkRenamesTheMenusProgramEntries)
{
    auto& dialog = openProgram (5);
    // A row shows the program number, the enable state and the preset name, with "Not Selected"
    // when there is no preset.
    EXPECT_EQ (rowText (5), "Program Change 5 : Enable = TRUE : Preset name = Not Selected");

    dialog.choosePreset ("/presets/Warm Room.xml");
    // This dialog's Ok is reached through its frame.
    pressOk (dialog.getFrame());

    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (rowText (5), "Program Change 5 : Enable = TRUE : Preset name = Warm Room");
    // Only program 5's row changes; its neighbour keeps the default text.
    EXPECT_EQ (rowText (4), "Program Change 4 : Enable = TRUE : Preset name = Not Selected");
}

TEST_F (MidiDialogs, SelectPresetBrowsesThePresetTreeOverTheDialog)
{
    // A real preset file is written so that the browser lists it under its folder.
    const auto preset = home.documents().getChildFile ("Corvella Audio/CA Lutora/Live/Warm Room.xml");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory());
    {
        // A processor made only to write its default state as the file's content; it is destroyed
        // before the editor is opened.
        LutoraAudioProcessor source;
        ASSERT_TRUE (source.createStateXml()->writeTo (preset));
    }

    auto& dialog = openProgram (7);

    // Opens the browser from Select Preset, checks that it covers the dialog, presses each named
    // row in turn, and expects the browser closed and the dialog still shown. An ASSERT failure
    // inside the lambda leaves only the lambda.
    auto choose = [&] (const juce::StringArray& rows)
    {
        MessagePump::click (dialog.getButton (DialogMidiProgramChange::selectPresetButton));
        auto* browser = dynamic_cast<CA::ListPresetsView*> (dialog.getDialog());
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (browser->getBounds(), dialog.getLocalBounds());

        for (const auto& row : rows)
        {
            // Each press must find the browser still open; only the last one, on a preset, closes
            // it.
            ASSERT_TRUE (browser->isVisible()) << row;
            press (*browser, row);
        }

        EXPECT_FALSE (browser->isVisible());
        EXPECT_TRUE (dialog.isVisible());
    };

    // A folder is entered, a file is chosen and named without its extension.
    choose ({ "Live", "Warm Room" });
    EXPECT_EQ (processor->getProgramChangePath (7), preset.getFullPathName());
    EXPECT_EQ (dialog.getPresetField().getText(), "Warm Room");

    // Default sits at the browser's top level and is stored by name, not by path.
    choose ({ "Default" });
    EXPECT_EQ (processor->getProgramChangePath (7), "Default");
    EXPECT_EQ (dialog.getPresetField().getText(), "Default");
}

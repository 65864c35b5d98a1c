/*
 * Builds a DialogComponent around a content label that holds the title, five buttons, the CC label
 * and the CC field. Each button press or edit writes the mapping of parameterId to the processor
 * at once. A 100 ms timer polls the shared learn state, to take over a captured controller or to
 * blink the field while armed. Closing resets learning, hides the dialog and has the menu rebuild
 * its parameter rows. The destructor takes the controls out of the content before the dialog,
 * which deletes the content, is reset.
 */
#include "ui/midi/DialogMidiParam.h"

#include "engine/processor/PluginProcessor.h"
#include "ui/dialogs/DialogComponent.h"
#include "ui/menu/ListSideView.h"
#include "ui/midi/MidiDialogParts.h"

#include <cmath>

namespace CA
{
namespace
{
    // One blink phase for every learn field, so that two open dialogs blink together.
    bool blinkPhase = false;

    // These are the two non-negative-free states of midiLearnState; any value of 0 or more is a
    // captured controller number.
    constexpr int idle = -2, armed = -1;
    const juce::Colour learnBlinkColour { 0xFFFF0000 };
    const juce::Colour disarmedColour { 0xFF000000 };
}

DialogMidiParam::DialogMidiParam (PluginProcessor* processorToUse, int parameterPosition, ListSideView* menuToRefresh)
    : processor (processorToUse), menu (menuToRefresh)
{
    // parameterPosition indexes the processor's parameter list. A parameter without an ID leaves
    // parameterId empty.
    auto* listed = processor->getParameters()[parameterPosition];

    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (listed))
        parameterId = withId->paramID;

    auto ownedContent = std::make_unique<juce::Label> (juce::String(), juce::String());
    content = ownedContent.get();

    // The value tree state's parameter with this ID is preferred, and the listed one is the
    // fallback.
    juce::AudioProcessorParameter* parameter = processor->valueTreeState.getParameter (parameterId);

    if (parameter == nullptr)
        parameter = listed;

    const auto isBoolean = parameter != nullptr && parameter->isBoolean();
    const auto name = parameter != nullptr ? parameter->getName (255) : parameterId;
    const auto cc = processor->getMidiParameterCC (parameterId);

    // The dialog takes ownership of the content label, while content keeps a plain pointer to it.
    // Its callback closes this dialog when "Ok" is pressed.
    dialog = std::make_unique<DialogComponent> (ownedContent.release(), "Ok", juce::String(), 1, this,
                                                [this] (void*, void*, int) { close(); });

    titleLabel = std::make_unique<juce::Label> (juce::String(), name);
    MidiDialogParts::styleTitle (*titleLabel, titleLookAndFeel, *content);
    MidiDialogParts::addButtons (buttons, { "Toggle", "Inverted", "Learn", "Clear", "Enable" }, *this, *content);

    // A switch can act as a toggle; a continuous parameter can be inverted.
    getButton (toggleButton).setEnabled (isBoolean);
    getButton (invertedButton).setEnabled (! isBoolean);

    ccLabel = std::make_unique<juce::Label> (juce::String(), "CC :");
    content->addAndMakeVisible (*ccLabel);

    // A negative CC means no mapping, so the field starts empty. The listener is added only
    // afterwards, so filling the field does not store anything.
    ccEditor.setText (cc < 0 ? juce::String() : juce::String (cc), false);
    ccEditor.setInputRestrictions (3, "0123456789");
    ccEditor.addListener (this);
    MidiDialogParts::styleField (ccEditor, "no CC selected", *content);

    updateButtons();
    addAndMakeVisible (*dialog);
    // One timer drives both taking over a learnt controller and the blinking.
    startTimer (100);
}

DialogMidiParam::~DialogMidiParam()
{
    stopTimer();
    ccEditor.removeListener (this);
    // This detaches the title from titleLookAndFeel so that no component still uses it when the
    // member is destroyed.
    titleLabel->setLookAndFeel (nullptr);

    // The content owns nothing of ours: take our controls out before the dialog deletes it.
    content->removeAllChildren();
    // Resetting the dialog deletes the content label; the controls it held are freed after it.
    dialog.reset();
    buttons.clear();
    titleLabel.reset();
    ccLabel.reset();
}

void DialogMidiParam::resized()
{
    dialog->setBounds (getLocalBounds());

    const auto width = content->getWidth();
    const auto height = content->getHeight();
    titleLabel->setBounds (0, 0, width, 50);

    // The left tenth is a margin that holds the CC label. For example, width 400 gives mx 40,
    // halves of 180 and quarters of 90, so the second row is enable, clear, field and learn, each
    // 90 px wide.
    const auto mx = (int) std::nearbyint ((float) width * 0.1f);
    const auto my = (int) std::nearbyint ((float) height * 0.1f);
    const auto halfWidth = (int) ((float) (width - mx) * 0.5f);
    const auto quarter = (int) ((float) (width - mx) * 0.25f);

    auto y = my + 50;
    getButton (toggleButton).setBounds (mx, y, halfWidth, 30);
    getButton (invertedButton).setBounds (mx + halfWidth, y, halfWidth, 30);

    y = my + 100;
    ccLabel->setBounds (0, y, mx, 30);
    getButton (enableButton).setBounds (mx, y, quarter, 30);
    getButton (clearButton).setBounds (mx + quarter, y, quarter, 30);
    ccEditor.setBounds (mx + 2 * quarter, y, quarter, 30);
    getButton (learnButton).setBounds (mx + 3 * quarter, y, quarter, 30);
}

void DialogMidiParam::buttonClicked (juce::Button* button)
{
    // The index follows the order of the names given to addButtons, which matches ButtonIndex. A
    // button not in the array gives -1 and falls to default.
    const auto index = buttons.indexOf (dynamic_cast<juce::TextButton*> (button));

    switch (index)
    {
        case learnButton:
        {
            auto expected = idle;

            // Only an idle state is armed. On failure, expected receives the current value, and
            // learning is switched off. This also drops a captured number the timer has not taken
            // over yet.
            if (! processor->midiLearnState.compare_exchange_strong (expected, armed))
            {
                // Armed, or a number not yet taken over: learning stops.
                ccEditor.setColour (juce::TextEditor::backgroundColourId, disarmedColour);
                ccEditor.repaint();
                processor->midiLearnState.exchange (idle);
            }
            break;
        }

        case toggleButton:
            // Each switch reads the stored flag, writes its inverse and mirrors it in the buttons.
            processor->setMidiParameterToggle (parameterId, ! processor->isMidiParameterToggle (parameterId));
            updateButtons();
            break;

        case invertedButton:
            processor->setMidiParameterInverted (parameterId, ! processor->isMidiParameterInverted (parameterId));
            updateButtons();
            break;

        case enableButton:
            processor->setMidiParameterEnabled (parameterId, ! processor->isMidiParameterEnabled (parameterId));
            updateButtons();
            break;

        case clearButton:
            processor->setMidiParameterCC (parameterId, -1);
            // The field is emptied without notification, so the text listener does not store
            // again.
            ccEditor.setText ({}, false);
            break;

        default:
            break;
    }
}

void DialogMidiParam::textEditorTextChanged (juce::TextEditor& editor)
{
    // An emptied field means no controller, not controller 0.
    const auto text = editor.getText();
    // Every keystroke stores a value. Typing "12" first maps controller 1, then 12.
    processor->setMidiParameterCC (parameterId, text.isEmpty() ? -1 : text.getIntValue());
}

void DialogMidiParam::timerCallback()
{
    const auto state = processor->midiLearnState.load();

    // The captured number is stored and shown before the state returns to idle, and the field
    // loses its blink colour.
    if (state >= 0)
    {
        processor->setMidiParameterCC (parameterId, state);
        ccEditor.setText (juce::String (state), false);
        updateButtons();
        processor->midiLearnState.exchange (idle);
        ccEditor.setColour (juce::TextEditor::backgroundColourId, fieldColour);
        ccEditor.repaint();
    }
    else if (state == armed)
    {
        // The colour flips on each tick, so one full blink takes 200 ms. The phase is shared by
        // every dialog in this file.
        ccEditor.setColour (juce::TextEditor::backgroundColourId, blinkPhase ? fieldColour : learnBlinkColour);
        ccEditor.repaint();
        blinkPhase = ! blinkPhase;
    }
}

void DialogMidiParam::updateButtons()
{
    // The toggle states are set without notification, so setting them does not call buttonClicked
    // again.
    getButton (toggleButton).setToggleState (processor->isMidiParameterToggle (parameterId), juce::dontSendNotification);
    getButton (invertedButton).setToggleState (processor->isMidiParameterInverted (parameterId), juce::dontSendNotification);
    getButton (enableButton).setToggleState (processor->isMidiParameterEnabled (parameterId), juce::dontSendNotification);
}

void DialogMidiParam::close()
{
    // Learning is reset so that an armed learn does not outlive the dialog. The dialog is hidden,
    // not deleted, and the menu rebuilds its rows to show the new mapping.
    processor->midiLearnState.exchange (idle);
    setVisible (false);

    if (menu != nullptr)
        menu->rebuildMidiParameterItems();
}
}

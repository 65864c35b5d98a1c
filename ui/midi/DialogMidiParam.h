#pragma once

#include "ui/midi/MidiDialogParts.h"

#include <memory>

namespace CA
{
class DialogComponent;
class ListSideView;
class PluginProcessor;

// Edits the MIDI controller mapping of one parameter: the controller number, typed or learnt
// from the next controller message, and whether the mapping is enabled, inverted or a toggle.
// Every change is stored at once. Learning goes through the processor's `midiLearnState`
// (-2 idle, -1 armed, 0..127 captured), which the dialog polls every 100 ms.
class DialogMidiParam : public juce::Component,
                        public juce::Button::Listener,
                        public juce::TextEditor::Listener,
                        public juce::Timer
{
public:
    enum ButtonIndex { toggleButton, invertedButton, learnButton, clearButton, enableButton };

    DialogMidiParam (PluginProcessor* processor, int parameterPosition, ListSideView* menu);
    ~DialogMidiParam() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void timerCallback() override;

    void updateButtons();
    void close();

    juce::TextButton& getButton (ButtonIndex index) const   { return *buttons[(int) index]; }
    juce::TextEditor& getCcField() noexcept                 { return ccEditor; }
    juce::Label& getTitleLabel() const noexcept             { return *titleLabel; }
    juce::Label& getCcLabel() const noexcept                { return *ccLabel; }
    DialogComponent& getDialog() const noexcept             { return *dialog; }
    const juce::String& getParameterId() const noexcept     { return parameterId; }

    static constexpr juce::uint32 fieldColourArgb = 0xFF1A1A1A;

private:
    const juce::Colour fieldColour { MidiDialogParts::fieldColour() };
    juce::String parameterId;
    PluginProcessor* processor = nullptr;
    juce::LookAndFeel_V4 titleLookAndFeel;
    juce::TextEditor ccEditor;
    std::unique_ptr<juce::Label> ccLabel;
    std::unique_ptr<juce::Label> titleLabel;
    juce::OwnedArray<juce::TextButton> buttons;
    std::unique_ptr<DialogComponent> dialog;
    juce::Label* content = nullptr;   // owned by the dialog's view
    ListSideView* menu = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogMidiParam)
};
}

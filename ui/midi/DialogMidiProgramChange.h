#pragma once

#include "ui/dialogs/ManageDialogComponent.h"

#include <memory>

namespace CA
{
class ListSideView;
class PluginProcessor;

// Maps one MIDI program number (0..127) to a preset file and enables or disables that mapping.
// Every change is stored at once. The preset browser it opens covers it as its own dialog.
class DialogMidiProgramChange : public juce::Component,
                                public juce::Button::Listener,
                                public ManageDialogComponent
{
public:
    enum ButtonIndex { selectPresetButton, clearButton, enableButton };

    DialogMidiProgramChange (PluginProcessor* processor, int program, ListSideView* menu);
    ~DialogMidiProgramChange() override;

    void lookAndFeelChanged() override;
    void resized() override;
    // Stores `presetPath` as the program's mapping and shows its name.
    virtual void setPresetPath();
    void buttonClicked (juce::Button*) override;

    void updateEnableButton();
    void close();

    // Chooses `path` as the program's preset, as the browser does.
    void choosePreset (const juce::String& path);

    // The name a preset path shows: the file name without its extension.
    static juce::String presetNameOf (const juce::String& path);

    juce::TextButton& getButton (ButtonIndex index) const   { return *buttons[(int) index]; }
    juce::TextEditor& getPresetField() noexcept             { return presetField; }
    juce::Label& getTitleLabel() const noexcept             { return *titleLabel; }
    DialogComponent& getFrame() const noexcept              { return *dialog; }

private:
    bool isMappingEnabled() const;
    void openPresetBrowser();

    int program = 0;
    juce::String presetPath;
    PluginProcessor* processor = nullptr;
    juce::LookAndFeel_V4 titleLookAndFeel;
    juce::TextEditor presetField;
    std::unique_ptr<juce::Label> titleLabel;
    juce::OwnedArray<juce::TextButton> buttons;
    std::unique_ptr<DialogComponent> dialog;
    juce::Label* content = nullptr;   // owned by the dialog's view
    ListSideView* menu = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogMidiProgramChange)
};
}

#pragma once

#include "ui/controls/SliderEx.h"
#include "ui/controls/ToggleButtonEx.h"
#include "ui/meters/LevelBgMeter.h"
#include "ui/meters/LevelMeterImage.h"
#include "ui/views/ImageResizeView.h"

#include <array>
#include <memory>

class LutoraAudioProcessor;

// The product's main view: knobs, switches, LEDs, step arrows, value labels, meters and the
// guitar and microphone pictures over the printed panel. Knobs are bound to their parameters;
// everything else is written by the view and mirrored back by its 100 ms timer, so host
// automation, undo and preset loads show within one tick.
class LutoraEditor : public CA::ImageResizeView,
                     public juce::Label::Listener,
                     public juce::Button::Listener
{
public:
    static constexpr int numValueLabels = 33;

    LutoraEditor (juce::LookAndFeel* lookAndFeel, LutoraAudioProcessor& processor);
    ~LutoraEditor() override;

    //==============================================================================
    void timerCallback() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override       {}
    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override {}

    //==============================================================================
    // Writes from the view's own controls: one undoable transaction inside a change gesture.
    void setParameterFromEditor (const juce::String& parameterID, int value);
    void setSwitchFromEditor (const juce::String& parameterID, bool on);
    void selectNextChoice (const juce::String& parameterID);
    void selectPreviousChoice (const juce::String& parameterID);

    // Keep the audible rate or time when a sync switch flips.
    void syncRateFromNote();
    void syncNoteFromRate();
    void syncTimeFromNote();
    void syncNoteFromTime();

    //==============================================================================
    struct ValueLabel
    {
        juce::Label label;
        juce::String parameterID;
    };

    std::array<ValueLabel, numValueLabels> valueLabels;
    int lastGuitar = -1, lastMic = -1;
    std::unique_ptr<CA::ImageResizeView> guitarView, micView;
    CA::SliderEx* modRateKnob = nullptr;
    CA::SliderEx* modRateNoteKnob = nullptr;
    CA::SliderEx* delayTimeKnob = nullptr;
    CA::SliderEx* delayNoteKnob = nullptr;
    std::array<CA::ToggleButtonEx, 6> switches;
    std::array<CA::ToggleButtonEx, 6> switchLeds;
    std::array<CA::ToggleButtonEx, 4> arrows;
    std::array<CA::ToggleButtonEx, 3> powerLeds;
    std::array<juce::Label, 3> powerLabels;
    CA::LevelBgMeter inputLevelBar { -54.0f, 0.0f }, outputLevelBar { -54.0f, 0.0f };
    CA::LevelMeterLinearImage compLed;
    float lastIn[2] {}, lastOut[2] {};
    float lastCompGain = 0.0f;

private:
    CA::SliderEx* createKnob (const juce::String& parameterID, int x, int y, void* ignored,
                              juce::LookAndFeel* lookAndFeel, float returnValue);
    void buildKnobs (juce::LookAndFeel* lookAndFeel, bool stereoOutput);
    void buildLabels (juce::LookAndFeel* lookAndFeel);
    void buildButtons (juce::LookAndFeel* lookAndFeel);
    void buildMeters();

    juce::RangedAudioParameter* parameter (const juce::String& parameterID) const;
    void writePlainValue (const juce::String& parameterID, float value);
    void writeAsUndoableGesture (const juce::String& parameterID, float normalisedValue);
    void choosePicture (CA::ImageResizeView& view, const juce::String& resourcePrefix);

    void updateLevelBars();
    void updateCompressorLed();
    void updateSyncSwaps();
    void updateLeds();
    void updateValueLabels();
    void updatePictures();

    LutoraAudioProcessor& lutoraProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LutoraEditor)
};

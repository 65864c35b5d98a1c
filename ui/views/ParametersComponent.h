#pragma once

#include "engine/processor/PluginProcessor.h"
#include "ui/controls/SliderEx.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace CA
{
// A component that creates picture knobs, binds them to the processor's parameters and owns
// them. Views derive from it and add their controls in their constructors.
class ParametersComponent : public juce::Component,
                            public juce::Timer
{
public:
    // One binding; empty when the parameter was not found, so that the list still has one
    // entry per bound control.
    struct Attachment
    {
        std::unique_ptr<juce::SliderParameterAttachment> attachment;
    };

    explicit ParametersComponent (PluginProcessor* processor);
    ~ParametersComponent() override;

    // A new rotary knob without text box, not yet added to the view.
    SliderEx* createSlider (const juce::String& parameterID, int x, int y, int width, int height,
                            void* ignored, juce::LookAndFeel* lookAndFeelToUse, bool enabled,
                            void* ignored2, const juce::String& imageKey);

    // Adds and shows the slider, takes ownership and, with bind set, binds it to the parameter
    // of the same ID through the processor's undo manager.
    SliderEx* addSlider (const juce::String& parameterID, SliderEx* slider, bool bind);

    SliderEx* createAttachedSlider (const juce::String& parameterID, int x, int y, int width, int height,
                                    void* ignored, juce::LookAndFeel* lookAndFeelToUse, bool enabled,
                                    void* ignored2, const juce::String& imageKey, bool bind);

    void timerCallback() override {}

    float disabledAlpha = 0.7f;
    PluginProcessor* processor;
    juce::OwnedArray<juce::Component> controls;
    juce::OwnedArray<Attachment> attachments, spareAttachments;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParametersComponent)
};
}

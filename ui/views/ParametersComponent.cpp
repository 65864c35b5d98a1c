#include "ui/views/ParametersComponent.h"

namespace CA
{
ParametersComponent::ParametersComponent (PluginProcessor* processorToUse)
    : processor (processorToUse)
{
}

ParametersComponent::~ParametersComponent()
{
    // A knob still held when the view closes would end its drag after its binding has gone,
    // and the host would stay inside the change gesture (touch and latch automation keep the
    // parameter touched): every drag ends through its binding first.
    for (auto* control : controls)
        if (auto* knob = dynamic_cast<SliderEx*> (control))
            knob->endDrag();

    // A binding listens to its slider: it must go before the slider does.
    attachments.clear();
    spareAttachments.clear();
    controls.clear();
}

SliderEx* ParametersComponent::createSlider (const juce::String& parameterID, int x, int y, int width, int height,
                                             void*, juce::LookAndFeel* lookAndFeelToUse, bool enabled,
                                             void*, const juce::String& imageKey)
{
    auto* slider = new SliderEx();
    slider->setComponentID (parameterID);
    slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider->setBounds (x, y, width, height);
    slider->setEnabled (enabled);
    slider->inverted = false;

    // Knobs share one strip per parameter unless told otherwise.
    slider->imageKey = imageKey.isNotEmpty() ? imageKey : parameterID;
    slider->frameCount = -1;
    slider->thumbMode = false;

    // Set on the slider itself: comparing with getLookAndFeel() would see the process default
    // (the product's look) and leave the slider to inherit the frame's plain look later.
    slider->setLookAndFeel (lookAndFeelToUse);

    slider->learnProcessor = processor;

    if (! enabled)
        slider->setAlpha (disabledAlpha);

    return slider;
}

SliderEx* ParametersComponent::addSlider (const juce::String& parameterID, SliderEx* slider, bool bind)
{
    if (slider != nullptr)
        addAndMakeVisible (slider);

    controls.add (slider);

    if (bind)
    {
        auto entry = std::make_unique<Attachment>();
        auto* parameter = processor != nullptr ? processor->valueTreeState.getParameter (parameterID) : nullptr;

        if (parameter != nullptr && slider != nullptr)
            entry->attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *slider, &processor->undoManager);

        attachments.add (entry.release());
    }

    return slider;
}

SliderEx* ParametersComponent::createAttachedSlider (const juce::String& parameterID, int x, int y, int width, int height,
                                                     void* ignored, juce::LookAndFeel* lookAndFeelToUse, bool enabled,
                                                     void* ignored2, const juce::String& imageKey, bool bind)
{
    return addSlider (parameterID,
                      createSlider (parameterID, x, y, width, height, ignored, lookAndFeelToUse, enabled, ignored2, imageKey),
                      bind);
}
}

#pragma once

#include "ui/lookandfeel/PluginBarLookAndFeel.h"

namespace CA
{
// The main view's look: knobs, picture buttons and picture sliders drawn from the strips
// registered under their image keys.
class PluginLookAndFeel : public PluginBarLookAndFeel
{
public:
    PluginLookAndFeel() = default;
    ~PluginLookAndFeel() override;

    void addButtonImage (const juce::String& key, const juce::Image& image);
    void addKnobImage (const juce::String& key, const juce::Image& image);

    juce::Font getPopupMenuFont() override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;

    // Picture strips by image key, frames stacked top to bottom. An unknown key gives an empty
    // picture, and a control without a picture is not drawn.
    juce::HashMap<juce::String, juce::Image> knobImages;
    juce::HashMap<juce::String, juce::Image> buttonImages;
    juce::HashMap<juce::String, juce::Image> sliderImages;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginLookAndFeel)
};
}

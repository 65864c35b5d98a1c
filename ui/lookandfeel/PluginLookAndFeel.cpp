/*
 * Draws the main view's picture controls from image strips held in three maps keyed by each
 * control's image key. ToggleButtonEx uses a two-frame strip from buttonImages, SliderEx rotaries
 * use square frames from knobImages, and SliderEx linear sliders use sliderImages, either as
 * stacked frames or as a half-size thumb. Toggle buttons of other classes and slider popup
 * placement fall back to the framework, while rotary and linear sliders of other classes are not
 * drawn. A picture must be registered under its key before its control paints; a missing key draws
 * nothing.
 */
#include "ui/lookandfeel/PluginLookAndFeel.h"

#include "ui/controls/SliderEx.h"
#include "ui/controls/ToggleButtonEx.h"

#include <cmath>

namespace CA
{
PluginLookAndFeel::~PluginLookAndFeel()
{
    // The pictures go before the base's icons and colours.
    knobImages.clear();
    buttonImages.clear();
    sliderImages.clear();
}

// set replaces any picture already stored under the same key.
void PluginLookAndFeel::addButtonImage (const juce::String& key, const juce::Image& image)
{
    buttonImages.set (key, image);
}

void PluginLookAndFeel::addKnobImage (const juce::String& key, const juce::Image& image)
{
    knobImages.set (key, image);
}

// Popup menus in the main view use 10 px text, which replaces the bar's 16 px.
juce::Font PluginLookAndFeel::getPopupMenuFont()
{
    return juce::Font (10.0f, juce::Font::plain);
}

void PluginLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto* pictureButton = dynamic_cast<ToggleButtonEx*> (&button);

    if (pictureButton == nullptr)
    {
        juce::LookAndFeel_V4::drawToggleButton (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    // An unknown key yields a default, invalid image, so the button is left blank.
    const auto picture = buttonImages[pictureButton->imageKey];

    if (! picture.isValid())
        return;

    // Two frames: off or up on top, on or pressed below.
    const auto frameHeight = juce::roundToInt ((float) picture.getHeight() * 0.5f);
    // With showDownState the frame follows the mouse press, not the toggle state. The inverted
    // flag then swaps the two frames.
    auto on = pictureButton->showDownState ? shouldDrawButtonAsDown : button.getToggleState();

    if (pictureButton->inverted)
        on = ! on;

    g.drawImage (picture, 0, 0, button.getWidth(), button.getHeight(),
                 0, on ? frameHeight : 0, picture.getWidth(), frameHeight);
}

// Left empty, so text editors under this look draw no outline, focused or not.
void PluginLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

void PluginLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float,
                                          float, juce::Slider& slider)
{
    auto* knob = dynamic_cast<SliderEx*> (&slider);

    if (knob == nullptr)
        return;

    const auto picture = knobImages[knob->imageKey];
    // Frames are square with the strip's width as their side. Integer division drops any partial
    // frame, so a strip 64 wide and 650 tall holds 10 frames.
    const auto frameSize = picture.getWidth();

    if (! picture.isValid() || frameSize <= 0)
        return;

    const auto frameCount = picture.getHeight() / frameSize;

    if (frameCount < 1)
        return;

    // Positions go through valueToProportionOfLength, so skewed ranges pick frames the way the
    // slider places values. The result is then rescaled so the minimum maps to 0 and the maximum
    // to 1.
    const auto atMinimum = slider.valueToProportionOfLength (slider.getMinimum());
    const auto atMaximum = slider.valueToProportionOfLength (slider.getMaximum());
    const auto travel = atMaximum - atMinimum;
    const auto proportion = travel != 0.0 ? (slider.valueToProportionOfLength (slider.getValue()) - atMinimum) / travel
                                          : 0.0;
    // The frame is rounded to the nearest one. With 10 frames and proportion 0.5, 9 × 0.5 + 0.5 =
    // 5 gives frame 5. jlimit keeps out-of-range values on the first or last frame.
    const auto frame = juce::jlimit (0, frameCount - 1,
                                     (int) ((double) (frameCount - 1) * proportion + 0.5));

    // The drawn side is twice the whole-number part of the radius. For 50 × 41 the radius is 20.5,
    // the side 40, and the left edge x + 3, shifted 1 px left and up.
    const auto radius = (float) juce::jmin (width, height) / 2.0f;
    const auto side = 2 * (int) radius;

    g.drawImage (picture, (int) ((float) x + (float) width / 2.0f - radius - 1.0f), (int) ((float) y - 1.0f), side, side,
                 0, frame * frameSize, frameSize, frameSize);
}

void PluginLookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int, int, float sliderPos, float, float,
                                          juce::Slider::SliderStyle, juce::Slider& slider)
{
    auto* pictureSlider = dynamic_cast<SliderEx*> (&slider);

    if (pictureSlider == nullptr)
        return;

    const auto picture = sliderImages[pictureSlider->imageKey];
    const auto pictureWidth = picture.getWidth();
    const auto pictureHeight = picture.getHeight();

    if (! picture.isValid() || pictureWidth <= 0)
        return;

    // Thumb mode draws the whole picture at half size, offset by a quarter of its size so its
    // centre sits on sliderPos. A picture 40 tall gives a thumb 20 tall starting 10 above
    // sliderPos. Styles that are neither vertical nor horizontal draw nothing.
    if (pictureSlider->thumbMode)
    {
        const auto thumbWidth = juce::roundToInt ((float) pictureWidth * 0.5f);
        const auto thumbHeight = juce::roundToInt ((float) pictureHeight * 0.5f);

        if (slider.isVertical())
            g.drawImage (picture, 0, juce::roundToInt (sliderPos - (float) pictureHeight * 0.25f), thumbWidth, thumbHeight,
                         0, 0, pictureWidth, pictureHeight);
        else if (slider.isHorizontal())
            g.drawImage (picture, juce::roundToInt (sliderPos - (float) pictureWidth * 0.25f), 0, thumbWidth, thumbHeight,
                         0, 0, pictureWidth, pictureHeight);

        return;
    }

    // An explicit frame count on the slider wins. Otherwise it is the height-to-width ratio
    // rounded, so 520 tall and 50 wide gives 10.
    const auto frameCount = pictureSlider->frameCount > 0
                                ? pictureSlider->frameCount
                                : juce::roundToInt ((float) pictureHeight / (float) pictureWidth);

    if (frameCount < 1)
        return;

    const auto frameHeight = juce::roundToInt ((float) pictureHeight / (float) frameCount);
    const auto minimum = slider.getMinimum();
    const auto maximum = slider.getMaximum();
    // Inverted sliders count from the maximum down. In a 0..10 range a value of 3 is drawn as 7.
    const auto value = pictureSlider->inverted ? maximum - slider.getValue() : slider.getValue();
    const auto proportion = maximum != minimum ? (value - minimum) / (maximum - minimum) : 0.0;
    // The frame is rounded up, so any value above the minimum leaves frame 0. With 10 frames,
    // proportion 0.5 gives ceil(4.5), which is frame 5.
    const auto frame = juce::jlimit (0, frameCount - 1, (int) std::ceil ((double) (frameCount - 1) * proportion));

    // The frame is stretched over the slider's whole bounds, not the track rectangle passed in.
    g.drawImage (picture, 0, 0, slider.getWidth(), slider.getHeight(),
                 0, frame * frameHeight, pictureWidth, frameHeight);
}

// The colours are set on the slider before the base builds the label, because the base label takes
// its colours from the slider. The result is a transparent box and outline with white text.
juce::Label* PluginLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00FFFFFF));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00FFFFFF));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xFFFFFFFF));

    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (juce::Font (11.0f, juce::Font::plain));
    return label;
}

juce::Font PluginLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return juce::Font (12.0f, juce::Font::plain);
}

// SliderEx carries its own popup placement, which is returned as is.
int PluginLookAndFeel::getSliderPopupPlacement (juce::Slider& slider)
{
    if (auto* pictureSlider = dynamic_cast<SliderEx*> (&slider))
        return pictureSlider->popupPlacement;

    // Other sliders carry no placement of their own: the framework's choice.
    return juce::LookAndFeel_V4::getSliderPopupPlacement (slider);
}
}

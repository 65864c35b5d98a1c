/*
 * Lays out one panel of the editor. A title strip along its bottom, sized as a fraction of the
 * editor's height, holds a centred button that asks the editor to toggle the panel's position. The
 * owned view sits inset by margin fractions above that strip. The background is an image stretched
 * over the area above the strip, or a plain fill when there is no image.
 */
#include "ui/editor/Panel.h"

#include "ui/editor/PluginEditor.h"
#include "ui/views/ImageResizeView.h"

namespace CA
{
Panel::Panel (PluginEditor& owner)
    : toolBarHeight (owner.toolBarHeight),
      heightFraction (owner.panelAreaFraction),
      editor (&owner)
{
}

Panel::~Panel() = default;

void Panel::initialise()
{
    setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000));

    // With a zero or negative fraction there is no title strip or button, and resized skips both.
    if (heightFraction <= 0.0f)
        return;

    titleLabel = std::make_unique<juce::Label>();
    titleLabel->setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000));
    addAndMakeVisible (*titleLabel);

    toggleButton = std::make_unique<juce::TextButton>();
    titleLabel->addAndMakeVisible (*toggleButton);
    toggleButton->addListener (this);
}

void Panel::setView (ImageResizeView* newView)
{
    view.reset (newView);

    if (view != nullptr)
        addAndMakeVisible (*view);
}

int Panel::titleHeight() const
{
    return juce::roundToInt ((float) editor->getHeight() * heightFraction);
}

void Panel::paint (juce::Graphics& g)
{
    if (image.isValid())
        g.drawImage (image, juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), (float) (getHeight() - titleHeight())),
                     juce::RectanglePlacement::stretchToFit);
    else
        g.fillAll (fillColour);
}

void Panel::resized()
{
    const auto a = titleHeight();
    // For example, an editor 600 pixels high with a fraction of 0.05 gives a 30-pixel strip and a
    // 3-pixel inset, so the button is 24 pixels high.
    const auto b = juce::roundToInt ((float) a * 0.1f);

    // The strip spans the editor's width rather than the panel's, and sits at the panel's bottom.
    if (titleLabel != nullptr)
        titleLabel->setBounds (0, getHeight() - a, editor->getWidth(), a);

    if (toggleButton != nullptr)
        toggleButton->setBounds (juce::roundToInt ((float) editor->getWidth() * 0.5f) - buttonWidth / 2, b, buttonWidth, a - 2 * b);

    if (view != nullptr)
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        // The strip's height is subtracted unrounded here, while the strip itself uses the rounded
        // titleHeight().
        view->setScaledBounds (w * marginXFraction, h * marginYFraction,
                               (1.0f - 2.0f * marginXFraction) * w,
                               (1.0f - 2.0f * marginYFraction) * h - (float) editor->getHeight() * heightFraction,
                               viewPlacement);
    }
}

void Panel::buttonClicked (juce::Button* button)
{
    if (button == toggleButton.get())
        editor->togglePanelPosition();
}
}

/*
 * Paints the preset bar's icon buttons: a ShapeButton that is white in every state, with a
 * one-pixel outline drawn first and the icon painted over it.
 */
#include "ui/presets/ToolBarButton.h"

namespace CA
{
ToolBarButton::ToolBarButton (const juce::String& name, const juce::Path& icon, int borderPixels)
    : juce::ShapeButton (name, juce::Colours::white, juce::Colours::white, juce::Colours::white)
{
    setBorderSize (juce::BorderSize<int> (borderPixels));
    setShape (icon, false, true, true);
}

void ToolBarButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    g.setColour (findColour (juce::ComboBox::outlineColourId));
    // The half-pixel inset puts the one-pixel line on whole pixels, and jmax keeps a button of
    // zero size from giving negative sizes.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0),
                            0.0f, 1.0f);
    juce::ShapeButton::paintButton (g, highlighted, down);
}
}

/*
 * Paints a title-bar button as a flat background and one filled shape. The shape is the toggled
 * one when the button is toggled, else the normal one, scaled into a square 40% of the button's
 * height. The background comes from the enclosing window's PluginBarLookAndFeel, and hover inverts
 * shape and background.
 */
#include "ui/lookandfeel/PluginBarLookAndFeel_DocumentWindowButton.h"

#include "ui/lookandfeel/PluginBarLookAndFeel.h"

namespace CA
{
PluginBarLookAndFeel_DocumentWindowButton::PluginBarLookAndFeel_DocumentWindowButton (
    const juce::String& name, juce::Colour buttonColour, const juce::Path& normal, const juce::Path& toggled)
    : juce::Button (name), colour (buttonColour), normalShape (normal), toggledShape (toggled)
{
}

void PluginBarLookAndFeel_DocumentWindowButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                                             bool shouldDrawButtonAsDown)
{
    auto background = juce::Colour (0xFF808080);

    // The background is taken from the look only when the enclosing window uses
    // PluginBarLookAndFeel or a subclass. Otherwise it stays mid grey.
    if (auto* window = findParentComponentOfClass<juce::ResizableWindow>())
        if (auto* barLook = dynamic_cast<PluginBarLookAndFeel*> (&window->getLookAndFeel()))
            background = barLook->windowButtonBackground;

    g.fillAll (background);

    // Disabled or pressed buttons draw the shape at alpha 0x99, roughly 60%.
    auto shapeColour = (! isEnabled() || shouldDrawButtonAsDown) ? colour.withAlpha ((juce::uint8) 0x99) : colour;

    // On hover the button fills with the shape colour and draws the shape in the background
    // colour.
    if (shouldDrawButtonAsHighlighted)
    {
        g.fillAll (shapeColour);
        shapeColour = background;
    }

    const auto& shape = getToggleState() ? toggledShape : normalShape;
    const auto height = (float) getHeight();
    // The square is centred across the button, with its top at 30% of the height. A 30 px button
    // gets a 12 px square from y 9 to 21.
    const auto side = 0.4f * height;
    const juce::Rectangle<float> square (((float) getWidth() - side) * 0.5f, 0.3f * height, side, side);

    g.setColour (shapeColour);
    g.fillPath (shape, shape.getTransformToScaleToFit (square, true));
}
}

/*
 * Lays out message-box content beside an optional SVG icon that takes a fifth of the width.
 */
#include "ui/dialogs/AlertBoxComponent.h"

#include "ui/lookandfeel/AlertIcons.h"

namespace CA
{
AlertBoxComponent::SvgComponent::SvgComponent (const char* svgText)
    : drawable (AlertIcons::createDrawable (svgText))
{
}

void AlertBoxComponent::SvgComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x00000000));

    // When no drawable was created, nothing is painted beyond the transparent fill.
    if (drawable != nullptr)
        drawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

//==============================================================================
AlertBoxComponent::AlertBoxComponent (int iconType)
{
    // Types without an icon get no child, and layoutIconBeside then leaves that strip empty.
    if (const auto* svg = AlertIcons::svgForIconType (iconType))
    {
        icon = std::make_unique<SvgComponent> (svg);
        addAndMakeVisible (*icon);
    }
}

AlertBoxComponent::~AlertBoxComponent()
{
    icon.reset();
}

int AlertBoxComponent::iconWidth() const
{
    return juce::jmin (getWidth(), (int) (0.2f * (float) getWidth()));
}

void AlertBoxComponent::layoutIconBeside (juce::Component& content)
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto iw = iconWidth();

    if (icon != nullptr)
        icon->setBounds (0, 0, iw, height);

    auto rest = width - iw;

    if (rest < 1)
        rest = 0;

    const auto gap = juce::jmin (rest, 10);
    // For example, a 300 by 100 box gives a 60-wide icon, a gap of 10 and content at (70, 20, 230,
    // 60). Heights under 41 collapse the content to zero height.
    content.setBounds (iw + gap, 20, rest - gap, height < 41 ? 0 : height - 40);
}
}

/*
 * Sets up a toggling shape button whose white colours show when off and whose on colours show
 * while it is toggled on.
 */
#include "ui/presets/PowerButton.h"

#include "ui/presets/ToolBarIcons.h"

namespace CA
{
PowerButton::PowerButton()
    : juce::ShapeButton ("Power", juce::Colours::white, juce::Colours::white, juce::Colours::white)
{
    const juce::Colour on (0xff27a7de);
    setOnColours (on, on, on);
    // Without this, the on colours would not be used when the button is on.
    shouldUseOnColours (true);
    setBorderSize (juce::BorderSize<int> (1));
    setShape (ToolBarIcons::power(), false, true, true);
    setClickingTogglesState (true);
}
}

/*
 * Takes clicks on itself and its children, and paints black at 70% opacity.
 */
#include "ui/dialogs/TransparentBackground.h"

namespace CA
{
TransparentBackground::TransparentBackground()
{
    setInterceptsMouseClicks (true, true);
}

void TransparentBackground::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withMultipliedAlpha (0.7f));
}
}

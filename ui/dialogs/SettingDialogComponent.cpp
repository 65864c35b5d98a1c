/*
 * Insets the view by 5% on each side: for 400x300 it gets (20, 15, 360, 270).
 */
#include "ui/dialogs/SettingDialogComponent.h"

namespace CA
{
void SettingDialogComponent::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    view->setBounds (juce::roundToInt (0.05f * width), juce::roundToInt (0.05f * height),
                     juce::roundToInt (0.9f * width), juce::roundToInt (0.9f * height));
}
}

/*
 * Press and release pass straight through to the framework toggle button.
 */
#include "ui/controls/ToggleButtonEx.h"

namespace CA
{
void ToggleButtonEx::mouseDown (const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseDown (event);
}

void ToggleButtonEx::mouseUp (const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseUp (event);
}
}

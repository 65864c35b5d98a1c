/*
 * Adds a reversible direction to the framework slider and a way to end a drag from code.
 */
#include "ui/controls/SliderEx.h"

namespace CA
{
double SliderEx::proportionOfLengthToValue (double proportion)
{
    // Both conversions mirror the proportion, so they stay inverse to each other: when inverted, a
    // drag at 0.25 of the length maps to the value the plain slider puts at 0.75.
    return juce::Slider::proportionOfLengthToValue (inverted ? 1.0 - proportion : proportion);
}

double SliderEx::valueToProportionOfLength (double value)
{
    const auto proportion = juce::Slider::valueToProportionOfLength (value);
    return inverted ? 1.0 - proportion : proportion;
}

void SliderEx::mouseDown (const juce::MouseEvent& event)
{
    juce::Slider::mouseDown (event);
}

void SliderEx::endDrag()
{
    // A negative thumb index means no drag is in progress, so there is nothing to release.
    if (getThumbBeingDragged() < 0)
        return;

    // The slider's release reads nothing of the event but that it happened.
    const auto position = getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                               juce::MouseInputSource::defaultTiltY, this, this, now, position, now, 1, true));
}
}

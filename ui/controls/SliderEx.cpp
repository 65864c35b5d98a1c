#include "ui/controls/SliderEx.h"

namespace CA
{
double SliderEx::proportionOfLengthToValue (double proportion)
{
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
}

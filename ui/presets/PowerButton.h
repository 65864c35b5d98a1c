#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
// The power switch at the right end of the preset bar: white when off, blue when on.
class PowerButton : public juce::ShapeButton
{
public:
    PowerButton();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PowerButton)
};
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
// A white icon button of the preset bar with a thin outline in ComboBox::outlineColourId.
class ToolBarButton : public juce::ShapeButton
{
public:
    ToolBarButton (const juce::String& name, const juce::Path& icon, int border = 2);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolBarButton)
};
}

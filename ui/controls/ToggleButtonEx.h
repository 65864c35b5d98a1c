#pragma once

#include "ui/controls/ImageRef.h"
#include "ui/controls/MidiLearnImp.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
// A framework toggle button drawn from a two-frame picture: LEDs, switch bodies and arrows.
class ToggleButtonEx : public juce::ToggleButton,
                       public ImageRef,
                       public MidiLearnImp
{
public:
    ToggleButtonEx() = default;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    bool showDownState = false;     // the picture follows the mouse press, not the toggle state
    bool inverted = false;          // the picture shows the opposite frame

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleButtonEx)
};
}

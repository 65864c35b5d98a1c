#pragma once

#include "ui/controls/ImageRef.h"
#include "ui/controls/MidiLearnImp.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
// A framework slider drawn from a picture strip, optionally running the other way.
class SliderEx : public juce::Slider,
                 public ImageRef,
                 public MidiLearnImp
{
public:
    SliderEx() = default;

    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;
    void mouseDown (const juce::MouseEvent& event) override;

    // Ends a drag in progress as releasing the mouse would, so that the slider's listeners (a
    // parameter binding ending the host's change gesture) hear of it. Does nothing otherwise.
    void endDrag();

    int frameCount = -1;        // frames in a linear strip; 0 or less: picture height / width
    bool inverted = false;
    bool thumbMode = false;     // a linear slider draws its picture as a thumb
    int popupPlacement = juce::BubbleComponent::below | juce::BubbleComponent::left;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderEx)
};
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A knob dragged with the left button as the framework delivers it to the slider: press in the
// middle, move up in steps, release. Pressing and releasing are apart, so a test can act while
// the knob is held.
namespace KnobDrag
{
    inline juce::MouseEvent mouseEventAt (juce::Component& target, juce::Point<float> position, juce::Point<float> downPosition)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position,
                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &target, &target, now, downPosition, now, 1,
                 position != downPosition };
    }

    inline juce::Point<float> pressPoint (juce::Slider& slider)     { return slider.getLocalBounds().getCentre().toFloat(); }

    // Presses the mouse in the middle of the slider and moves it up by pixels in steps.
    inline void pressAndDragUp (juce::Slider& slider, float pixels)
    {
        const auto start = pressPoint (slider);
        slider.mouseDown (mouseEventAt (slider, start, start));

        for (int step = 1; step <= 4; ++step)
            slider.mouseDrag (mouseEventAt (slider, start.translated (0.0f, -pixels * (float) step / 4.0f), start));
    }

    inline void releaseAfterDragUp (juce::Slider& slider, float pixels)
    {
        const auto start = pressPoint (slider);
        slider.mouseUp (mouseEventAt (slider, start.translated (0.0f, -pixels), start));
    }

    inline void dragUp (juce::Slider& slider, float pixels)
    {
        pressAndDragUp (slider, pixels);
        releaseAfterDragUp (slider, pixels);
    }
}

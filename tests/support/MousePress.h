#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/HostXErrorHandler.h"

// A left-button click at a point of a component whose window is on the desktop, delivered through
// the window's peer: the framework finds the component under the point and calls its handlers and
// mouse listeners exactly as for a user's click.
namespace MousePress
{
    // Puts a component in a window of its own.
    inline void putOnDesktop (juce::Component& component)
    {
        installHostXErrorHandler();
        component.addToDesktop (0);
        component.setVisible (true);
    }

    inline void clickAt (juce::Component& component, juce::Point<int> localPoint)
    {
        auto* peer = component.getPeer();

        if (peer == nullptr)
            return;

        const auto inPeer = peer->getComponent().getLocalPoint (&component, localPoint).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        const auto send = [&] (juce::ModifierKeys mods, juce::int64 when)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, when);
        };

        send (juce::ModifierKeys::leftButtonModifier, time);
        send (juce::ModifierKeys(), time + 20);
    }

    inline void clickCentreOf (juce::Component& component)
    {
        clickAt (component, component.getLocalBounds().getCentre());
    }
}

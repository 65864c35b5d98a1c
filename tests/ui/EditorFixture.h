/*
 * Builds a LutoraAudioProcessor and its editor inside a temporary home directory, and gives gtest
 * fixtures helpers for reaching parameters, knobs, clicks and timer ticks without a display.
 * openEditor must run before view, knob or tick, because each of them dereferences the editor.
 * Parameters are read and written in plain units through each parameter's own range. Clicks and
 * pumping go through the real message loop, so queued messages are delivered before the checks
 * that follow.
 */
#pragma once

#include "engine/LutoraAudioProcessor.h"
#include "support/TemporaryHome.h"
#include "ui/LutoraEditor.h"
#include "ui/LutoraProcessorEditor.h"

#include <gtest/gtest.h>

#include <memory>

// A product processor with its editor, built the way a host builds it, and small helpers that
// drive the editor without a display.
namespace EditorTest
{
    // One input bus and one output bus, with the given channel sets, for the layout checks.
    inline juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    }

    struct EditorFixture : ::testing::Test
    {
        TemporaryHome home;
        LutoraAudioProcessor processor;
        // Declared last, so it is destroyed before the processor and the home; TearDown also
        // resets it before the members are destroyed.
        std::unique_ptr<LutoraProcessorEditor> editor;

        void openEditor()
        {
            // createEditor returns a base pointer; a failed cast leaves the editor null, and the
            // assert ends the test.
            editor.reset (dynamic_cast<LutoraProcessorEditor*> (processor.createEditor()));
            ASSERT_NE (editor, nullptr);
        }

        void TearDown() override    { editor.reset(); }

        // Assumes the editor is open and that its content view is a LutoraEditor; the result is
        // dereferenced without a check.
        LutoraEditor& view()        { return *dynamic_cast<LutoraEditor*> (editor->getContentView()); }

        juce::RangedAudioParameter& parameter (const juce::String& id)
        {
            return *processor.valueTreeState.getParameter (id);
        }

        float plain (const juce::String& id)
        {
            auto& p = parameter (id);
            // Turns the normalised 0..1 value back into the parameter's own range.
            return p.convertFrom0to1 (p.getValue());
        }

        void setPlain (const juce::String& id, float value)
        {
            auto& p = parameter (id);
            // Goes through the host-notifying setter, so listeners see the change as they would
            // see a host automation change.
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        }

        CA::SliderEx& knob (const juce::String& id)
        {
            // Finds the knob by component ID in the editor view; an ID that is missing, or that
            // names a non-SliderEx component, gives a null reference.
            return *dynamic_cast<CA::SliderEx*> (view().findChildWithID (id));
        }

        // A click as the framework delivers it: toggle state and radio group first, then the
        // listeners.
        void click (juce::Button& button)
        {
            button.triggerClick();
            // The click arrives through the message queue, so the pump must run before its effects
            // can be checked.
            pumpMessages();
        }

        // Calls the view's timer callback directly, so the timer-driven refresh can be tested
        // without waiting for a real timer.
        void tick()                 { view().timerCallback(); }

        static void pumpMessages (int milliseconds = 20)
        {
            // Runs the dispatch loop for a fixed time and not until the queue is empty, so
            // background work such as directory scans can also progress.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        }
    };

    // A synthetic mouse press on a component, with the given modifiers and click count.
    inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys mods, int clicks = 1)
    {
        // The event sits at the component's centre, for both the current and the mouse-down
        // position.
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        // The component is both the event component and the originator, the down time is now, and
        // the click count is passed through.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now, centre, now,
                                 clicks, false);
    }
}

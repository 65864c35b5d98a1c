#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
// Marks an overlay's result callback as running for the lifetime of this object. A callback may
// replace or close its own overlay through the holder; the holder asks isRunningWithin and then
// puts off deleting the overlay until the callback has returned. Message thread only.
class RunningCallback
{
public:
    explicit RunningCallback (juce::Component& overlay);
    ~RunningCallback();

    // True while the callback of `component`, or of an overlay inside it, is running.
    static bool isRunningWithin (const juce::Component& component);

    RunningCallback (const RunningCallback&) = delete;
    RunningCallback& operator= (const RunningCallback&) = delete;
};
}

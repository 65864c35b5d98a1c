#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace CA
{
// Names one running process: its id and its start time (clock ticks since boot, as the system
// counts them), "<id>-<ticks>". The id alone does not do, as the system hands out the id of an
// ended process again.
namespace ProcessStamp
{
    // Empty when no such process runs, or it has ended and only waits for its parent.
    juce::String of (pid_t process);

    juce::String ofThisProcess();

    // Whether text has the form of a stamp, whatever process it names.
    bool isWellFormed (const juce::String& text);

    // Whether the process a stamp names still runs.
    bool isRunning (const juce::String& stamp);
}
}

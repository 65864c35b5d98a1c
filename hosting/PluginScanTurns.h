#pragma once

#include <juce_core/juce_core.h>

namespace CA
{
// One step of a plug-in scan at a time in the process: a step hands out the next file, notes it
// in the dead man's pedal that every scan of the process shares, looks into it and notes the
// outcome, and none of that is for two threads at once. A scan's set-up reads the pedal, and reads it right only
// between steps: the pedal names the file a step of this process is inside while it is.
// Scan threads wait for the step lock; the message thread only tries it (and the module lock that
// a step holds while it looks into a plug-in), and while it waits for a turn, scan threads leave
// a gap before each step.
namespace PluginScanTurns
{
    juce::CriticalSection& stepLock();

    // Work of the message thread that waits for a turn between two steps, a scan's set-up or
    // queued module work: from construction to destruction, or between calls to wait (true) and
    // wait (false). Message thread.
    class Waiting
    {
    public:
        Waiting() = default;
        ~Waiting()                      { wait (false); }
        void wait (bool waits);

    private:
        bool waiting = false;

        JUCE_DECLARE_NON_COPYABLE (Waiting)
    };

    // Scan threads, before taking the step lock: while the message thread waits for a turn, a
    // short pause, so that its next try finds the lock free.
    void giveWayToTheMessageThread();
}
}

#include "hosting/PluginScanTurns.h"

#include <atomic>

namespace CA::PluginScanTurns
{
namespace
{
    std::atomic<int> messageThreadWaits { 0 };

    // Longer than the scanners' timer period, so the message thread's next try falls inside.
    constexpr int gapMilliseconds = 40;
}

juce::CriticalSection& stepLock()
{
    static juce::CriticalSection lock;
    return lock;
}

void Waiting::wait (bool waits)
{
    if (waits != waiting)
        messageThreadWaits += waits ? 1 : -1;

    waiting = waits;
}

void giveWayToTheMessageThread()
{
    for (int waited = 0; messageThreadWaits > 0 && waited < gapMilliseconds; ++waited)
        juce::Thread::sleep (1);
}
}

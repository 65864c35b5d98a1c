/*
 * Keeps a stack of overlays whose result callbacks are running: the constructor pushes and the
 * destructor pops, so markers must end in reverse order of creation.
 */
#include "ui/dialogs/RunningCallback.h"

#include <vector>

namespace CA
{
namespace
{
    // Overlays whose callback is on the stack, innermost last.
    std::vector<juce::Component::SafePointer<juce::Component>>& runningOverlays()
    {
        static std::vector<juce::Component::SafePointer<juce::Component>> overlays;
        return overlays;
    }
}

RunningCallback::RunningCallback (juce::Component& overlay)
{
    runningOverlays().emplace_back (&overlay);
}

RunningCallback::~RunningCallback()
{
    runningOverlays().pop_back();
}

bool RunningCallback::isRunningWithin (const juce::Component& component)
{
    // Overlays that were deleted meanwhile read as null and are skipped. A running overlay nested
    // inside the component counts too.
    for (const auto& running : runningOverlays())
        if (auto* overlay = running.getComponent())
            if (overlay == &component || component.isParentOf (overlay))
                return true;

    return false;
}
}

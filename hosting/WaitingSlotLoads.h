#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace CA
{
// The slot loads of a host processor that were asked for and have no answer yet: their plug-in
// is made later on the message thread, after a scan that holds the module lock if need be. Until
// the answer comes, a slot stands for its latest load, so a state saved meanwhile holds that
// load's slot text (plug-in and state), not the instance it is about to replace. Message thread.
class WaitingSlotLoads
{
public:
    // A new load of the slot with this slot text; answers the number that ends it.
    int begin (int slot, const juce::String& slotText);
    // The load of that number has its answer. An earlier load's answer leaves a later one waiting.
    void end (int slot, int loadNumber);
    // The slot is emptied: its loads' answers that still come end nothing.
    void forget (int slot);

    // The slot text of the slot's latest load while it waits; empty when none waits.
    juce::String getWaitingText (int slot) const;

private:
    struct Load
    {
        juce::String slotText;
        int number = 0;
    };

    std::vector<Load> loads;   // by slot; an empty text: nothing waits
    int lastNumber = 0;
};
}

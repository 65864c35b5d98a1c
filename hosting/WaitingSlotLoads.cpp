/*
 * Tracks each slot's latest unanswered load by its text and an ever-growing number, so an answer
 * clears a slot only if no later load replaced it.
 */
#include "hosting/WaitingSlotLoads.h"

namespace CA
{
int WaitingSlotLoads::begin (int slot, const juce::String& slotText)
{
    jassert (slot >= 0);

    if ((size_t) slot >= loads.size())
        loads.resize ((size_t) slot + 1);

    loads[(size_t) slot] = { slotText, ++lastNumber };
    return lastNumber;
}

void WaitingSlotLoads::end (int slot, int loadNumber)
{
    // With loads 3 then 4 on one slot, ending load 3 finds number 4 and leaves it waiting.
    if (juce::isPositiveAndBelow (slot, (int) loads.size()) && loads[(size_t) slot].number == loadNumber)
        loads[(size_t) slot] = {};
}

void WaitingSlotLoads::forget (int slot)
{
    if (juce::isPositiveAndBelow (slot, (int) loads.size()))
        loads[(size_t) slot] = {};
}

juce::String WaitingSlotLoads::getWaitingText (int slot) const
{
    return juce::isPositiveAndBelow (slot, (int) loads.size()) ? loads[(size_t) slot].slotText : juce::String();
}
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
// The amplifier page of the mobile editor: a placeholder that keeps its context.
class CAAmpView : public juce::Component
{
public:
    explicit CAAmpView (void* contextToUse) : context (contextToUse) {}

    void* getContext() const noexcept   { return context; }

private:
    void* context;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CAAmpView)
};
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
// The translucent black backdrop of every overlay. It covers its holder and takes every click
// that lands on it, so nothing below an overlay reacts while the overlay is shown.
class TransparentBackground : public juce::Component
{
public:
    TransparentBackground();

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentBackground)
};
}

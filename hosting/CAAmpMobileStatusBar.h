#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
// The mobile editor's status strip: a plain black label.
class CAAmpMobileStatusBar : public juce::Label
{
public:
    CAAmpMobileStatusBar()
        : juce::Label ({}, {})
    {
        setColour (juce::Label::backgroundColourId, juce::Colours::black);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CAAmpMobileStatusBar)
};
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
// The preset bar's name field: "> " and the current preset's name. Pressing it opens the
// preset browser (the bar listens to its mouse).
class LabelPreset : public juce::Label
{
public:
    using juce::Label::Label;

    void setPresetName (const juce::String& name);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelPreset)
};
}

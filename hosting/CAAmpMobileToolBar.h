#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace CA
{
// The mobile editor's tool bar: buttons that switch between the amplifier and cabinets pages.
class CAAmpMobileToolBar : public juce::Label
{
public:
    explicit CAAmpMobileToolBar (juce::Button::Listener* editor);
    ~CAAmpMobileToolBar() override;

    void resized() override;

    std::unique_ptr<juce::TextButton> amplifierButton, cabinetsButton;
    float buttonInset = 0.02f;
    float buttonWidth = 0.1f;
    float buttonGap = 0.01f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CAAmpMobileToolBar)
};
}

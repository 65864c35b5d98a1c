#pragma once

#include "ui/dialogs/AlertBoxComponent.h"

namespace CA
{
// The content of a message or question: an icon beside one centred line of text.
class MsgBoxComponent : public AlertBoxComponent
{
public:
    MsgBoxComponent (const juce::String& text, int iconType);

    void resized() override;

    // Shows at most the first maxTextLength characters.
    virtual void setText (const juce::String& text);

    static constexpr int maxTextLength = 2048;

protected:
    juce::Label label;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MsgBoxComponent)
};
}

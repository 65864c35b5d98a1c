#pragma once

#include "ui/dialogs/AlertBoxComponent.h"
#include "ui/dialogs/MessageLabel.h"

namespace CA
{
// The content of a message or question: an icon beside the text, on as many lines as it needs.
class MsgBoxComponent : public AlertBoxComponent
{
public:
    MsgBoxComponent (const juce::String& text, int iconType);

    void resized() override;

    // Shows at most the first maxTextLength characters.
    virtual void setText (const juce::String& text);

    static constexpr int maxTextLength = 2048;

protected:
    MessageLabel label;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MsgBoxComponent)
};
}

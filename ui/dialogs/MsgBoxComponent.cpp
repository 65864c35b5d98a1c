#include "ui/dialogs/MsgBoxComponent.h"

namespace CA
{
MsgBoxComponent::MsgBoxComponent (const juce::String& text, int iconType)
    : AlertBoxComponent (iconType)
{
    label.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (label);
    setText (text);
}

void MsgBoxComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto iw = iconWidth();

    if (icon != nullptr)
        icon->setBounds (0, 0, iw, height);

    const auto top = juce::jmin (height, (int) (0.5f * (float) height) - 10);
    label.setBounds (iw, top, width - iw, juce::jmin (height - top, 20));
}

void MsgBoxComponent::setText (const juce::String& text)
{
    label.setText (text.substring (0, maxTextLength), juce::dontSendNotification);
}
}

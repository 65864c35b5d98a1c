/*
 * Lays out the icon at full height on the left and the message label beside it, centred vertically
 * at the height its lines need. setText truncates the text and lays it out again at once.
 */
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

    // The text gets the whole height beside the icon, centred on the height its lines need.
    const auto textHeight = juce::jlimit (0, height, label.getHeightNeeded (width - iw));
    label.setBounds (iw, (height - textHeight) / 2, width - iw, textHeight);
}

void MsgBoxComponent::setText (const juce::String& text)
{
    // Characters past maxTextLength are dropped before the label sees the text.
    label.setText (text.substring (0, maxTextLength), juce::dontSendNotification);
    resized();
}
}

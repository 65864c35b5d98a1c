#pragma once

#include "ui/lookandfeel/EmbeddedTypeface.h"
#include "ui/lookandfeel/PluginLookAndFeel.h"

namespace CA
{
// The sign-up panel's look: its labels are as tall as their text boxes.
class MailListLookAndFeel : public PluginLookAndFeel
{
public:
    juce::Font getLabelFont (juce::Label& label) override
    {
        const auto height = (float) label.getHeight();

        if (auto typeface = getEmbeddedTypeface())
            return juce::Font (typeface).withHeight (height);

        return juce::Font (height, juce::Font::plain);
    }
};
}

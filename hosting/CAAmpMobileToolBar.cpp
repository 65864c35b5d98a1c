/*
 * A black label that owns the amplifier and cabinets buttons and passes their clicks to an
 * optional listener. The buttons are placed as fractions of the bar, so they scale with it.
 */
#include "hosting/CAAmpMobileToolBar.h"

namespace CA
{
CAAmpMobileToolBar::CAAmpMobileToolBar (juce::Button::Listener* buttonListener)
    : juce::Label ({}, {})
{
    setColour (juce::Label::backgroundColourId, juce::Colours::black);

    amplifierButton = std::make_unique<juce::TextButton> ("Amplifier");
    cabinetsButton = std::make_unique<juce::TextButton> ("Cabinets");

    for (auto* button : { amplifierButton.get(), cabinetsButton.get() })
    {
        addAndMakeVisible (button);

        if (buttonListener != nullptr)
            button->addListener (buttonListener);
    }
}

CAAmpMobileToolBar::~CAAmpMobileToolBar()
{
    amplifierButton.reset();
    cabinetsButton.reset();
}

void CAAmpMobileToolBar::resized()
{
    // With the defaults (gap 0.01, inset 0.02, width 0.1), each button is 0.98 of the bar high and
    // starts at 0.01. The amplifier button sits at x 0.02 and the cabinets button at x 0.13.
    const auto h = 1.0f - 2.0f * buttonGap;
    const auto y = 0.5f - h / 2.0f;
    amplifierButton->setBoundsRelative (buttonInset, y, buttonWidth, h);
    cabinetsButton->setBoundsRelative (buttonWidth + buttonInset + buttonGap, y, buttonWidth, h);
}
}

/*
 * Shows the about picture over the editor with the version label drawn on it, and hides itself at
 * the first mouse press on the picture or the label. The label is a child of the picture view,
 * placed in its coordinates, and resized refits the picture to the box, centred.
 */
#include "ui/menu/AboutBox.h"

#include "ui/views/ImageResizeView.h"

namespace CA
{
AboutBox::AboutBox (PluginProcessor* processor, const juce::Image& picture, int x, int y, int width, int height,
                    juce::Colour textColour)
{
    pictureView = std::make_unique<ImageResizeView> (nullptr, processor, 2.0f);
    pictureView->picture = picture;
    addAndMakeVisible (*pictureView);

    // Presses on the picture and on the label close the box as well.
    pictureView->addMouseListener (this, true);

    versionLabel = std::make_unique<juce::Label> (juce::String(), versionText);
    pictureView->addAndMakeVisible (*versionLabel);
    versionLabel->setColour (juce::Label::textColourId, textColour);
    versionLabel->setBounds (x, y, width, height);
}

// The label is detached from the picture view before either of them is destroyed.
AboutBox::~AboutBox()
{
    pictureView->removeMouseListener (this);
    pictureView->removeChildComponent (versionLabel.get());
    pictureView.reset();
    versionLabel.reset();
}

void AboutBox::mouseDown (const juce::MouseEvent&)
{
    setVisible (false);
}

void AboutBox::resized()
{
    pictureView->setScaledBounds (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), juce::RectanglePlacement::centred);
}
}

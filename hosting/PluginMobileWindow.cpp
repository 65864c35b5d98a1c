/*
 * Lays a title strip and a close button over one owned content component. setContent swaps the
 * content and lays it out again, and the close button deletes the content and hides the panel
 * instead of destroying it.
 */
#include "hosting/PluginMobileWindow.h"

namespace CA
{
PluginMobileWindow::PluginMobileWindow()
{
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (closeButton);
    closeButton.addListener (this);
}

PluginMobileWindow::~PluginMobileWindow()
{
    closeButton.removeListener (this);
}

void PluginMobileWindow::setTitle (const juce::String& title)
{
    titleLabel.setText (title, juce::dontSendNotification);
}

void PluginMobileWindow::setContent (juce::Component* newContent)
{
    // The previous content is deleted here, and a null pointer leaves the panel empty.
    content.reset (newContent);

    if (content != nullptr)
        addAndMakeVisible (*content);

    resized();
}

void PluginMobileWindow::resized()
{
    titleLabel.setBounds (0, 0, getWidth(), 20);
    closeButton.setBounds (10, 0, 100, titleLabel.getHeight());

    if (content != nullptr)
        content->setBounds (0, 20, getWidth(), getHeight());
}

void PluginMobileWindow::buttonClicked (juce::Button* button)
{
    if (button != &closeButton)
        return;

    content.reset();
    setVisible (false);
}
}

/*
 * A resizable desktop window for the plug-in list, placed and shown as soon as it is built; its
 * owner holds it and deletes it when the close button is pressed.
 */
#include "hosting/PluginListWindow.h"

#include "hosting/PluginHostEditor.h"

namespace CA
{
PluginListWindow::PluginListWindow (PluginHostEditor& ownerToUse)
    : juce::DocumentWindow ("Available Plugins",
                            ownerToUse.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::closeButton, true),
      owner (ownerToUse)
{
    setResizable (true, false);
    setResizeLimits (300, 400, 800, 1500);
    setTopLeftPosition (60, 60);
    setVisible (true);
}

PluginListWindow::~PluginListWindow()
{
    clearContentComponent();
}

void PluginListWindow::closeButtonPressed()
{
    // Nothing may touch this window's members after this call.
    owner.pluginListWindow.reset();   // deletes this window
}
}

#include "ui/dialogs/NewFolderContainer.h"

namespace CA
{
NewFolderContainer::NewFolderContainer()
{
    folderNameEditor.setName ({});
    folderNameEditor.setPasswordCharacter (0);
    folderNameEditor.setMultiLine (false);
    folderNameEditor.setSelectAllWhenFocused (true);
    addAndMakeVisible (folderNameEditor);

    folderNameLabel.attachToComponent (&folderNameEditor, true);
}

void NewFolderContainer::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
}

void NewFolderContainer::resized()
{
    constexpr int rowHeight = 24;
    const auto y = juce::roundToInt ((float) getHeight() * 0.5f);

    // The caption's font follows its height, so it gets its height before its width is measured;
    // the attachment alone measures it while it is still 0 pixels high.
    folderNameLabel.setSize (folderNameLabel.getWidth(), rowHeight);
    const auto font = getLookAndFeel().getLabelFont (folderNameLabel);
    const auto captionWidth = juce::roundToInt (font.getStringWidthFloat (folderNameLabel.getText()))
                              + folderNameLabel.getBorderSize().getLeftAndRight() + 2;
    const auto editorX = juce::jlimit (0, juce::jmax (0, getWidth() / 2), juce::jmax (100, captionWidth));

    folderNameEditor.setBounds (editorX, y, getWidth() - editorX, rowHeight);
    folderNameLabel.setBounds (0, y, editorX, rowHeight);
}

void NewFolderContainer::mouseDown (const juce::MouseEvent&)
{
    setWantsKeyboardFocus (true);
}
}

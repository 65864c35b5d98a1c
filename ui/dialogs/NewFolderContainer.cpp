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
    folderNameEditor.setBounds (100, juce::roundToInt ((float) getHeight() * 0.5f), getWidth() - 100, 24);
}

void NewFolderContainer::mouseDown (const juce::MouseEvent&)
{
    setWantsKeyboardFocus (true);
}
}

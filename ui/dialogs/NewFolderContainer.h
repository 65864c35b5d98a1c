#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
// The panel of the file chooser's "New Folder" dialog: a name field with its caption.
class NewFolderContainer : public juce::Component
{
public:
    NewFolderContainer();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    juce::TextEditor folderNameEditor;
    juce::Label folderNameLabel { {}, "Folder Name :" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewFolderContainer)
};
}

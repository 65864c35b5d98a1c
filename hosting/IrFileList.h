#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
class CabinetPanel;

// The impulse-response files of the panel's folder; choosing one loads it.
class IrFileList : public juce::ListBox,
                   public juce::ListBoxModel
{
public:
    explicit IrFileList (CabinetPanel& owner);
    ~IrFileList() override;

    int getNumRows() override                   { return paths.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool isSelected) override;
    void selectedRowsChanged (int lastRow) override;

    // Selects the first row whose path is the text, or none; loads nothing.
    void selectRowByText (const juce::String& text);

    juce::String folder;
    juce::StringArray paths;

private:
    CabinetPanel& owner;
    bool selectingQuietly = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IrFileList)
};
}

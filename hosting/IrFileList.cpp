/*
 * A list box that is its own model: each row draws the file name of one path, and choosing a row
 * asks the owning panel to load that path, while selectRowByText moves the selection quietly so no
 * load follows.
 */
#include "hosting/IrFileList.h"

#include "hosting/CabinetPanel.h"

namespace CA
{
IrFileList::IrFileList (CabinetPanel& ownerToUse)
    : juce::ListBox ("IR files", nullptr), owner (ownerToUse)
{
    setModel (this);
}

IrFileList::~IrFileList()
{
    // Detached before the list goes, so the base list box no longer refers to this object as its
    // model.
    setModel (nullptr);
}

void IrFileList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool isSelected)
{
    if (isSelected)
        g.fillAll (findColour (juce::ListBox::textColourId).withAlpha (0.2f));

    g.setColour (findColour (juce::ListBox::textColourId));
    g.setFont ((float) height * 0.7f);
    g.drawText (juce::File::createFileWithoutCheckingPath (paths[row]).getFileNameWithoutExtension(),
                4, 0, width - 8, height, juce::Justification::centredLeft, true);
}

void IrFileList::selectedRowsChanged (int lastRow)
{
    if (! selectingQuietly && juce::isPositiveAndBelow (lastRow, paths.size()))
        owner.tryLoadUserIr (paths[lastRow], false);
}

void IrFileList::selectRowByText (const juce::String& text)
{
    // Set only for this call: selectedRowsChanged, which selecting triggers, then loads nothing.
    const juce::ScopedValueSetter<bool> quiet (selectingQuietly, true);
    const auto row = paths.indexOf (text);

    if (row >= 0)
        selectRow (row, false, true);
    else
        deselectAllRows();
}
}

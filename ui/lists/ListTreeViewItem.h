#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA
{
// One node of a drill-down list: a folder that is entered when pressed, or an item that is
// reported to the list's owner. The owner numbers the nodes (`index`) and reads that number back.
class ListTreeViewItem
{
public:
    ListTreeViewItem (const juce::String& name, bool isFolder, int index, ListTreeViewItem* parent,
                      bool hasColour, juce::Colour colour, int justification, bool selected);
    virtual ~ListTreeViewItem();

    // Appends a child and returns it; the node owns its children.
    ListTreeViewItem* addChild (ListTreeViewItem* child);

    juce::String name;
    bool isFolder = false;
    bool hasColour = false;
    int index = 0;
    ListTreeViewItem* parent = nullptr;   // not owned; only "< Back" follows it
    juce::Colour colour;
    int justification = juce::Justification::left;
    juce::OwnedArray<ListTreeViewItem> children;
    bool selected = false;                // drawn as a tick

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListTreeViewItem)
};

// The root of a drill-down list's tree.
class ListTreeViewData : public ListTreeViewItem
{
public:
    using ListTreeViewItem::ListTreeViewItem;
};
}

/*
 * Stores a node's display fields and owns its children through an OwnedArray, so deleting a node
 * deletes its whole subtree.
 */
#include "ui/lists/ListTreeViewItem.h"

namespace CA
{
ListTreeViewItem::ListTreeViewItem (const juce::String& itemName, bool folder, int itemIndex, ListTreeViewItem* parentItem,
                                    bool useColour, juce::Colour itemColour, int itemJustification, bool isSelected)
    : name (itemName), isFolder (folder), hasColour (useColour), index (itemIndex), parent (parentItem),
      colour (itemColour), justification (itemJustification), selected (isSelected)
{
}

ListTreeViewItem::~ListTreeViewItem() = default;

ListTreeViewItem* ListTreeViewItem::addChild (ListTreeViewItem* child)
{
    // The child's parent is not set here; it comes from the child's constructor.
    return children.add (child);
}
}

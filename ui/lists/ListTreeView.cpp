/*
 * Drives a drill-down list. ListTreeView is its own ListBoxModel: it shows the children of
 * currentFolder as rows, and a click either descends into a folder or hides the view and reports
 * the item through onItemChosen. The Header's buttons close the view or step back up through
 * parent links. paintRow draws the background colour, the folder arrow, the tick and the name. The
 * name's font comes from FaceForText, which can substitute a system face for characters the
 * current face lacks.
 */
#include "ui/lists/ListTreeView.h"

#include "ui/dialogs/RunningCallback.h"
#include "ui/lookandfeel/FaceForText.h"

#include <utility>

namespace CA
{
namespace
{
    constexpr int rowHeight = 25;
    constexpr int headerHeight = 30;
    constexpr float textHeightFraction = 0.65f;
    const juce::Colour hoveredRowColour { 0x4cff2f2f };
}

//==============================================================================
ListTreeView::Header::Header (ListTreeView& ownerView) : owner (&ownerView)
{
    // Both buttons report to this header's buttonClicked.
    for (auto* button : { &closeButton, &backButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    // The list box gives the header its width; it keeps the height.
    setBounds (getX(), getY(), 0, headerHeight);
}

ListTreeView::Header::~Header()
{
    closeButton.removeListener (this);
    backButton.removeListener (this);
}

void ListTreeView::Header::resized()
{
    const auto width = getWidth(), height = getHeight();
    // Example: with buttonWidth 100, a width of 150 puts Close at x 50 to 150 and Back at 0 to 50.
    // A width of 300 gives Close 200 to 300 and Back 0 to 100.
    const auto b = juce::jmin (width, buttonWidth);

    closeButton.setBounds (width - b, 0, b, height);
    backButton.setBounds (0, 0, juce::jmin (width - b, buttonWidth), height);
}

void ListTreeView::Header::buttonClicked (juce::Button* button)
{
    // Closing only hides the view; currentFolder is kept, so the view shows the same level when it
    // is made visible again.
    if (button == &closeButton)
        owner->setVisible (false);
    else if (button == &backButton)
        owner->goBack();
}

//==============================================================================
ListTreeView::ListTreeView (ItemChosenCallback callback, void* data)
    : userData (data), onItemChosen (std::move (callback))
{
    addAndMakeVisible (listBox);
    listBox.setModel (this);
    listBox.setRowHeight (rowHeight);
    // Selection follows the mouse, so paintRow treats a selected row as the hovered one.
    listBox.setMouseMoveSelectsRows (true);
    listBox.setOutlineThickness (1);
}

ListTreeView::~ListTreeView()
{
    // The callback and the model are cleared before the members are destroyed, so the list box no
    // longer calls back into this view.
    onItemChosen = nullptr;
    listBox.setModel (nullptr);
}

void ListTreeView::resized()
{
    listBox.setBounds (0, 0, getWidth(), getHeight());
}

int ListTreeView::getNumRows()
{
    // Without a current folder the list has no rows.
    return currentFolder != nullptr ? currentFolder->children.size() : 0;
}

ListTreeViewItem* ListTreeView::itemInCurrentFolder (int row) const
{
    if (currentFolder == nullptr || row < 0)
        return nullptr;

    // OwnedArray's operator[] returns nullptr for a row past the end.
    return currentFolder->children[row];
}

void ListTreeView::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto* item = itemInCurrentFolder (row);
    // A missing item gets empty text, and paintRow then fills only the background.
    paintRow (g, currentFolder != nullptr ? item : nullptr, item != nullptr ? item->name : juce::String(),
              width, height, rowIsSelected);
}

void ListTreeView::paintRow (juce::Graphics& g, const ListTreeViewItem* item, const juce::String& text,
                             int width, int height, bool rowIsSelected) const
{
    // The row is transparent unless the item has its own colour; hover overrides both.
    auto background = juce::Colour (0x00000000);

    if (item != nullptr && item->hasColour)
        background = item->colour;

    if (rowIsSelected)
        background = hoveredRowColour;   // the row under the mouse

    g.setColour (background);
    g.fillRect (0, 0, width, height);

    if (item == nullptr)
        return;

    const auto textHeight = textHeightFraction * (float) height;
    g.setFont (g.getCurrentFont().withHeight (textHeight));
    g.setColour (juce::Colours::white);

    // Example: width 200 and height 25 give s = 25. The arrow goes in 175 to 200, the tick is
    // shifted to x = 163, and the name runs from x 6 over 169 pixels.
    const auto s = juce::jmin (width, height);

    if (item->isFolder)
        g.drawFittedText (">", width - s, 0, s, height, juce::Justification::left, 1, 0.0f);

    if (item->selected)
    {
        auto tick = juce::LookAndFeel::getDefaultLookAndFeel().getTickShape (textHeight);
        g.fillPath (tick, juce::AffineTransform::translation ((float) (width - s - 12), 0.0f));
    }

    // The name's left inset shrinks below 6 only when the row is too narrow for it.
    const auto x0 = juce::jmin (6, width - s);
    g.setFont (FaceForText::fontFor (text, g.getCurrentFont()));
    g.drawFittedText (text, x0, 0, width - s - x0, height, juce::Justification (item->justification), 1, 0.0f);
}

void ListTreeView::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (auto* item = itemInCurrentFolder (row))
        activate (*item);
}

void ListTreeView::activate (ListTreeViewItem& item)
{
    // Entering a folder reports nothing; the rows are reloaded for the new level.
    if (item.isFolder)
    {
        currentFolder = &item;
        refreshRows();
        return;
    }

    // chosenItem is set before the callback runs, so the callback can read which item was pressed.
    chosenItem = &item;
    setVisible (false);

    if (! onItemChosen)
        return;

    // The owner may show another overlay in the same holder from here, which replaces this
    // view: the holder then deletes it only after the callback has returned.
    const auto call = onItemChosen;
    const RunningCallback running (*this);
    call (this, userData);
}

void ListTreeView::goBack()
{
    // Selection is cleared first because row numbers refer to the level being left.
    listBox.deselectAllRows();

    // At the root, whose parent is null, the level stays the same.
    if (currentFolder != nullptr && currentFolder->parent != nullptr)
        currentFolder = currentFolder->parent;

    listBox.updateContent();
    listBox.repaint();
}

void ListTreeView::refreshRows()
{
    listBox.deselectAllRows();
    listBox.updateContent();
    listBox.repaint();
}
}

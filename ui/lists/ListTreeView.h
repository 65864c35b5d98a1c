#pragma once

#include "ui/dialogs/TransparentBackground.h"
#include "ui/lists/ListTreeViewItem.h"

#include <functional>

namespace CA
{
// An overlay that shows a tree one level at a time, like a phone menu: pressing a folder row
// enters it, pressing an item row hides the view and reports the item through `onItemChosen`.
// Subclasses build the tree below `root`, set `currentFolder` and install a header derived from
// `Header` as the list box's header component.
class ListTreeView : public TransparentBackground,
                     public juce::ListBoxModel
{
public:
    using ItemChosenCallback = std::function<void (ListTreeView* view, void* userData)>;

    // "Close" and "< Back" above the rows.
    class Header : public juce::Component,
                   public juce::Button::Listener
    {
    public:
        explicit Header (ListTreeView& owner);
        ~Header() override;

        void resized() override;
        void buttonClicked (juce::Button*) override;

        int buttonWidth = 100;
        ListTreeView* owner = nullptr;
        juce::TextButton closeButton { "Close" };
        juce::TextButton backButton { "< Back" };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
    };

    ListTreeView (ItemChosenCallback callback, void* userData);
    ~ListTreeView() override;

    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    // One level up; at the top, or with no current folder, nothing changes.
    void goBack();
    // Deselects every row and shows the rows of the current folder again.
    void refreshRows();

    void* userData = nullptr;
    juce::ListBox listBox;
    ListTreeViewData root { "Home", true, -1, nullptr, false, juce::Colour (0xff000000),
                            juce::Justification::left, false };
    ListTreeViewItem* currentFolder = nullptr;   // not owned
    ListTreeViewItem* chosenItem = nullptr;      // not owned
    ItemChosenCallback onItemChosen;

protected:
    // The child of the current folder shown in `row`, or none.
    ListTreeViewItem* itemInCurrentFolder (int row) const;
    // Draws one row for `item` with `text` as its name; subclasses reuse it for other rows.
    void paintRow (juce::Graphics&, const ListTreeViewItem* item, const juce::String& text,
                   int width, int height, bool rowIsSelected) const;
    // Enters a folder, or hides the view and reports an item.
    void activate (ListTreeViewItem& item);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListTreeView)
};
}

#pragma once

#include "ui/lists/ListTreeView.h"

#include <utility>
#include <vector>

namespace CA
{
// The preset browser: the preset tree as a drill-down list with the current folder's path as
// a title, a search box that finds presets and folders anywhere in the tree (ignoring letter
// case and how a letter is encoded, see CaseFolding), and "Home", "Open Presets Folder" and
// "Clear". Choosing a preset hides the browser and reports it to the owner, the preset bar.
class ListPresetsView : public ListTreeView,
                        public juce::TextEditor::Listener,
                        public juce::Button::Listener
{
public:
    // Two rows: "< Back", the title, "Home" and "Close"; the search box, "Clear" and
    // "Open Presets Folder".
    class HeaderPresets : public ListTreeView::Header
    {
    public:
        explicit HeaderPresets (ListPresetsView& owner);

        void resized() override;
        void buttonClicked (juce::Button*) override;

        juce::TextEditor searchBox;
        juce::Label spareLabel;
        juce::Label titleLabel;
        juce::TextButton homeButton { "Home" };
        juce::TextButton openFolderButton { "Open Presets Folder" };
        juce::TextButton clearButton { "Clear" };

    private:
        ListPresetsView& browser;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderPresets)
    };

    // `owner` is the preset bar; "Open Presets Folder" opens its user preset folder.
    ListPresetsView (ItemChosenCallback callback, void* owner);
    ~ListPresetsView() override;

    void search (const juce::String& text);
    void clearSearch();
    void updateTitle();
    void setCurrentFolder (ListTreeViewItem* folder);

    // The names from the top of the item's parent chain down to the item, joined by "/"; with
    // `dropRoot` the top item is left out.
    static juce::String getPathText (const ListTreeViewItem* item, bool dropRoot);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void buttonClicked (juce::Button*) override;

    HeaderPresets& getHeader() const;

    juce::Array<ListTreeViewItem*> searchResults;   // not owned; the tree owns the items

private:
    void foldNames (ListTreeViewItem& folder);

    // Every item below the root with its name in the folded form the search compares, in tree
    // order: folded once per listing rather than at every key typed.
    std::vector<std::pair<ListTreeViewItem*, juce::String>> foldedNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListPresetsView)
};
}

/*
 * Builds the preset browser's two-row header and routes its search box and buttons to the view.
 * The view either lists the current folder through ListTreeView or, while a search has results,
 * lists matching items from the whole tree. A search folds both the typed text and every name with
 * CaseFolding. The folded names are computed at the first search after setCurrentFolder and reused
 * until setCurrentFolder clears them. A non-empty searchResults is what switches row count,
 * painting and clicks to search mode, so emptying it returns the view to plain browsing.
 */
#include "ui/presets/ListPresetsView.h"

#include "ui/lookandfeel/FaceForText.h"
#include "ui/presets/CaseFolding.h"
#include "ui/presets/ToolBar.h"

namespace CA
{
namespace
{
    // Header height in pixels; resized splits it into two rows.
    constexpr int headerHeight = 60;
}

//==============================================================================
ListPresetsView::HeaderPresets::HeaderPresets (ListPresetsView& ownerView)
    : ListTreeView::Header (ownerView), browser (ownerView)
{
    searchBox.setName ({});
    searchBox.setPasswordCharacter (0);
    // The hint uses the text colour at alpha 102 of 255, about 40 percent.
    searchBox.setTextToShowWhenEmpty ("search presets", findColour (juce::TextEditor::textColourId).withAlpha ((juce::uint8) 102));
    searchBox.setPopupMenuEnabled (false);
    searchBox.setJustification (juce::Justification::centred);

    titleLabel.setJustificationType (juce::Justification::centredLeft);

    for (auto* child : std::initializer_list<juce::Component*> { &searchBox, &spareLabel, &titleLabel, &homeButton,
                                                                 &openFolderButton, &clearButton })
        addAndMakeVisible (*child);

    // Only the height is meant here: the list box sizes the header's width itself.
    setSize (getWidth(), headerHeight);
}

void ListPresetsView::HeaderPresets::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The row split is half the height rounded down, so a height of 60 gives two rows of 30.
    const auto top = juce::jmin (h, (int) ((float) h * 0.5f));

    // Widths are taken right to left, and each is clamped to the space still left, so a narrow
    // header gives no negative width. For example, with w 400 and buttonWidth 80, close spans
    // 320..400, home spans 240..320, back spans 0..80 and the title fills 80..240.
    const auto closeWidth = juce::jmin (w, buttonWidth);
    const auto homeWidth = juce::jmin (w - closeWidth, buttonWidth);
    const auto backWidth = juce::jmin (w - closeWidth - homeWidth, buttonWidth);
    closeButton.setBounds (w - closeWidth, 0, closeWidth, top);
    homeButton.setBounds (w - closeWidth - homeWidth, 0, homeWidth, top);
    backButton.setBounds (0, 0, backWidth, top);
    titleLabel.setBounds (backWidth, 0, w - closeWidth - homeWidth - backWidth, top);

    // With w 400 and buttonWidth 80, "Open Presets Folder" spans 240..400, Clear spans 160..240
    // and the search box takes 0..160.
    const auto openWidth = juce::jmin (w, 2 * buttonWidth);
    const auto clearWidth = juce::jmin (w - openWidth, buttonWidth);
    openFolderButton.setBounds (w - openWidth, top, openWidth, h - top);
    clearButton.setBounds (w - openWidth - clearWidth, top, clearWidth, h - top);
    searchBox.setBounds (0, top, w - openWidth - clearWidth, h - top);
}

void ListPresetsView::HeaderPresets::buttonClicked (juce::Button* button)
{
    ListTreeView::Header::buttonClicked (button);

    // The base moves back a level first; refreshing the title afterwards also clears any search.
    if (button == &backButton)
        browser.updateTitle();
}

//==============================================================================
ListPresetsView::ListPresetsView (ItemChosenCallback callback, void* owner)
    : ListTreeView (std::move (callback), owner)
{
    // The view, not the header, handles the search box, Home, "Open Presets Folder" and Clear. The
    // list box then owns the header, so later access goes through getHeader.
    auto header = std::make_unique<HeaderPresets> (*this);
    header->searchBox.addListener (this);

    for (auto* button : { &header->homeButton, &header->openFolderButton, &header->clearButton })
        button->addListener (this);

    listBox.setHeaderComponent (std::move (header));
}

ListPresetsView::~ListPresetsView()
{
    // Listeners are removed here, while the header that the list box owns still exists.
    auto& header = getHeader();
    header.searchBox.removeListener (this);

    for (auto* button : { &header.homeButton, &header.openFolderButton, &header.clearButton })
        button->removeListener (this);
}

ListPresetsView::HeaderPresets& ListPresetsView::getHeader() const
{
    // The cast relies on the header installed by the constructor being a HeaderPresets.
    return *static_cast<HeaderPresets*> (listBox.getHeaderComponent());
}

//==============================================================================
void ListPresetsView::search (const juce::String& text)
{
    // Results are emptied first, so text that folds to nothing leaves the view in plain browsing
    // mode.
    searchResults.clearQuick();

    if (const auto part = CaseFolding::fold (text); part.isNotEmpty())
    {
        if (foldedNames.empty())
            foldNames (root);

        // Matches come in tree order, each folder before its contents, because foldNames walks the
        // tree depth first.
        for (const auto& [item, name] : foldedNames)
            if (CaseFolding::containsWholeCharacters (name, part))
                searchResults.add (item);
    }

    // The row count may have switched between results and folder contents, so the list reloads.
    listBox.updateContent();
    listBox.repaint();
}

void ListPresetsView::foldNames (ListTreeViewItem& folder)
{
    for (auto* child : folder.children)
    {
        // Pre-order: each child comes before its own children. The root itself is never added, so
        // it can never be a result.
        foldedNames.emplace_back (child, CaseFolding::fold (child->name));
        foldNames (*child);
    }
}

void ListPresetsView::clearSearch()
{
    searchResults.clearQuick();
    // Setting the text with notification runs textEditorTextChanged, which searches the empty text
    // and reloads the list.
    getHeader().searchBox.setText ({}, true);
}

void ListPresetsView::updateTitle()
{
    clearSearch();
    // The title shows the full path, with the root's name included.
    getHeader().titleLabel.setText (getPathText (currentFolder, false), juce::dontSendNotification);
}

void ListPresetsView::setCurrentFolder (ListTreeViewItem* folder)
{
    // A null folder falls back to the root.
    currentFolder = folder != nullptr ? folder : &root;
    foldedNames.clear();   // the tree is complete by now; its names are folded at the first search
    updateTitle();
    listBox.updateContent();
}

juce::String ListPresetsView::getPathText (const ListTreeViewItem* item, bool dropRoot)
{
    if (item == nullptr)
        return {};

    juce::StringArray names;

    for (auto* node = item; node != nullptr; node = node->parent)
    {
        if (dropRoot && node->parent == nullptr)
            break;

        // The walk goes upward, and each name is inserted at the front, so the path reads top
        // down. For example, root "Presets", folder "Bass" and item "Deep" give
        // "Presets/Bass/Deep", or "Bass/Deep" with dropRoot.
        names.insert (0, node->name);
    }

    return names.joinIntoString ("/");
}

//==============================================================================
int ListPresetsView::getNumRows()
{
    // A search that matched nothing also leaves searchResults empty, so it shows the current
    // folder rather than an empty list.
    if (! searchResults.isEmpty())
        return searchResults.size();

    return ListTreeView::getNumRows();
}

void ListPresetsView::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (searchResults.isEmpty())
    {
        ListTreeView::paintListBoxItem (row, g, width, height, rowIsSelected);
        return;
    }

    const auto* item = searchResults[row];
    // Result rows show the path without the root, so items of the same name in different folders
    // can be told apart.
    paintRow (g, item, getPathText (item, true), width, height, rowIsSelected);
}

void ListPresetsView::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    if (searchResults.isEmpty())
    {
        ListTreeView::listBoxItemClicked (row, event);

        // After the base handles the click, the title follows if the click entered a folder.
        if (currentFolder != nullptr && currentFolder->isFolder)
            updateTitle();

        return;
    }

    if (row < 0)
        return;

    // Array's operator[] returns null for an index out of range, so a stale row does nothing.
    if (auto* item = searchResults[row])
    {
        // Read before activate, so the decision does not depend on what activate changes.
        const auto isFolder = item->isFolder;
        activate (*item);

        // The title update also clears the search, so entering a folder from the results returns
        // to browsing inside it.
        if (isFolder)
            updateTitle();
    }
}

void ListPresetsView::textEditorTextChanged (juce::TextEditor& editor)
{
    FaceForText::applyToEditor (editor);
    search (editor.getText());
}

void ListPresetsView::buttonClicked (juce::Button* button)
{
    auto& header = getHeader();

    if (button == &header.homeButton)
    {
        // Home changes folder without setCurrentFolder, so the folded-name cache stays in use; the
        // tree itself has not changed.
        currentFolder = &root;
        clearSearch();
        header.titleLabel.setText (getPathText (&root, false), juce::dontSendNotification);
        refreshRows();
    }
    else if (button == &header.openFolderButton)
    {
        // userData is the owner given to the constructor, and the cast takes it to be the preset
        // bar.
        if (auto* bar = static_cast<ToolBar*> (userData))
            bar->openUserPresetFolder();
    }
    else if (button == &header.clearButton)
    {
        clearSearch();
        // The list is reloaded here as well, in case the box was already empty and no text change
        // reached the view.
        listBox.updateContent();
        listBox.repaint();
    }
}
}

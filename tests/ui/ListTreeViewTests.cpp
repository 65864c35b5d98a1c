// The drill-down list: one folder at a time, "< Back" one level up, items reported to the owner,
// rows painted with their colour, hover highlight, folder mark and tick.
#include "tests/ui/EditorFixture.h"
#include "ui/dialogs/ManageDialogComponent.h"
#include "ui/lists/ListTreeView.h"

#include <gtest/gtest.h>

namespace
{
    using CA::ListTreeView;
    using CA::ListTreeViewItem;

    // A view as the side menu and the preset browser build theirs:
    //   Home
    //     Folder        (folder)
    //       Inner       (item, index 11)
    //       Empty       (folder, no children)
    //     Red           (item, index 2, own colour, ticked)
    //   plus an orphan folder with no parent, outside the tree.
    struct TestView : ListTreeView
    {
        explicit TestView (ItemChosenCallback callback, void* data = nullptr)
            : ListTreeView (std::move (callback), data)
        {
            listBox.setHeaderComponent (std::make_unique<Header> (*this));

            folder = root.addChild (new ListTreeViewItem ("Folder", true, 0, &root, false, {}, 1, false));
            inner = folder->addChild (new ListTreeViewItem ("Inner", false, 11, folder, false, {}, 1, false));
            empty = folder->addChild (new ListTreeViewItem ("Empty", true, 0, folder, false, {}, 1, false));
            red = root.addChild (new ListTreeViewItem ("Red", false, 2, &root, true, juce::Colour (0xff2040c0), 1, true));
            setSize (400, 300);
        }

        Header& header()    { return *dynamic_cast<Header*> (listBox.getHeaderComponent()); }
        void back()         { header().backButton.triggerClick(); EditorTest::EditorFixture::pumpMessages (1); }
        void press (int row) { listBoxItemClicked (row, EditorTest::mouseEventOn (*this, {})); }

        ListTreeViewItem* folder = nullptr;
        ListTreeViewItem* inner = nullptr;
        ListTreeViewItem* empty = nullptr;
        ListTreeViewItem* red = nullptr;
        ListTreeViewItem orphan { "Orphan", true, 0, nullptr, false, {}, 1, false };
    };

    juce::Image paintRow (ListTreeView& view, int row, bool hovered, int width = 200, int height = 25)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        view.paintListBoxItem (row, g, width, height, hovered);
        return image;
    }

    bool hasWhiteIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.8f && image.getPixelAt (x, y).getAlpha() > 200)
                    return true;
        return false;
    }

    void expectNear (juce::Colour actual, juce::uint32 expected)
    {
        const juce::Colour e (expected);
        EXPECT_NEAR (actual.getAlpha(), e.getAlpha(), 1);
        EXPECT_NEAR (actual.getRed(), e.getRed(), 2);
        EXPECT_NEAR (actual.getGreen(), e.getGreen(), 2);
        EXPECT_NEAR (actual.getBlue(), e.getBlue(), 2);
    }
}

TEST (ListTreeView, RootIsAnEmptyHomeFolderAndTheViewStartsWithoutAFolder)
{
    TestView view ({});
    EXPECT_EQ (view.root.name, "Home");
    EXPECT_TRUE (view.root.isFolder);
    EXPECT_EQ (view.root.index, -1);
    EXPECT_EQ (view.root.parent, nullptr);
    EXPECT_EQ (view.root.colour, juce::Colour (0xff000000));
    EXPECT_EQ (view.root.justification, juce::Justification::left);

    // Without a current folder the list is empty and nothing reacts.
    EXPECT_EQ (view.getNumRows(), 0);
    view.back();
    view.press (0);
    EXPECT_EQ (view.currentFolder, nullptr);
    EXPECT_EQ (view.chosenItem, nullptr);
    EXPECT_EQ (view.listBox.getRowHeight(), 25);
    EXPECT_EQ (view.listBox.getBounds(), juce::Rectangle<int> (0, 0, 400, 300));
}

TEST (ListTreeView, FoldersAreEnteredAndBackGoesOneLevelUpStoppingAtTheTop)
{
    TestView view ({});
    view.currentFolder = &view.root;
    EXPECT_EQ (view.getNumRows(), 2);

    struct Step { const char* action; int row; ListTreeViewItem* TestView::* expected; int rows; };
    const Step steps[] =
    {
        { "press", 0, &TestView::folder, 2 },   // into Folder
        { "press", 1, &TestView::empty,  0 },   // into its empty sub-folder
        { "back", -1, &TestView::folder, 2 },   // an empty folder returns to its parent
        { "back", -1, nullptr,           2 },   // to the root
        { "back", -1, nullptr,           2 },   // the root keeps the root
        { "press", -5, nullptr,          2 },   // a negative row does nothing
    };

    for (const auto& step : steps)
    {
        if (juce::String (step.action) == "press")
            view.press (step.row);
        else
            view.back();

        auto* expected = step.expected != nullptr ? view.*(step.expected) : &view.root;
        EXPECT_EQ (view.currentFolder, expected) << step.action << " " << step.row;
        EXPECT_EQ (view.getNumRows(), step.rows) << step.action << " " << step.row;
    }

    EXPECT_EQ (view.chosenItem, nullptr);

    view.currentFolder = &view.orphan;   // a folder without parent cannot be left
    view.back();
    EXPECT_EQ (view.currentFolder, &view.orphan);
}

TEST (ListTreeView, PressingAnItemHidesTheViewAndReportsItToTheOwner)
{
    int owner = 0;
    std::vector<std::pair<ListTreeView*, void*>> calls;
    TestView view ([&calls] (ListTreeView* v, void* data) { calls.emplace_back (v, data); }, &owner);
    view.setVisible (true);
    view.currentFolder = &view.root;

    view.press (1);

    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].first, &view);
    EXPECT_EQ (calls[0].second, &owner);
    EXPECT_EQ (view.chosenItem, view.red);
    EXPECT_EQ (view.chosenItem->index, 2);
    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (view.currentFolder, &view.root);
}

TEST (ListTreeView, CloseOnlyHidesTheView)
{
    TestView view ({});
    view.setVisible (true);
    view.currentFolder = view.folder;
    view.header().closeButton.triggerClick();
    EditorTest::EditorFixture::pumpMessages (1);

    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (view.currentFolder, view.folder);
}

TEST (ListTreeView, HeaderIsThirtyHighWithCloseAtTheRightAndBackTakingTheRest)
{
    struct Row { int width; juce::Rectangle<int> close, back; };
    const Row rows[] =
    {
        { 400, { 300, 0, 100, 30 }, { 0, 0, 100, 30 } },
        { 150, { 50, 0, 100, 30 },  { 0, 0, 50, 30 } },    // narrower than two buttons
        { 60,  { 0, 0, 60, 30 },    { 0, 0, 0, 30 } },
    };

    for (const auto& row : rows)
    {
        TestView view ({});
        auto& header = view.header();
        EXPECT_EQ (header.getHeight(), 30);
        header.setSize (row.width, 30);
        EXPECT_EQ (header.closeButton.getBounds(), row.close) << row.width;
        EXPECT_EQ (header.backButton.getBounds(), row.back) << row.width;
        EXPECT_EQ (header.closeButton.getButtonText(), "Close");
        EXPECT_EQ (header.backButton.getButtonText(), "< Back");
    }
}

TEST (ListTreeView, RowsShowTheirColourTheHoverHighlightTheFolderMarkAndTheTick)
{
    TestView view ({});
    view.currentFolder = &view.root;
    const int width = 200, height = 25, s = 25;
    const juce::Rectangle<int> markSquare (width - s, 0, s, height);
    const juce::Rectangle<int> tickArea (width - s - 12, 0, 12, height);

    // Row 0 is the folder: transparent background, ">" at the right end, no tick.
    auto folderRow = paintRow (view, 0, false);
    EXPECT_EQ (folderRow.getPixelAt (1, 1).getAlpha(), 0);
    EXPECT_TRUE (hasWhiteIn (folderRow, markSquare));
    EXPECT_FALSE (hasWhiteIn (folderRow, tickArea));

    // Row 1 is an item with its own colour: no mark; ticked, a tick starts 12 pixels left of
    // the mark square.
    view.red->selected = false;
    auto itemRow = paintRow (view, 1, false);
    expectNear (itemRow.getPixelAt (1, 1), 0xff2040c0);
    EXPECT_FALSE (hasWhiteIn (itemRow, markSquare));
    EXPECT_FALSE (hasWhiteIn (itemRow, tickArea));

    view.red->selected = true;
    EXPECT_TRUE (hasWhiteIn (paintRow (view, 1, false), tickArea));

    // Hovering paints the highlight over the item's own colour.
    expectNear (paintRow (view, 1, true).getPixelAt (1, 1), 0x4cff2f2f);
    expectNear (paintRow (view, 0, true).getPixelAt (1, 1), 0x4cff2f2f);

    // The name starts six pixels in.
    EXPECT_FALSE (hasWhiteIn (folderRow, { 0, 0, 6, height }));
    EXPECT_TRUE (hasWhiteIn (folderRow, { 6, 0, 60, height }));
}

TEST (ListTreeView, OwnerMayReplaceTheViewFromItsCallback)
{
    struct Holder : juce::Component, CA::ManageDialogComponent
    {
        Holder() : CA::ManageDialogComponent (static_cast<juce::Component&> (*this)) { setSize (400, 300); }
        void resized() override { resizeDialog (getWidth(), getHeight()); }
    } holder;

    juce::Component::SafePointer<ListTreeView> replaced;
    auto* view = new TestView ([&holder] (ListTreeView*, void*) { holder.showMessage ("replaced", nullptr); });
    replaced = view;
    holder.showDialog (view);
    view->currentFolder = &view->root;

    view->press (1);   // the callback deletes the view through the holder while it runs

    EXPECT_NE (holder.getDialog(), view);
    EditorTest::EditorFixture::pumpMessages (5);
    EXPECT_EQ (replaced.getComponent(), nullptr);
}

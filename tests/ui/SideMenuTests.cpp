// The settings menu that the preset bar's "?" opens: its entries per plug-in format, the size
// steps, the manual, the entries that replace it, and the dispatcher's MIDI commands.
#include "platform/DesktopOpener.h"
#include "tests/ui/SideMenuFixture.h"
#include "ui/dialogs/DialogComponent.h"
#include "ui/dialogs/MsgBoxComponent.h"
#include "ui/maillist/MailListComponent.h"
#include "ui/menu/AboutBox.h"
#include "ui/midi/DialogMidiParam.h"
#include "ui/midi/DialogMidiProgramChange.h"

#include <gmock/gmock.h>

using namespace SideMenuTest;
using CA::ListSideView;

namespace
{
    struct RecordingOpener : CA::DesktopOpener
    {
        juce::Array<juce::File> opened;
        bool open (const juce::File& file) override { opened.add (file); return true; }
    };

    struct SideMenu : SideMenuFixture {};
}

TEST_F (SideMenu, OffersManualSizeAndAboutInPluginsAndDeviceSettingsInTheStandaloneApplication)
{
    struct Case { WrapperType type; juce::StringArray rows; };
    const juce::StringArray pluginRows { "Manual", "Plugin Size", "About" };

    const Case cases[] {
        { juce::AudioProcessor::wrapperType_VST,        pluginRows },
        { juce::AudioProcessor::wrapperType_VST3,       pluginRows },
        { juce::AudioProcessor::wrapperType_AAX,        pluginRows },
        { juce::AudioProcessor::wrapperType_Standalone, { "Manual", "About", "Audio / MIDI Settings" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (c.type));
        openEditor (c.type);
        auto& menu = openMenu();

        EXPECT_EQ (rowNames (menu), c.rows);
        EXPECT_EQ (menu.currentFolder, &menu.root);

        for (auto* item : menu.root.children)
        {
            EXPECT_EQ (item->justification, juce::Justification::centred);
            EXPECT_FALSE (item->selected || item->hasColour);
            EXPECT_EQ (item->parent, item->isFolder ? &menu.root : nullptr);
        }

        const std::map<juce::String, int> codes { { "Manual", 1 }, { "About", 2 }, { "Audio / MIDI Settings", 4 }, { "Plugin Size", 10 } };

        for (auto* item : menu.root.children)
            EXPECT_EQ (item->index, codes.at (item->name)) << item->name;

        TearDown();
    }
}

TEST_F (SideMenu, PluginSizeFolderHasFiveStepsAndOnlyCloseLeavesIt)
{
    openEditor();
    auto& menu = openMenu();
    press (menu, "Plugin Size");

    EXPECT_EQ (rowNames (menu), juce::StringArray ({ "Min", "25%", "50%", "75%", "Max" }));

    for (int i = 0; i < menu.currentFolder->children.size(); ++i)
        EXPECT_EQ (menu.currentFolder->children[i]->index, i);

    auto* header = dynamic_cast<ListSideView::HeaderSide*> (menu.listBox.getHeaderComponent());
    ASSERT_NE (header, nullptr);
    EXPECT_FALSE (header->backButton.isVisible());
    EXPECT_TRUE (header->closeButton.isVisible());

    header->closeButton.triggerClick();
    MessagePump::run (1);
    EXPECT_FALSE (menu.isVisible());
    EXPECT_EQ (editor->getDialog(), &menu);   // hidden, still held
}

TEST (PluginSizeSteps, RequestSharesOfTheEditorsRangeRoundedHalfToEven)
{
    const juce::Point<int> minimum { 635, 271 }, maximum { 1270, 542 };
    const std::pair<int, juce::Point<int>> steps[] {
        { 0, { 635, 271 } }, { 1, { 794, 339 } }, { 2, { 953, 407 } }, { 3, { 1111, 474 } }, { 4, { 1270, 542 } },
        { -1, { 635, 271 } }, { 5, { 635, 271 } },
    };

    for (const auto& [step, size] : steps)
        EXPECT_EQ (ListSideView::requestedPluginSize (step, minimum, maximum), size) << "step " << step;
}

TEST_F (SideMenu, SizeStepsResizeTheEditorFromEveryStartingSizeAndKeepTheMenuOpen)
{
    openEditor();

    const juce::StringArray steps { "Min", "25%", "50%", "75%", "Max" };

    // Each request fitted to the fixed aspect with the height following the width; the widest
    // request is bounded by the highest window.
    const juce::Rectangle<int> expected[] { { 0, 0, 635, 271 }, { 0, 0, 794, 339 }, { 0, 0, 953, 407 },
                                            { 0, 0, 1111, 475 }, { 0, 0, 1268, 542 } };

    auto chooseStep = [&] (int step)
    {
        auto& menu = openMenu();
        press (menu, "Plugin Size");
        press (menu, steps[step]);

        EXPECT_TRUE (menu.isVisible());
        EXPECT_EQ (shownMenu(), &menu);
        return editor->getBounds();
    };

    // Starting sizes: the default window, every size a step leads to, and a host's odd shape.
    std::vector<juce::Rectangle<int>> starts { { 0, 0, 952, 407 }, { 0, 0, 700, 400 } };
    starts.insert (starts.end(), std::begin (expected), std::end (expected));

    for (const auto& start : starts)
    {
        for (int step = 0; step < steps.size(); ++step)
        {
            editor->setBounds (start);
            EXPECT_EQ (chooseStep (step), expected[step]) << start.toString() << " then " << steps[step];
            EXPECT_EQ (chooseStep (step), expected[step]) << start.toString() << " then " << steps[step] << " twice";
        }
    }

    EXPECT_EQ ((int) processor->valueTreeState.state.getProperty ("lastUIWidth"), 1268);
}

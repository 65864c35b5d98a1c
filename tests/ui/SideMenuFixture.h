#pragma once

#include "engine/LutoraAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/TemporaryHome.h"
#include "tests/ui/EditorFixture.h"
#include "ui/LutoraProcessorEditor.h"
#include "ui/menu/CustomListSideView.h"

#include <gtest/gtest.h>

#include <memory>

// A product editor as a host of the given format opens it, with its settings menu shown the way
// the preset bar's "?" shows it, and helpers that press the menu's rows by name.
namespace SideMenuTest
{
    using WrapperType = juce::AudioProcessor::WrapperType;

    struct SideMenuFixture : ::testing::Test
    {
        TemporaryHome home;
        std::unique_ptr<LutoraAudioProcessor> processor;
        std::unique_ptr<LutoraProcessorEditor> editor;

        void TearDown() override
        {
            editor.reset();
            processor.reset();
        }

        // The format is recorded before the processor is created, as the framework's wrappers do.
        void openEditor (WrapperType type = juce::AudioProcessor::wrapperType_VST3)
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (type);
            processor = std::make_unique<LutoraAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

            editor.reset (dynamic_cast<LutoraProcessorEditor*> (processor->createEditor()));
            ASSERT_NE (editor, nullptr);
        }

        CustomListSideView& openMenu()
        {
            editor->showDialog (editor->createSideView());
            return *dynamic_cast<CustomListSideView*> (editor->getDialog());
        }

        CustomListSideView* shownMenu() const
        {
            return dynamic_cast<CustomListSideView*> (editor->getDialog());
        }
    };

    inline juce::StringArray rowNames (const CA::ListTreeView& list)
    {
        juce::StringArray names;

        if (list.currentFolder != nullptr)
            for (auto* item : list.currentFolder->children)
                names.add (item->name);

        return names;
    }

    inline int rowOf (const CA::ListTreeView& list, const juce::String& name)
    {
        return rowNames (list).indexOf (name);
    }

    // A press on a row as the list box reports it.
    inline void pressRow (CA::ListTreeView& list, int row)
    {
        list.listBoxItemClicked (row, EditorTest::mouseEventOn (list, {}));
    }

    inline void press (CA::ListTreeView& list, const juce::String& name)
    {
        const auto row = rowOf (list, name);
        ASSERT_GE (row, 0) << name;
        pressRow (list, row);
    }

    // A folder that no menu of the product offers, added below the root for the dispatcher.
    inline CA::ListTreeViewItem& addFolder (CA::ListTreeView& list, const juce::String& name, int code)
    {
        return *list.root.addChild (new CA::ListTreeViewItem (name, true, code, &list.root, false, {},
                                                              juce::Justification::centred, false));
    }

    inline CA::ListTreeViewItem& addEntry (CA::ListTreeViewItem& folder, const juce::String& name, int code)
    {
        return *folder.addChild (new CA::ListTreeViewItem (name, false, code, nullptr, false, {},
                                                           juce::Justification::centred, false));
    }
}

#pragma once

#include "EditorFixture.h"

#include "ui/dialogs/DialogComponent.h"
#include "ui/dialogs/MsgBoxComponent.h"
#include "ui/presets/ToolBar.h"

// The editor with its preset bar over a temporary home, and helpers that lay out preset
// folders and read what the bar and its overlays show.
namespace PresetTest
{
    struct PresetFixture : EditorTest::EditorFixture
    {
        juce::File userFolder() const       { return home.documents().getChildFile ("Corvella Audio/CA Lutora"); }
        juce::File factoryFolder() const    { return home.programFiles().getChildFile ("Corvella Audio/Presets/CA Lutora"); }
        juce::File oldFolder() const        { return home.documents().getChildFile ("CA Lutora"); }

        CA::ToolBar& bar()                  { return *dynamic_cast<CA::ToolBar*> (editor->getToolBar()); }

        // A preset file as the bar writes it, from a processor with Grit at `grit`.
        juce::File writePreset (const juce::File& file, float grit, const juce::String& tag = "Lutora")
        {
            LutoraAudioProcessor source;
            auto& p = *source.valueTreeState.getParameter ("Grit");
            p.setValueNotifyingHost (p.convertTo0to1 (grit));
            auto xml = source.createStateXml();
            xml->setTagName (tag);
            xml->setAttribute ("lastUIWidth", 700);
            xml->setAttribute ("lastUIHeight", 299);
            file.getParentDirectory().createDirectory();
            EXPECT_TRUE (xml->writeTo (file));
            return file;
        }

        juce::Button& button (const juce::String& name)
        {
            for (auto* child : bar().getChildren())
                if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getName() == name)
                    return *b;

            ADD_FAILURE() << "no button " << name;
            return *static_cast<juce::Button*> (nullptr);
        }

        juce::String label()                { return bar().getPresetLabel().getText(); }
        juce::String currentPreset()        { return processor.valueTreeState.state["CurrentPreset"].toString(); }
        int bankIndex()                     { return bar().getBankPresetIndex (bar().getCurrentBank()); }

        // The text of the message box or question shown over the editor, or empty.
        juce::String shownMessage()
        {
            auto* dialog = dynamic_cast<CA::DialogComponent*> (editor->getDialog());

            if (dialog == nullptr || ! dialog->isVisible())
                return {};

            if (auto* box = dynamic_cast<CA::MsgBoxComponent*> (dialog->getContent()))
                for (auto* child : box->getChildren())
                    if (auto* text = dynamic_cast<juce::Label*> (child))
                        return text->getText();

            return {};
        }

        // Presses the button with this text on the overlay dialog shown over `holder`.
        void answer (CA::ManageDialogComponent& holder, const juce::String& text)
        {
            auto* dialog = dynamic_cast<CA::DialogComponent*> (holder.getDialog());
            ASSERT_NE (dialog, nullptr);

            for (int i = 0; i < dialog->getView()->getNumButtons(); ++i)
                if (auto* b = dialog->getView()->getButton (i); b->getButtonText() == text)
                {
                    click (*b);
                    return;
                }

            FAIL() << "no button " << text;
        }
    };
}

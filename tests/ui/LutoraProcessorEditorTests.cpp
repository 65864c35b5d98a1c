/*
 * Tests the plugin editor: its default and clamped sizes, how each resize is written into the
 * processor's state tree as lastUIWidth and lastUIHeight, and why a loaded state must not resize
 * an open editor. They also cover the process-wide look and feel that opening installs and closing
 * removes, the bar strip, side view and panel layout, and the overlay dialogs with their
 * callbacks. Every test starts with openEditor(), and some close the editor early by resetting the
 * pointer.
 */
#include "EditorFixture.h"

#include "ui/LutoraPanelLayout.h"
#include "ui/editor/Panel.h"
#include "ui/menu/CustomListSideView.h"

using namespace EditorTest;

namespace
{
    using EditorFrame = EditorFixture;

    // Sets the size the editor reads when it opens; no undo manager is passed, so the change is
    // not undoable.
    void storeSize (LutoraAudioProcessor& processor, int width, int height)
    {
        processor.valueTreeState.state.setProperty ("lastUIWidth", width, nullptr);
        processor.valueTreeState.state.setProperty ("lastUIHeight", height, nullptr);
    }

    // A missing property is a void var, which converts to 0.
    int storedWidth (LutoraAudioProcessor& p)     { return p.valueTreeState.state["lastUIWidth"]; }
    int storedHeight (LutoraAudioProcessor& p)    { return p.valueTreeState.state["lastUIHeight"]; }
}

TEST_F (EditorFrame, OpensAtDefaultSizeWithTheMainViewFittedBelowTheBarStrip)
{
    openEditor();

    EXPECT_EQ (editor->getWidth(), 952);
    EXPECT_EQ (editor->getHeight(), 407);
    EXPECT_EQ (storedWidth (processor), 952);
    EXPECT_EQ (storedHeight (processor), 407);

    auto& content = view();
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 635, 256));

    // The view's picture space is fitted, centred, into (0, 24, 952, 383).
    const auto placed = content.getBounds().toFloat().transformedBy (content.getTransform());
    // The height available below the 24-pixel strip is 407 - 24 = 383. The scale 383 / 256.25
    // gives 256 × 1.4946 ≈ 382.6, which is within the 0.5 tolerance.
    EXPECT_NEAR (placed.getHeight(), 383.0f, 0.5f);
    EXPECT_NEAR (placed.getY(), 24.0f, 0.5f);
    // The scaled width is about 635 × 1.4946 ≈ 949. Centring it on 952 / 2 = 476 leaves a margin
    // of about 1.5 on each side.
    EXPECT_NEAR (placed.getCentreX(), 476.0f, 0.5f);
    EXPECT_NEAR (content.getTransform().mat00, 383.0f / 256.25f, 1.0e-4f);
}

TEST_F (EditorFrame, StoredSizesAreBroughtWithinTheLimitsAtTheFixedAspect)
{
    struct Case { int storedWidth, storedHeight; };
    // These sizes are above both limits, below both, too wide for the aspect, too tall for it, and
    // exactly the maximum. All must land within 635..1270 by 271..542, near a ratio of about 2.34.
    const Case cases[] { { 5000, 3000 }, { 100, 80 }, { 1000, 300 }, { 700, 500 }, { 1270, 542 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.storedWidth) + " x " + juce::String (c.storedHeight));
        storeSize (processor, c.storedWidth, c.storedHeight);
        openEditor();

        const auto w = editor->getWidth(), h = editor->getHeight();
        EXPECT_GE (w, 635);  EXPECT_LE (w, 1270);
        EXPECT_GE (h, 271);  EXPECT_LE (h, 542);
        EXPECT_NEAR ((double) w / (double) h, LutoraProcessorEditor::aspectRatio, 0.01);
        EXPECT_EQ (storedWidth (processor), w);
        EXPECT_EQ (storedHeight (processor), h);
        // Closing here lets the next openEditor build a fresh editor that reads the newly stored
        // size.
        editor.reset();
    }
}

TEST_F (EditorFrame, EveryResizeIsRecordedButALoadedStateDoesNotResize)
{
    openEditor();

    editor->setSize (1170, 500);
    EXPECT_EQ (storedWidth (processor), 1170);
    EXPECT_EQ (storedHeight (processor), 500);

    // A project state saved at another size arrives while the editor is open.
    storeSize (processor, 700, 299);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EditorFixture::pumpMessages();

    EXPECT_EQ (editor->getWidth(), 1170);
    EXPECT_EQ (editor->getHeight(), 500);
}

TEST_F (EditorFrame, ClosingResetsTheProcessWideLookAndFeel)
{
    auto& before = juce::LookAndFeel::getDefaultLookAndFeel();
    openEditor();
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), &before);

    editor.reset();
    EXPECT_EQ (dynamic_cast<CA::PluginLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (EditorFrame, OpenAndCloseManyTimesLeavesNothingBehind)
{
    // Leaks would show in the sanitizer run; here the editor must come and go cleanly and the
    // processor must carry no listener of a closed editor.
    for (int i = 0; i < 100; ++i)
    {
        openEditor();
        // The single pump lets work posted by the new editor run before it is destroyed.
        EditorFixture::pumpMessages (1);
        editor.reset();
    }

    // A listener left registered by any closed editor would be reached by this synchronous
    // message.
    processor.sendSynchronousChangeMessage();
    EXPECT_EQ (dynamic_cast<CA::PluginLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (EditorFrame, PresetBarTakesTheTopStripAndTheSideViewIsTheSettingsMenu)
{
    openEditor();
    ASSERT_NE (editor->getToolBar(), nullptr);
    EXPECT_EQ (editor->getToolBar()->getBounds(), juce::Rectangle<int> (0, 0, editor->getWidth(), 24));
    std::unique_ptr<juce::Component> side (editor->createSideView());
    EXPECT_NE (dynamic_cast<CustomListSideView*> (side.get()), nullptr);
    ASSERT_NE (editor->getPanel(), nullptr);
    // The panel exists but takes no height, so the view sits directly below the bar strip.
    EXPECT_EQ (editor->getPanel()->getHeight(), 0);
}

namespace
{
    // Searches depth-first and returns the first TextButton whose text matches, or nullptr if none
    // matches.
    juce::Button* findButton (juce::Component& root, const juce::String& text)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return button;

            if (auto* found = findButton (*child, text))
                return found;
        }

        return nullptr;
    }
}

TEST_F (EditorFrame, OverlaysCoverTheEditorAndReportThePressedButton)
{
    openEditor();
    int reported = -1, calls = 0;
    editor->showQuestion (1, "Delete the preset?", "Ok", "Cancel",
                          [&] (void*, void*, int button) { reported = button; ++calls; }, nullptr);

    auto* question = editor->getDialog();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (question->isVisible());
    EXPECT_EQ (question->getLookAndFeel().findColour (juce::AlertWindow::backgroundColourId), juce::Colour (0xff252525));

    auto* cancel = findButton (*question, "Cancel");
    ASSERT_NE (cancel, nullptr);
    cancel->triggerClick();
    EditorFixture::pumpMessages();
    // The callback reports Cancel as 0.
    EXPECT_EQ (reported, 0);
    EXPECT_FALSE (question->isVisible());

    // A message replaces the question without calling the question's callback again.
    editor->showQuestion (2, "Overwrite?", "Ok", "Cancel", [&] (void*, void*, int button) { reported = button; ++calls; }, nullptr);
    // The message takes the question's place, so the second question's callback must not run;
    // calls stays at 1 from the Cancel click.
    editor->showMessage ("Couldn't create the folder!", nullptr);
    EXPECT_EQ (calls, 1);

    auto* ok = findButton (*editor->getDialog(), "Ok");
    ASSERT_NE (ok, nullptr);
    ok->triggerClick();
    EditorFixture::pumpMessages();
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (editor->getDialog()->isVisible());

    // Closing the editor with a dialog held is clean.
    editor->showMessage ("Still open", nullptr);
    // The editor is destroyed while the dialog is still shown.
    editor.reset();
}

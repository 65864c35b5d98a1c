// The about box over the editor: the picture fitted and centred, the version at its printed
// place at every editor size, and closed by the first real press anywhere on it.
#include "support/MousePress.h"
#include "tests/ui/SideMenuFixture.h"
#include "ui/menu/AboutBox.h"
#include "ui/views/ImageResizeView.h"

using namespace SideMenuTest;

namespace
{
    struct AboutBoxOverEditor : SideMenuFixture
    {
        CA::AboutBox& showAbout()
        {
            auto& menu = openMenu();
            press (menu, "About");
            MessagePump::run (10);
            return *dynamic_cast<CA::AboutBox*> (editor->getDialog());
        }

        // The label's rectangle as the user sees it in the editor.
        juce::Rectangle<float> labelInEditor (CA::AboutBox& about)
        {
            auto& label = about.getVersionLabel();
            return editor->getLocalArea (&label, label.getLocalBounds().toFloat());
        }
    };
}

TEST_F (AboutBoxOverEditor, VersionSitsAtItsPlaceInThePictureAtEverySize)
{
    openEditor();
    const juce::Rectangle<float> picture { 0.0f, 0.0f, 1106.0f, 425.0f };   // picture pixels / 2
    const juce::Rectangle<float> version { 335.0f, 382.0f, 150.0f, 18.0f };

    for (const auto size : { juce::Point<int> { 635, 271 }, { 952, 407 }, { 1268, 542 } })
    {
        SCOPED_TRACE (size.toString());
        editor->setBounds (0, 0, size.x, size.y);
        auto& about = showAbout();
        ASSERT_EQ (about.getBounds(), editor->getLocalBounds());

        const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                             .getTransformToFit (picture, editor->getLocalBounds().toFloat());
        const auto shown = editor->getLocalArea (&about.getPictureView(), picture);
        const auto expectedPicture = picture.transformedBy (fit);
        const auto expectedVersion = version.transformedBy (fit);

        EXPECT_NEAR (shown.getX(), expectedPicture.getX(), 0.5f);
        EXPECT_NEAR (shown.getY(), expectedPicture.getY(), 0.5f);
        EXPECT_NEAR (shown.getWidth(), expectedPicture.getWidth(), 0.5f);
        EXPECT_NEAR (shown.getHeight(), expectedPicture.getHeight(), 0.5f);

        const auto label = labelInEditor (about);
        EXPECT_NEAR (label.getX(), expectedVersion.getX(), 0.5f);
        EXPECT_NEAR (label.getY(), expectedVersion.getY(), 0.5f);
        EXPECT_NEAR (label.getWidth(), expectedVersion.getWidth(), 0.5f);
        EXPECT_NEAR (label.getHeight(), expectedVersion.getHeight(), 0.5f);
        EXPECT_EQ (about.getVersionLabel().getText(), "1.0.7");
    }
}

TEST_F (AboutBoxOverEditor, FirstRealPressAnywhereHidesItAndTheEditorKeepsIt)
{
    openEditor();
    editor->setBounds (0, 0, 952, 407);
    MousePress::putOnDesktop (*editor);

    enum Where { onLabel, onPicture, onBackdrop };

    for (const auto where : { onLabel, onPicture, onBackdrop })
    {
        SCOPED_TRACE ((int) where);
        auto& about = showAbout();
        ASSERT_TRUE (about.isVisible());

        // At 952 x 407 the picture fills the width and leaves a strip of backdrop above and below.
        if (where == onLabel)
            MousePress::clickCentreOf (about.getVersionLabel());
        else if (where == onPicture)
            MousePress::clickAt (about.getPictureView(), { 20, 20 });
        else
            MousePress::clickAt (about, { about.getWidth() / 2, 2 });

        MessagePump::run (5);
        EXPECT_FALSE (about.isVisible());
        EXPECT_EQ (editor->getDialog(), &about);
    }

    // Presses after it is hidden reach the editor beneath, not the box.
    auto& hidden = *dynamic_cast<CA::AboutBox*> (editor->getDialog());
    MousePress::clickAt (*editor, { 400, 200 });
    MessagePump::run (5);
    EXPECT_FALSE (hidden.isVisible());

    editor->removeFromDesktop();
}

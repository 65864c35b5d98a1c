// The editor's looks: colours, the one embedded face, picture-strip controls, alert icons and
// window buttons. Everything is painted into images, no window is opened.
#include "ui/controls/SliderEx.h"
#include "ui/controls/ToggleButtonEx.h"
#include "ui/lookandfeel/AlertIcons.h"
#include "ui/lookandfeel/EmbeddedTypeface.h"
#include "ui/lookandfeel/MailListLookAndFeel.h"
#include "ui/lookandfeel/PluginBarLookAndFeel.h"
#include "ui/lookandfeel/PluginLookAndFeel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <typeinfo>
#include <vector>

namespace
{
    // A strip of solid frames stacked top to bottom, each in a colour of its own.
    juce::Colour frameColour (int frame)
    {
        return juce::Colour ((juce::uint8) (frame * 3), (juce::uint8) (255 - frame * 3), (juce::uint8) 128);
    }

    juce::Image makeStrip (int frames, int frameWidth, int frameHeight)
    {
        // The image starts cleared to transparent and is `frames` frames tall. Frame k fills rows
        // k * frameHeight up to (k + 1) * frameHeight - 1, so a control that scales one frame to
        // its bounds shows a single solid colour.
        juce::Image strip (juce::Image::ARGB, frameWidth, frames * frameHeight, true);
        juce::Graphics g (strip);

        for (int frame = 0; frame < frames; ++frame)
        {
            g.setColour (frameColour (frame));
            g.fillRect (0, frame * frameHeight, frameWidth, frameHeight);
        }

        return strip;
    }

    bool closeTo (juce::Colour a, juce::Colour b)
    {
        // A tolerance of 2 per channel absorbs rounding from resampling and alpha. A pixel lying
        // between two neighbouring frames can match both, and `frameShownAt` then takes the lower
        // one.
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
            && std::abs (a.getBlue() - b.getBlue()) <= 2 && std::abs (a.getAlpha() - b.getAlpha()) <= 2;
    }

    // The frame whose colour a painted pixel shows, or -1.
    int frameShownAt (const juce::Image& image, int x, int y, int frames)
    {
        const auto pixel = image.getPixelAt (x, y);

        for (int frame = 0; frame < frames; ++frame)
            if (closeTo (pixel, frameColour (frame)))
                return frame;

        // A pixel matches no frame when it is transparent or blends two frames, so the caller's
        // expected frame index cannot be met by accident.
        return -1;
    }

    juce::Image paint (juce::Component& component)
    {
        // The image is cleared to transparent first, so anything the component leaves unpainted
        // keeps alpha 0, which `isFullyTransparent` relies on.
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        // Passing false means the component's own alpha is not ignored, so the image shows what
        // the component would put on screen.
        component.paintEntireComponent (g, false);
        return image;
    }

    // Scans every pixel and stops at the first one with any alpha. An empty image counts as
    // transparent.
    bool isFullyTransparent (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    // Resets a control's look-and-feel before the look-and-feel goes.
    struct LookAndFeelUser
    {
        // A guard declared after both the component and the look-and-feel is destroyed before
        // either of them, so the component stops pointing at the look-and-feel before the
        // look-and-feel goes. Only a pointer is stored; neither side owns the other.
        explicit LookAndFeelUser (juce::Component& c, juce::LookAndFeel& lf) : component (c) { component.setLookAndFeel (&lf); }
        ~LookAndFeelUser() { component.setLookAndFeel (nullptr); }
        juce::Component& component;
    };

    // A picture-drawn slider of the given key and style, set to a value, without a text box.
    void setUpPictureSlider (CA::SliderEx& slider, const juce::String& key, juce::Slider::SliderStyle style,
                             double value, int width, int height)
    {
        slider.imageKey = key;
        slider.setSliderStyle (style);
        // Without a text box the picture fills the whole bounds, so the centre pixel always lies
        // inside the drawn frame.
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // A range of 0 to 1 makes the value itself the proportion of travel that the look-and-feel
        // turns into a frame index.
        slider.setRange (0.0, 1.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setBounds (0, 0, width, height);
    }
}

TEST (PluginBarLookAndFeel, SetsTheDarkColourTableIncludingTheDerivedHighlights)
{
    struct Row { int colourId; juce::uint32 argb; };
    // Each row pairs a colour id with the exact ARGB the look must return. The failure message
    // prints the id in hex to tell the rows apart.
    const Row rows[] =
    {
        { juce::ListBox::backgroundColourId,                          0xFF252525 },
        { juce::Label::backgroundColourId,                            0x00000000 },
        { juce::TooltipWindow::backgroundColourId,                    0xFF555555 },
        { juce::TextEditor::backgroundColourId,                       0xFF151515 },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, 0xFFFF2F2F },
        { juce::AlertWindow::textColourId,                            0xFFFFFFFF },
        // The two greys lightened to brightness 0.3 keep no hue and come out alike.
        { juce::PopupMenu::highlightedBackgroundColourId,             0xFF4C4C4C },
        { juce::TextButton::buttonOnColourId,                         0xFF4C4C4C },
    };

    const CA::PluginBarLookAndFeel lookAndFeel;

    for (const auto& row : rows)
        EXPECT_EQ (lookAndFeel.findColour (row.colourId).getARGB(), row.argb) << "colour id 0x" << juce::String::toHexString (row.colourId);

    // Colours the table leaves alone stay the framework's.
    const juce::LookAndFeel_V4 framework;
    // A colour the table does not set must fall through to a default `LookAndFeel_V4`, so the bar
    // look only overrides and never clears a colour.
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::trackColourId), framework.findColour (juce::Slider::trackColourId));
}

TEST (PluginBarLookAndFeel, LabelFontHeightFollowsTheLabelUpToSixteen)
{
    CA::PluginBarLookAndFeel bar;
    CA::PluginLookAndFeel plugin;
    CA::MailListLookAndFeel mailList;

    struct Row { juce::LookAndFeel* lookAndFeel; int labelHeight; float fontHeight; };
    // The bar and plugin looks use 0.8 of the label height, capped at 16: 9 gives 7.2, 20 gives
    // exactly 16, and 30 would give 24 but is capped. The mail-list look uses the full height with
    // no cap.
    const Row rows[] =
    {
        { &bar,      9,  7.2f },
        { &bar,      20, 16.0f },
        { &bar,      30, 16.0f },
        { &plugin,   9,  7.2f },
        { &mailList, 9,  9.0f },   // the sign-up panel's labels are as tall as their boxes
        { &mailList, 30, 30.0f },
    };

    for (const auto& row : rows)
    {
        juce::Label label;
        label.setSize (100, row.labelHeight);
        EXPECT_NEAR (row.lookAndFeel->getLabelFont (label).getHeight(), row.fontHeight, 1.0e-4f)
            << "label height " << row.labelHeight;
    }

    juce::Label label;
    label.setSize (100, 12);
    // Comparing typeface pointers shows that the mail-list font is drawn in the same shared
    // embedded face, not in a copy loaded again.
    EXPECT_EQ (mailList.getLabelFont (label).getTypefacePtr().get(), CA::getEmbeddedTypeface().get());
}

TEST (PluginBarLookAndFeel, EveryFontIsDrawnInTheEmbeddedFace)
{
    const auto embedded = CA::getEmbeddedTypeface();
    ASSERT_NE (embedded, nullptr);
    // A second call must return the same pointer, so every look draws from one typeface object.
    EXPECT_EQ (CA::getEmbeddedTypeface().get(), embedded.get()) << "made once and shared";

    CA::PluginBarLookAndFeel bar;
    CA::PluginLookAndFeel plugin;
    // The fonts vary in family name, style and size, including the platform's monospaced name.
    // Each one must still resolve to the embedded face in both looks.
    const juce::Font fonts[] =
    {
        juce::Font (12.0f),
        juce::Font ("Arial", 20.0f, juce::Font::bold),
        juce::Font ("Courier New", 9.0f, juce::Font::italic),
        juce::Font (juce::Font::getDefaultMonospacedFontName(), 30.0f, juce::Font::plain),
    };

    for (const auto& font : fonts)
    {
        EXPECT_EQ (bar.getTypefaceForFont (font).get(), embedded.get()) << font.getTypefaceName();
        EXPECT_EQ (plugin.getTypefaceForFont (font).get(), embedded.get()) << font.getTypefaceName();
    }
}

TEST (PluginLookAndFeel, KnobShowsTheStripFrameOfItsTravel)
{
    constexpr int frames = 65;
    CA::PluginLookAndFeel lookAndFeel;
    lookAndFeel.knobImages.set ("Comp", makeStrip (frames, 8, 8));

    struct Row { double value; int frame; };
    // The knob shows frame round(value x 64) of the 65 frames. For example, 0.5 gives 32, and the
    // two near-half cases show that it rounds to nearest rather than truncating.
    const Row rows[] =
    {
        { 0.0,  0 },
        { 1.0,  64 },
        { 0.5,  32 },
        { 0.26, 17 },    // 16.64 rounds up
        { 0.24, 15 },    // 15.36 rounds down
    };

    for (const auto& row : rows)
    {
        CA::SliderEx knob;
        setUpPictureSlider (knob, "Comp", juce::Slider::RotaryHorizontalVerticalDrag, row.value, 32, 32);
        LookAndFeelUser user (knob, lookAndFeel);

        // (15, 15) is the middle of the 32 x 32 knob, well inside the frame that is scaled over
        // it.
        EXPECT_EQ (frameShownAt (paint (knob), 15, 15, frames), row.frame) << "value " << row.value;
    }
}

TEST (PluginLookAndFeel, LinearSliderShowsTheFrameRoundedUp)
{
    constexpr int frames = 5;
    CA::PluginLookAndFeel lookAndFeel;
    lookAndFeel.sliderImages.set ("Fader", makeStrip (frames, 4, 4));

    struct Row { double value; bool inverted; int frame; };
    // The fader shows frame ceil(value x 4) of the 5 frames, so 0.3 gives ceil(1.2) = 2. When
    // inverted it uses 1 - value instead: 0.3 gives ceil(2.8) = 3.
    const Row rows[] =
    {
        { 0.0, false, 0 },
        { 0.3, false, 2 },   // ceil (4 x 0.3)
        { 1.0, false, 4 },
        { 0.3, true,  3 },   // ceil (4 x 0.7)
    };

    for (const auto& row : rows)
    {
        CA::SliderEx fader;
        fader.inverted = row.inverted;
        setUpPictureSlider (fader, "Fader", juce::Slider::LinearVertical, row.value, 10, 40);
        LookAndFeelUser user (fader, lookAndFeel);

        // (5, 20) is the centre of the 10 x 40 fader.
        EXPECT_EQ (frameShownAt (paint (fader), 5, 20, frames), row.frame) << "value " << row.value << " inverted " << row.inverted;
    }
}

TEST (PluginLookAndFeel, PictureButtonShowsToggleOrPressedFrame)
{
    CA::PluginLookAndFeel lookAndFeel;
    lookAndFeel.buttonImages.set ("Led_png", makeStrip (2, 6, 6));

    struct Row { const char* what; bool showDownState; bool inverted; bool toggled; bool down; int frame; };
    // Without `showDownState` the frame follows the toggle state. With it, the frame follows only
    // whether the button is held down, and the toggle state is ignored. `inverted` swaps frames 0
    // and 1 in both modes.
    const Row rows[] =
    {
        { "LED off",                            false, false, false, false, 0 },
        { "LED on shows the lower half",        false, false, true,  false, 1 },
        { "LED on, pressed",                    false, false, true,  true,  1 },
        { "inverted LED on",                    false, true,  true,  false, 0 },
        { "switch on but not held down",        true,  false, true,  false, 0 },
        { "switch off while held down",         true,  false, false, true,  1 },
        { "switch on while held down",          true,  false, true,  true,  1 },
        { "inverted switch while held down",    true,  true,  false, true,  0 },
    };

    for (const auto& row : rows)
    {
        CA::ToggleButtonEx button;
        button.imageKey = "Led_png";
        button.showDownState = row.showDownState;
        button.inverted = row.inverted;
        button.setToggleState (row.toggled, juce::dontSendNotification);
        button.setBounds (0, 0, 20, 20);

        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (image);
        // The look-and-feel is called directly with the row's down flag, because nothing here
        // presses the button, so its own down state stays off.
        lookAndFeel.drawToggleButton (g, button, false, row.down);

        EXPECT_EQ (frameShownAt (image, 10, 10, 2), row.frame) << row.what;
    }
}

TEST (PluginLookAndFeel, ControlWithoutARegisteredPictureIsInvisible)
{
    CA::PluginLookAndFeel lookAndFeel;
    // Every picture table holds a valid strip under a real key, so the transparency below can only
    // come from the key not matching.
    const auto strip = makeStrip (65, 8, 8);
    lookAndFeel.knobImages.set ("Comp", strip);
    lookAndFeel.buttonImages.set ("Led_png", strip);
    lookAndFeel.sliderImages.set ("Fader", strip);

    CA::SliderEx knob;
    knob.imageKey = "Unknown";
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);

    CA::SliderEx fader;
    fader.imageKey = "Unknown";
    fader.setSliderStyle (juce::Slider::LinearVertical);

    // A plain `juce::Slider` has no image key at all, unlike `SliderEx`, and must also draw
    // nothing under this look.
    juce::Slider plainKnob;   // no image key at all
    plainKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);

    CA::ToggleButtonEx button;
    button.imageKey = "Unknown";
    button.setToggleState (true, juce::dontSendNotification);

    juce::Component* controls[] = { &knob, &fader, &plainKnob, &button };

    for (auto* control : controls)
    {
        // Only the sliders have a text box, which would otherwise paint text and background and
        // make the image non-transparent.
        if (auto* slider = dynamic_cast<juce::Slider*> (control))
            slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

        control->setBounds (0, 0, 32, 32);
        LookAndFeelUser user (*control, lookAndFeel);
        // `typeid` names which control drew something when the check fails.
        EXPECT_TRUE (isFullyTransparent (paint (*control))) << typeid (*control).name();
    }
}

TEST (PluginBarLookAndFeel, AlertsShowTheWarningOrTheQuestionIcon)
{
    const CA::PluginBarLookAndFeel lookAndFeel;
    // Without these checks a missing icon would compare equal to the NoIcon row's nullptr and hide
    // a failure.
    ASSERT_NE (lookAndFeel.questionIcon, nullptr);
    ASSERT_NE (lookAndFeel.warningIcon, nullptr);
    ASSERT_NE (lookAndFeel.infoIcon, nullptr);

    struct Row { juce::MessageBoxIconType type; const juce::Drawable* icon; };
    // InfoIcon maps to the question icon's pointer, even though the look also holds a separate
    // `infoIcon`.
    const Row rows[] =
    {
        { juce::MessageBoxIconType::NoIcon,       nullptr },
        { juce::MessageBoxIconType::QuestionIcon, lookAndFeel.questionIcon.get() },
        { juce::MessageBoxIconType::WarningIcon,  lookAndFeel.warningIcon.get() },
        { juce::MessageBoxIconType::InfoIcon,     lookAndFeel.questionIcon.get() },   // not its own
    };

    for (const auto& row : rows)
        EXPECT_EQ (lookAndFeel.getAlertIcon (row.type), row.icon) << "icon type " << (int) row.type;
}

TEST (AlertIcons, DrawAGreyShapeWithWhiteMarks)
{
    const juce::Colour grey (0xFF555555), white (0xFFFFFFFF);

    struct Point { int x, y; };
    struct Row { int type; Point greyAt; Point whiteAt[2]; };
    // Each row names one pixel inside the grey shape and two on its white marks, in the SVG's 512
    // x 512 coordinates, chosen away from the edges so anti-aliasing does not matter.
    const Row rows[] =
    {
        { CA::AlertIcons::question,    { 100, 256 }, { { 256, 388 }, { 170, 210 } } },   // dot, start of the stroke
        { CA::AlertIcons::warning,     { 100, 430 }, { { 256, 250 }, { 256, 380 } } },   // bar, dot
        { CA::AlertIcons::information, { 100, 256 }, { { 256, 300 }, { 256, 140 } } },   // stem, dot
    };

    for (const auto& row : rows)
    {
        const auto drawable = CA::AlertIcons::createDrawable (CA::AlertIcons::svgForIconType (row.type));
        ASSERT_NE (drawable, nullptr) << "icon type " << row.type;

        juce::Image image (juce::Image::ARGB, 512, 512, true);
        juce::Graphics g (image);
        // With no transform, one SVG unit maps to one pixel, so the sample points can be given in
        // the document's coordinates.
        drawable->draw (g, 1.0f);   // in the document's own 512 x 512 coordinates

        EXPECT_TRUE (closeTo (image.getPixelAt (row.greyAt.x, row.greyAt.y), grey)) << "icon type " << row.type;
        for (const auto& p : row.whiteAt)
            EXPECT_TRUE (closeTo (image.getPixelAt (p.x, p.y), white)) << "icon type " << row.type << " at " << p.x << "," << p.y;
        // A corner pixel outside the shape must stay transparent, so the icon has no filled
        // background square.
        EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0) << "icon type " << row.type;
    }

    // Type numbers 0 and 4 give no SVG, so the caller gets nullptr rather than a default picture.
    EXPECT_EQ (CA::AlertIcons::svgForIconType (0), nullptr);
    EXPECT_EQ (CA::AlertIcons::svgForIconType (4), nullptr);
}

TEST (PluginBarLookAndFeel, WindowButtonsAreWhiteShapesOnTheWindowsButtonBackground)
{
    CA::PluginBarLookAndFeel lookAndFeel;

    struct Row { int type; const char* name; };
    // The three window button types give buttons named after them. Types 3 and 0 give nullptr.
    const Row rows[] =
    {
        { juce::DocumentWindow::closeButton,    "close" },
        { juce::DocumentWindow::minimiseButton, "minimise" },
        { juce::DocumentWindow::maximiseButton, "maximise" },
        { 3,                                    nullptr },
        { 0,                                    nullptr },
    };

    for (const auto& row : rows)
    {
        // The look-and-feel hands the new button to the caller, and `unique_ptr` deletes it at the
        // end of each pass.
        std::unique_ptr<juce::Button> button (lookAndFeel.createDocumentWindowButton (row.type));

        if (row.name == nullptr)
        {
            EXPECT_EQ (button, nullptr) << "type " << row.type;
            continue;
        }

        ASSERT_NE (button, nullptr) << row.name;
        EXPECT_EQ (button->getName(), row.name);
    }

    // Outside a window the background is grey; inside a window under this look it is the look's.
    std::unique_ptr<juce::Button> close (lookAndFeel.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    close->setBounds (0, 0, 30, 30);
    const auto alone = paint (*close);
    // Alone, the button paints a grey background at its corner and a white shape at its centre.
    EXPECT_EQ (alone.getPixelAt (1, 1).getARGB(), 0xFF808080u);
    EXPECT_EQ (alone.getPixelAt (15, 15).getARGB(), 0xFFFFFFFFu);

    juce::ResizableWindow window ("window", false);
    window.setLookAndFeel (&lookAndFeel);
    window.setSize (100, 100);
    // Adding the button to a window under this look changes only the corner colour, to the look's
    // `windowButtonBackground`. The white mark stays the same.
    window.addAndMakeVisible (*close);
    const auto inWindow = paint (*close);
    EXPECT_EQ (inWindow.getPixelAt (1, 1).getARGB(), lookAndFeel.windowButtonBackground.getARGB());
    EXPECT_EQ (inWindow.getPixelAt (15, 15).getARGB(), 0xFFFFFFFFu);
    // `close` is declared before `window` and so outlives it. Removing it here, and clearing the
    // window's look, leaves neither the window nor the look pointing at a component or
    // look-and-feel that is about to go.
    window.removeChildComponent (close.get());
    window.setLookAndFeel (nullptr);
}

#include "BinaryData.h"
#include "FontData.h"
#include "tools/resgen/PanelPrint.h"
#include "ui/LutoraProcessorEditor.h"
#include "ui/LutoraPanelLayout.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>

// The editor's pictures as a user sees them: the printed panel against the controls placed over
// it, and the control strips shrunk to their sizes on screen the way the editor draws them.

namespace
{
    namespace Layout = LutoraPanelLayout;
    namespace Print = ResGen::PanelPrint;

    juce::Image picture (const char* name)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        return data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    // Frame k of a strip, drawn into a square of the given side over the panel's colour, with the
    // editor's default resampling.
    juce::Image shownFrame (const juce::Image& strip, int frameHeight, int k, int side)
    {
        juce::Image shown (juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
        juce::Graphics g (shown);
        g.fillAll (juce::Colour (0xff1a1c1f));
        g.drawImage (strip, 0, 0, side, side, 0, k * frameHeight, strip.getWidth(), frameHeight);
        return shown;
    }

    double linear (juce::uint8 channel)
    {
        const auto c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    }

    // Relative luminance of an opaque colour, 0 (black) to 1 (white).
    double luminance (juce::Colour c)
    {
        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    }

    double meanLuminance (const juce::Image& image, juce::Rectangle<int> area)
    {
        double sum = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += luminance (image.getPixelAt (x, y));

        return sum / (double) area.getWidth() / (double) area.getHeight();
    }

    juce::Rectangle<int> inPicturePixels (juce::Rectangle<float> units)
    {
        return (units * (float) Layout::pictureScale).getSmallestIntegerContainer();
    }

    // Everything a printed text must keep clear of: the controls and the printed places that
    // frame them.
    struct Obstacles
    {
        std::vector<std::pair<juce::String, juce::Rectangle<float>>> boxes;
        std::vector<std::pair<juce::String, juce::Rectangle<float>>> knobs;   // discs including their marks

        Obstacles()
        {
            for (const auto& k : Layout::knobs)
                knobs.push_back ({ k.id, Print::knobArea (k) });

            for (const auto& l : Layout::valueLabels)
                boxes.push_back ({ juce::String ("value label ") + l.id,
                                   juce::Rectangle<int> (l.x, l.y, l.w, Layout::valueLabelHeight).toFloat() });

            for (const auto& s : Layout::switches)
            {
                boxes.push_back ({ "switch " + juce::String (s.caption), Print::toFloat (s.body) });
                boxes.push_back ({ "LED of " + juce::String (s.caption), Print::toFloat (s.led) });
            }

            for (const auto& a : Layout::arrows)
                boxes.push_back ({ "arrow", Print::toFloat (a.bounds) });

            for (const auto& p : Layout::powers)
                boxes.push_back ({ juce::String ("LED of ") + p.id, Print::toFloat (p.led) });

            for (const auto& d : Layout::choiceDisplays)
                boxes.push_back ({ "choice display", Print::toFloat (d) });

            for (const auto& r : Print::readouts())
                boxes.push_back ({ "readout", r });

            boxes.push_back ({ "input meter", Print::meterSlot (Layout::inputMeter) });
            boxes.push_back ({ "output meter", Print::meterSlot (Layout::outputMeter) });
            boxes.push_back ({ "compressor LED", Print::toFloat (Layout::compLed) });
            boxes.push_back ({ "guitar picture", Print::toFloat (Layout::guitarView) });
            boxes.push_back ({ "microphone picture", Print::toFloat (Layout::micView) });
        }

        juce::String hitBy (juce::Rectangle<float> ink) const
        {
            for (const auto& [name, box] : boxes)
                if (box.intersects (ink))
                    return name;

            for (const auto& [name, area] : knobs)
            {
                const auto centre = area.getCentre();
                const auto nearest = juce::Point<float> (juce::jlimit (ink.getX(), ink.getRight(), centre.x),
                                                         juce::jlimit (ink.getY(), ink.getBottom(), centre.y));

                if (nearest.getDistanceFrom (centre) < area.getWidth() * Print::knobMarkOuter)
                    return "knob " + name;
            }

            return {};
        }
    };

    juce::Typeface::Ptr panelFace()
    {
        return juce::Typeface::createSystemTypefaceFor (FontData::Tahoma_ttf, (size_t) FontData::Tahoma_ttfSize);
    }
}

TEST (PanelPictures, PrintedTextsAreWholeAndClearOfControlsAndOfEachOther)
{
    const auto face = panelFace();
    ASSERT_NE (face, nullptr);
    const Obstacles obstacles;
    const auto texts = Print::texts (face);
    std::vector<juce::Rectangle<float>> inks;

    for (const auto& text : texts)
    {
        SCOPED_TRACE (text.text);
        const auto glyphs = Print::arrange (text, face);
        EXPECT_EQ (glyphs.getNumGlyphs(), text.text.length()) << "cut short";

        juce::Path outline;
        glyphs.createPath (outline);
        const auto ink = outline.getBounds();
        EXPECT_GE (ink.getX(), text.area.getX() - 0.01f);
        EXPECT_LE (ink.getRight(), text.area.getRight() + 0.01f);
        EXPECT_TRUE (juce::Rectangle<float> (0, 0, Layout::widthUnits, Layout::heightUnits).contains (ink));
        EXPECT_EQ (obstacles.hitBy (ink), juce::String()) << ink.toString();

        for (size_t i = 0; i < inks.size(); ++i)
            EXPECT_FALSE (inks[i].intersects (ink)) << "runs into " << texts[i].text;

        inks.push_back (ink);
    }

    // A click on the words of a section with a power switch lands on its power label.
    for (const auto& power : Layout::powers)
    {
        const auto label = Print::toFloat (power.label);
        int under = 0;

        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].ink == Print::Ink::section && label.intersects (inks[i]))
            {
                ++under;
                EXPECT_TRUE (label.contains (inks[i])) << texts[i].text;
            }

        EXPECT_EQ (under, 1) << power.id;
    }
}

// At the smallest window the panel shows fitted below the 24-pixel preset bar. Every printed
// caption keeps capitals of at least 5 pixels there, so neighbouring words stay readable.
TEST (PanelPictures, EveryCaptionHasCapitalsOfFivePixelsAtTheSmallestWindow)
{
    constexpr float presetBarHeight = 24.0f;
    const auto pixelsPerUnit = (float) Layout::pictureScale
                             * juce::jmin ((float) LutoraProcessorEditor::minimumWidth / (float) Layout::pictureWidth,
                                           ((float) LutoraProcessorEditor::minimumHeight - presetBarHeight) / (float) Layout::pictureHeight);
    const auto face = panelFace();
    ASSERT_NE (face, nullptr);

    for (const auto& text : Print::texts (face))
    {
        // The ink of a capital H in the caption's own font.
        juce::GlyphArrangement h;
        h.addLineOfText (Print::font (face, text.height), "H", 0.0f, 0.0f);
        juce::Path outline;
        h.createPath (outline);
        const auto capitalPixels = outline.getBounds().getHeight() * pixelsPerUnit;

        EXPECT_GE (capitalPixels, 5.0f) << text.text << " set at " << text.height << " units";
    }
}

TEST (PanelPictures, ValueLabelsSitOnAnEvenDarkGroundForWhiteText)
{
    const auto panel = picture ("Layout_png");
    ASSERT_TRUE (panel.isValid());

    for (const auto& label : Layout::valueLabels)
    {
        SCOPED_TRACE (label.id);
        // The label's text area: the framework's label keeps 5 units left and right, 1 above and below.
        const auto textArea = inPicturePixels (juce::Rectangle<int> (label.x + 5, label.y + 1, label.w - 10,
                                                                     Layout::valueLabelHeight - 2).toFloat());
        double darkest = 1, brightest = 0;

        for (int y = textArea.getY(); y < textArea.getBottom(); ++y)
            for (int x = textArea.getX(); x < textArea.getRight(); ++x)
            {
                const auto l = luminance (panel.getPixelAt (x, y));
                darkest = std::min (darkest, l);
                brightest = std::max (brightest, l);
            }

        // White text reaches a contrast of at least 10:1 everywhere, and no mark shows through.
        EXPECT_GE (1.05 / (brightest + 0.05), 10.0);
        EXPECT_LT (brightest - darkest, 0.02);
    }
}

TEST (PanelPictures, MetersSitInARecessedSlot)
{
    const auto panel = picture ("Layout_png");
    ASSERT_TRUE (panel.isValid());

    for (const auto* meter : { &Layout::inputMeter, &Layout::outputMeter })
    {
        // The slot shows around the meter's own black face; compare it with the plate just above.
        const auto bounds = Print::toFloat (*meter);
        const auto slotRim = inPicturePixels ({ bounds.getX() - 1.0f, bounds.getY() + 10.0f, 0.5f, bounds.getHeight() - 20.0f });
        const auto plateAbove = inPicturePixels ({ bounds.getX() + 5.0f, bounds.getY() - 4.5f, bounds.getWidth() - 10.0f, 1.0f });
        EXPECT_LT (meanLuminance (panel, slotRim) * 2.0, meanLuminance (panel, plateAbove));
    }
}

TEST (PanelPictures, KnobPointerReadsAtTheSizesOnScreen)
{
    const auto strip = picture ("Knob_png");
    ASSERT_EQ (strip.getHeight(), 65 * 160);
    constexpr double degrees = 180.0 / juce::MathConstants<double>::pi;

    for (int side : { 31, 19 })          // the 32-unit knobs and the small notch knobs at the smallest window
        for (int k : { 0, 10, 32, 50, 64 })
        {
            SCOPED_TRACE ("frame " + juce::String (k) + " at " + juce::String (side) + " px");
            const auto shown = shownFrame (strip, 160, k, side);
            double sx = 0, sy = 0;
            int count = 0;

            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                {
                    const auto c = shown.getPixelAt (x, y);

                    if (std::min ({ c.getRed(), c.getGreen(), c.getBlue() }) > 160)   // near white: the pointer
                    {
                        sx += x + 0.5 - side / 2.0;
                        sy += y + 0.5 - side / 2.0;
                        ++count;
                    }
                }

            ASSERT_GE (count, side / 4);   // about two pixels wide along most of the radius
            const auto angle = std::atan2 (sx, -sy) * degrees;   // 0 up, clockwise
            EXPECT_NEAR (angle, -135.0 + 270.0 * k / 64.0, 12.0);
        }
}

TEST (PanelPictures, LedsAndSwitchesShowTheirStatesApart)
{
    struct Strip { const char* name; int frameHeight, side; };

    // The LED is dark when off and lit when on, at the sizes of the smallest and largest window.
    for (const auto [name, frameHeight, side] : { Strip { "Led_png", 120, 6 }, Strip { "Led_png", 120, 12 } })
    {
        SCOPED_TRACE (juce::String (name) + " at " + juce::String (side));
        const auto strip = picture (name);
        const auto centre = juce::Rectangle<int> (side / 2 - 1, side / 2 - 1, 2, 2);
        const auto off = meanLuminance (shownFrame (strip, frameHeight, 0, side), centre);
        const auto on = meanLuminance (shownFrame (strip, frameHeight, 1, side), centre);
        EXPECT_LT (off, 0.03);
        EXPECT_GT (on, 6.0 * off);
        const auto lit = shownFrame (strip, frameHeight, 1, side).getPixelAt (side / 2, side / 2);
        EXPECT_GT (lit.getRed(), 2 * lit.getGreen());   // red, as the panel's accent
    }

    // A pressed switch sinks darker into the panel and lights its edge red; up shows no red.
    const auto button = picture ("Button_png");
    auto reddest = [] (const juce::Image& image)
    {
        int most = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                most = std::max (most, (int) c.getRed() - (int) std::max (c.getGreen(), c.getBlue()));
            }

        return most;
    };

    for (int side : { 10, 20 })
    {
        SCOPED_TRACE ("button at " + juce::String (side));
        const auto up = shownFrame (button, 196, 0, side), pressed = shownFrame (button, 196, 1, side);
        const auto face = juce::Rectangle<int> (side / 2 - 2, side / 2 - 2, 4, 4);
        EXPECT_LT (meanLuminance (pressed, face) * 2.0, meanLuminance (up, face));
        EXPECT_GT (reddest (pressed), 80);
        EXPECT_LT (reddest (up), 10);
    }
}

TEST (PanelPictures, ArrowsPointTheirWayAndShowWhenPressed)
{
    const auto right = picture ("ArrowDX_png"), left = picture ("ArrowSX_png");
    ASSERT_EQ (right.getHeight(), 2 * 359);
    const int width = right.getWidth();

    auto reach = [width] (const juce::Image& image, int y)   // rightmost visible column of a row
    {
        for (int x = width - 1; x >= 0; --x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
                return x;

        return -1;
    };

    for (int k : { 0, 1 })
    {
        SCOPED_TRACE ("frame " + juce::String (k));
        const int middle = k * 359 + 359 / 2, upper = k * 359 + 359 * 3 / 10;
        EXPECT_GT (reach (right, middle), reach (right, upper) + 40);   // the tip is on the right

        int mismatches = 0;   // the left arrow is the right one mirrored

        for (int y = k * 359; y < (k + 1) * 359; ++y)
            for (int x = 0; x < width; ++x)
                if (std::abs ((int) right.getPixelAt (x, y).getAlpha() - (int) left.getPixelAt (width - 1 - x, y).getAlpha()) > 8)
                    ++mismatches;

        EXPECT_LT (mismatches, width * 359 / 200);
    }

    // Pressed is lit red, up is a neutral grey.
    for (const auto* arrow : { &right, &left })
    {
        const auto up = shownFrame (*arrow, 359, 0, 20).getPixelAt (10, 10);
        const auto pressed = shownFrame (*arrow, 359, 1, 20).getPixelAt (10, 10);
        EXPECT_GT ((int) pressed.getRed() - (int) pressed.getGreen(), 100);
        EXPECT_LT (std::abs ((int) up.getRed() - (int) up.getGreen()), 12);
    }
}

TEST (PanelPictures, CompressorLedGrowsBrighterWithGainReduction)
{
    const auto strip = picture ("LedAnimated_png");
    ASSERT_EQ (strip.getHeight(), 72 * 120);
    const auto lens = juce::Rectangle<int> (40, 40, 40, 40);
    std::vector<double> level;

    for (int k = 0; k < 72; ++k)
        level.push_back (meanLuminance (strip.getClippedImage ({ 0, k * 120, 120, 120 }), lens));

    // Frame 62 is unity gain, and every frame from there up is the same dark lamp.
    for (int k = 63; k < 72; ++k)
        EXPECT_EQ (level[(size_t) k], level[62]) << k;

    // Below it, the more reduction (the lower the frame), the brighter.
    for (int k = 0; k < 62; ++k)
        EXPECT_GT (level[(size_t) k], level[(size_t) k + 1]) << k;

    EXPECT_GT (level[0], 8.0 * level[62]);
    EXPECT_GT (level[61], 1.5 * level[62]);   // even the least reduction shows
}

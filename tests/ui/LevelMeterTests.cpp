/*
 * Tests for the level meters: CA::LevelBgMeter maps gain to a decibel proportion, repaints only on
 * real changes and paints gradient bars per channel column; the image meters pick a frame from a
 * strip; LevelMeterPainting draws horizontal bars and picture-font text. RepaintCounter sits in
 * the component's image cache slot, where the framework sends every repaint request, so repaints
 * can be counted without a window. CountedMeter installs one on a meter with the main view's size,
 * margin and gap. paintInto calls paint straight into a transparent image, and isLit and
 * litRowsInColumn count the lit pixels to measure the bars.
 */
#include "ui/meters/LevelBgMeter.h"
#include "ui/meters/LevelMeterImage.h"
#include "ui/meters/LevelMeterPainting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Stands in for the image cache of a buffered component: the framework hands every repaint
// of the component to it, so it counts repaints without a window.
struct RepaintCounter : public juce::CachedComponentImage
{
    // Holds a reference to a counter owned by the caller, which must outlive this cache.
    explicit RepaintCounter (int& countToUse) : count (countToUse) {}

    void paint (juce::Graphics&) override {}
    // Both invalidate calls count one repaint and report success, so nothing is ever actually
    // drawn.
    bool invalidateAll() override                           { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override  { ++count; return true; }
    void releaseResources() override {}

    int& count;
};

// A visible meter with a repaint counter, at the main view's size and colours.
struct CountedMeter
{
    CountedMeter()
    {
        // The component takes ownership of the counter. Setting bounds and visibility can
        // themselves trigger repaints, which is why the count is reset at the end of the
        // constructor.
        meter.setCachedComponentImage (new RepaintCounter (repaints));
        // 19 × 130 with a margin of 2 leaves 15 columns and 126 rows inside. Two channels with a
        // gap of 1 each get (15 − 1) / 2 = 7 columns, at x = 2 and x = 10.
        meter.setBounds (0, 0, 19, 130);
        meter.setVisible (true);
        meter.margin = 2.0f;
        meter.gap = 1.0f;
        repaints = 0;
    }

    // Declared before meter, so it outlives the counter that refers to it, which the meter
    // destroys.
    int repaints = 0;
    // Covers −54 dB to 0 dB.
    CA::LevelBgMeter meter { -54.0f, 0.0f };
};

juce::Image paintInto (juce::Component& component)
{
    juce::Image canvas (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (canvas);
    // Calls paint directly, skipping the image cache and any children; the canvas starts
    // transparent.
    component.paint (g);
    return canvas;
}

bool isLit (const juce::Image& canvas, int x, int y)
{
    // Transparent and near-black pixels have almost no brightness, so only painted bar colour
    // counts as lit.
    return canvas.getPixelAt (x, y).getBrightness() > 0.05f;
}

int litRowsInColumn (const juce::Image& canvas, int x)
{
    int lit = 0;

    for (int y = 0; y < canvas.getHeight(); ++y)
        lit += isLit (canvas, x, y) ? 1 : 0;

    return lit;
}
}

TEST (LevelBgMeterTest, SetLevel_ShowsGainInDecibelsWithinTheRange)
{
    struct Case { float gain; float proportion; };
    // Proportion is (20·log10(gain) + 54) / 54, clamped to 0 to 1. For example, 0.5 is −6.02 dB,
    // which gives about 0.889; zero, negative and NaN gains all give 0.
    const Case cases[] = {
        { 1.0f,    1.0f },
        { 0.5f,    1.0f + 20.0f * std::log10 (0.5f) / 54.0f },     // about 89 %
        { 2.0f,    1.0f },                                         // above the range: full
        { 0.001f,  0.0f },                                         // below -54 dB
        { 0.0f,    0.0f },
        { -0.5f,   0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gain);
        CA::LevelBgMeter meter (-54.0f, 0.0f);
        meter.setNumChannels (1);
        // Any case that left the level unchanged would otherwise pass on the meter's starting
        // value.
        meter.setLevel (0, 0.25f);          // something other than the expected value first
        meter.setLevel (0, c.gain);
        EXPECT_NEAR (meter.getLevelProportion (0), c.proportion, 1.0e-5f);
    }

    EXPECT_NEAR (1.0f + 20.0f * std::log10 (0.5f) / 54.0f, 0.89f, 0.005f);
}

TEST (LevelBgMeterTest, SetLevel_RepaintsOnlyOnAChangeOfAChannelItHas)
{
    CountedMeter counted;
    auto& meter = counted.meter;
    meter.setNumChannels (1);
    // Clears the repaint caused by setNumChannels so that only setLevel calls are counted.
    counted.repaints = 0;

    meter.setLevel (0, 0.5f);
    meter.setLevel (0, 0.5f);
    EXPECT_EQ (counted.repaints, 1) << "the same level twice";

    // Channel 1 and channel −1 are outside a one-channel meter; they are ignored without a repaint
    // and without adding channels.
    meter.setLevel (1, 1.0f);
    meter.setLevel (-1, 1.0f);
    EXPECT_EQ (counted.repaints, 1) << "channels the meter does not have";
    EXPECT_EQ (meter.getNumChannels(), 1);

    meter.setLevel (0, 0.0f);
    EXPECT_EQ (counted.repaints, 2);
}

TEST (LevelBgMeterTest, SetNumChannels_KeepsLevelsAndRepaintsOnlyOnACountChange)
{
    CountedMeter counted;
    auto& meter = counted.meter;
    meter.setNumChannels (1);
    meter.setLevel (0, 1.0f);
    counted.repaints = 0;

    // Growing keeps channel 0's level and starts the new channel at 0; setting the same count
    // again must not repaint.
    meter.setNumChannels (2);
    EXPECT_EQ (counted.repaints, 1);
    EXPECT_FLOAT_EQ (meter.getLevelProportion (0), 1.0f);
    EXPECT_FLOAT_EQ (meter.getLevelProportion (1), 0.0f);

    meter.setNumChannels (2);
    EXPECT_EQ (counted.repaints, 1);

    meter.setNumChannels (1);
    EXPECT_EQ (meter.getNumChannels(), 1);
    EXPECT_FLOAT_EQ (meter.getLevelProportion (0), 1.0f);
}

TEST (LevelBgMeterTest, Paint_PlacesBarsInTheirChannelColumns)
{
    // Main view's sizes with square corners, so the edges are whole pixels.
    struct Case { int channels; int firstLit; int lastLit; int secondFirstLit; int secondLastLit; };
    // Column ranges follow from the CountedMeter layout: 7-wide bars at x = 2 and x = 10, or one
    // bar over x = 2 to 16. The value −1 switches the second range off.
    const Case cases[] = {
        { 2, 2, 8, 10, 16 },    // width 7 at x = 2 and x = 10
        { 1, 2, 16, -1, -1 },   // one bar over the whole width inside the margins
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.channels);
        CountedMeter counted;
        auto& meter = counted.meter;
        meter.setNumChannels (c.channels);

        for (int i = 0; i < c.channels; ++i)
            meter.setLevel (i, 1.0f);

        const auto canvas = paintInto (meter);

        for (int x = 0; x < 19; ++x)
        {
            const auto inBar = (x >= c.firstLit && x <= c.lastLit) || (x >= c.secondFirstLit && x <= c.secondLastLit);
            // Full gain lights every inner row: 130 − 2 × 2 = 126.
            EXPECT_EQ (litRowsInColumn (canvas, x), inBar ? 126 : 0) << "column " << x;
        }

        // Rows 1 and 128 lie in the margins, while rows 2 and 127 are the first and last inner
        // rows.
        EXPECT_FALSE (isLit (canvas, c.firstLit, 1));
        EXPECT_TRUE (isLit (canvas, c.firstLit, 2));
        EXPECT_TRUE (isLit (canvas, c.firstLit, 127));
        EXPECT_FALSE (isLit (canvas, c.firstLit, 128));

        // The gradient belongs to the component: red at the top, green at the bottom.
        EXPECT_GT (canvas.getPixelAt (c.firstLit, 2).getRed(), 200);
        EXPECT_GT (canvas.getPixelAt (c.firstLit, 127).getGreen(), 100);
        EXPECT_LT (canvas.getPixelAt (c.firstLit, 127).getRed(), 20);
    }
}

TEST (LevelBgMeterTest, Paint_HalfGainFillsAboutEightyNinePercent)
{
    CountedMeter counted;
    auto& meter = counted.meter;
    meter.setNumChannels (2);
    meter.setLevel (0, 0.5f);

    const auto canvas = paintInto (meter);
    // Half gain is about 0.889 of 126 rows, so about 112 lit rows, and they rise from the bottom,
    // as the row 127 check shows.
    const auto expected = 126.0f * (1.0f + 20.0f * std::log10 (0.5f) / 54.0f);

    EXPECT_NEAR ((float) litRowsInColumn (canvas, 5), expected, 1.0f);
    // Column 13 lies in channel 1, which was never given a level.
    EXPECT_EQ (litRowsInColumn (canvas, 13), 0) << "silent channel";
    EXPECT_TRUE (isLit (canvas, 5, 127));
}

TEST (LevelBgMeterTest, SilentMeter_PaintsOnlyTheBackground)
{
    CountedMeter counted;
    auto& meter = counted.meter;
    meter.backgroundColour = juce::Colours::darkblue;
    meter.setNumChannels (2);
    meter.setLevel (0, 0.0f);
    // Both a zero level and a NaN level draw no bar, leaving only the background.
    meter.setLevel (1, std::numeric_limits<float>::quiet_NaN());

    const auto canvas = paintInto (meter);

    // The outermost pixels may lose a trace of coverage to the path filler.
    for (int y = 1; y < 129; y += 3)
        for (int x = 1; x < 18; ++x)
            ASSERT_EQ (canvas.getPixelAt (x, y), juce::Colours::darkblue) << x << "," << y;
}

TEST (LevelMeterImageTest, LinearImage_ChoosesFramesLinearlyWithinTheStrip)
{
    struct Case { float value; int frame; };
    // The frame is value × scale, clamped to frameCount − 1: for example, 1.0 gives 62 and 0.5
    // gives 31, while 1.2 (74.4) and 1e6 clamp to 71, and negative values clamp to 0.
    const Case cases[] = { { 1.0f, 62 }, { 0.5f, 31 }, { 1.2f, 71 }, { -0.5f, 0 }, { 0.0f, 0 }, { 1.0e6f, 71 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        CA::LevelMeterLinearImage led;
        led.frameCount = 72;
        led.scale = 62.0;
        led.setLevel (c.value);
        EXPECT_EQ (led.getFrameIndex(), c.frame);
    }
}

TEST (LevelMeterImageTest, SetLevel_IgnoresChangesBelowItsThreshold)
{
    struct Case { float first, second, expectedLevel; };

    // The decibel meter keeps 0.5 as about -6.02 dB and moves only by more than 0.1 dB.
    CA::LevelMeterImage decibels;
    // 0.505 is −5.93 dB, only 0.087 from −6.02, so it is ignored; 0.52 is −5.68 dB, which moves
    // the level. Silence and NaN both show −100. Each first call moves the one reused meter back
    // to −6.02.
    for (const auto& c : { Case { 0.5f, 0.505f, 20.0f * std::log10 (0.5f) },
                           Case { 0.5f, 0.52f, 20.0f * std::log10 (0.52f) },
                           Case { 0.5f, 0.0f, -100.0f },
                           Case { 0.5f, std::numeric_limits<float>::quiet_NaN(), -100.0f } })
    {
        decibels.setLevel (c.first);
        decibels.setLevel (c.second);
        EXPECT_NEAR (decibels.level, c.expectedLevel, 1.0e-4f) << c.second;
    }

    CA::LevelMeterLinearImage linear;
    // The linear meter's threshold lies between 0.0005 and 0.002. Unlike the decibel meter, it
    // keeps its level on NaN.
    for (const auto& c : { Case { 0.5f, 0.5005f, 0.5f },
                           Case { 0.5f, 0.502f, 0.502f },
                           Case { 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f } })
    {
        linear.setLevel (c.first);
        linear.setLevel (c.second);
        EXPECT_FLOAT_EQ (linear.level, c.expectedLevel) << c.second;
    }
}

TEST (LevelMeterImageTest, FrameMap_ChoosesTheNearestKey)
{
    CA::LevelMeterImage meter;
    EXPECT_EQ (meter.getFrameIndex(), 0) << "empty map";

    // Gains map to the nearest dB key: 0.5 is −6.02, nearest to −6, giving frame 7; 0.05 is −26,
    // nearest to −20, giving 3; silence is −100, nearest to −60, giving 0.
    meter.frameMap = { { -60, 0 }, { -20, 3 }, { -6, 7 }, { 0, 9 } };

    struct Case { float gain; int frame; };
    for (const auto& c : { Case { 1.0f, 9 }, Case { 0.5f, 7 }, Case { 0.05f, 3 }, Case { 0.0f, 0 } })
    {
        meter.setLevel (c.gain);
        EXPECT_EQ (meter.getFrameIndex(), c.frame) << c.gain;
    }
}

TEST (LevelMeterImageTest, Paint_DrawsTheChosenFrameStretched)
{
    // Three frames of 4 x 2 pixels, each its own colour.
    const juce::Colour frameColours[] = { juce::Colours::red, juce::Colours::lime, juce::Colours::blue };
    juce::Image strip (juce::Image::ARGB, 4, 6, true);
    {
        juce::Graphics g (strip);
        for (int k = 0; k < 3; ++k)
        {
            g.setColour (frameColours[k]);
            g.fillRect (0, k * 2, 4, 2);
        }
    }

    CA::LevelMeterLinearImage led;
    led.strip = strip;
    led.frameHeight = 2;
    led.frameCount = 3;
    // Scale 2 selects frame 0 for 0, frame 1 for 0.6 (1.2) and frame 2 for 5, since 10 is clamped
    // to the last frame.
    led.scale = 2.0;
    led.setBounds (0, 0, 12, 12);

    for (auto [value, frame] : { std::pair { 0.0f, 0 }, { 0.6f, 1 }, { 5.0f, 2 } })
    {
        led.setLevel (value);
        const auto canvas = paintInto (led);
        // The chosen 4 × 2 frame is stretched over all 12 × 12 pixels, so the centre and two
        // opposite corners all show its colour.
        EXPECT_EQ (canvas.getPixelAt (6, 6), frameColours[frame]) << value;
        EXPECT_EQ (canvas.getPixelAt (1, 1), frameColours[frame]) << value;
        EXPECT_EQ (canvas.getPixelAt (10, 10), frameColours[frame]) << value;
    }
}

TEST (LevelMeterPaintingTest, HorizontalBars_OneRowPerChannelFromTheLeft)
{
    const auto gradient = CA::LevelMeterPainting::makeHorizontalGradient (juce::Colours::green, juce::Colours::yellow,
                                                                          juce::Colours::red, 40);
    juce::Image canvas (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (canvas);
        // Two channels over 20 rows give 10 rows each; levels 0.5 and 1.0 give bars 20 and 40
        // pixels long, with the gradient running from green on the left to red on the right.
        CA::LevelMeterPainting::paintHorizontalBars (g, 40, 20, { 0.5f, 1.0f }, juce::Colours::darkgrey, gradient, 2.0f, 0.0f);
    }

    // Rows of 10 pixels, 8 painted; bars 20 and 40 pixels long.
    EXPECT_TRUE (canvas.getPixelAt (5, 4).getGreen() > 100);
    EXPECT_EQ (canvas.getPixelAt (30, 4), juce::Colours::darkgrey);
    EXPECT_EQ (canvas.getPixelAt (5, 9).getAlpha(), 0) << "gap between rows";
    EXPECT_GT (canvas.getPixelAt (39, 14).getRed(), 200);
    EXPECT_EQ (canvas.getPixelAt (5, 19).getAlpha(), 0);
}

TEST (LevelMeterPaintingTest, PictureFontText_RightAlignedInTheSlotsThatFit)
{
    // Glyph strip for "0123": 2 x 2 pixels per glyph, glyph k painted in grey level 60 x (k + 1).
    const juce::String characterSet ("0123");
    juce::Image strip (juce::Image::ARGB, 2, 8, true);
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                strip.setPixelAt (x, k * 2 + y, juce::Colour::greyLevel ((float) (k + 1) * 0.2f));

    // Glyphs scale from 2 × 2 to 4 × 4 at full label height, and with spacing 1 each slot is 5
    // pixels wide, so four fit in 20. A blank uses a slot, a character outside the set uses none,
    // and overflow keeps the first four glyphs.
    struct Case { const char* text; juce::Justification justification; std::vector<int> glyphPerSlot; };   // -1: background
    const Case cases[] = {
        { "31",    juce::Justification::right, { -1, -1, 3, 1 } },
        { "31",    juce::Justification::left,  { 3, 1, -1, -1 } },
        { "2 x0",  juce::Justification::right, { -1, 2, -1, 0 } },     // blank takes a slot, x none
        { "012301", juce::Justification::right, { 0, 1, 2, 3 } },      // only what fits
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::Label label;
        label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
        label.setText (c.text, juce::dontSendNotification);
        label.setJustificationType (c.justification);
        label.setBounds (0, 0, 20, 4);       // glyphs 4 wide at full height, spacing 1: four slots

        juce::Image canvas (juce::Image::ARGB, 20, 4, true);
        {
            juce::Graphics g (canvas);
            CA::LevelMeterPainting::paintPictureFontText (g, label, strip, characterSet, 1);
        }

        for (int slot = 0; slot < 4; ++slot)
        {
            const auto glyph = c.glyphPerSlot[(size_t) slot];
            const auto expected = glyph < 0 ? juce::Colours::black : juce::Colour::greyLevel ((float) (glyph + 1) * 0.2f);
            // Column slot·5 + 2 lies inside the glyph, which covers slot·5 to slot·5 + 3, and
            // column slot·5 + 4 is the spacing after it.
            EXPECT_EQ (canvas.getPixelAt (slot * 5 + 2, 2), expected) << "slot " << slot;
            EXPECT_EQ (canvas.getPixelAt (slot * 5 + 4, 2), juce::Colours::black) << "spacing after slot " << slot;
        }
    }
}

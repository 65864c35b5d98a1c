/*
 * Free paint helpers that take levels as proportions 0..1 along with a gradient built for the
 * target's pixel size. The bar painters split the area into rounded whole-pixel rows or columns,
 * one per level. A gradient position is read as 1 - level, so a full level takes the colour at the
 * gradient's start.
 */
#include "ui/meters/LevelMeterPainting.h"

namespace CA::LevelMeterPainting
{
juce::ColourGradient makeVerticalGradient (juce::Colour top, juce::Colour middle, juce::Colour bottom, int height)
{
    // A gradient whose ends coincide cannot be rendered: keep them at least a pixel apart.
    juce::ColourGradient gradient (top, 0.0f, 0.0f, bottom, 0.0f, (float) juce::jmax (1, height - 1), false);
    // The middle colour sits at 8 % of the length. For example, a height of 101 puts it 8 px below
    // the top.
    gradient.addColour (0.08, middle);
    return gradient;
}

juce::ColourGradient makeHorizontalGradient (juce::Colour low, juce::Colour middle, juce::Colour high, int width)
{
    juce::ColourGradient gradient (low, 0.0f, 0.0f, high, (float) juce::jmax (1, width - 1), 0.0f, false);
    gradient.addColour (0.92, middle);
    return gradient;
}

void paintHorizontalBars (juce::Graphics& g, int width, int height, const std::vector<float>& levels,
                          juce::Colour background, const juce::ColourGradient& gradient, float gap, float cornerRadius)
{
    if (levels.empty())
        return;

    // Row height is rounded, so the rows may not fill the height exactly. For example, height 10
    // with three levels gives rows of 3 px at y 0, 3 and 6, which leaves 1 px unused.
    const auto rowHeight = juce::roundToInt ((float) height / (float) levels.size());
    const auto barHeight = (float) rowHeight - gap;

    for (size_t i = 0; i < levels.size(); ++i)
    {
        const auto y = (float) ((int) i * rowHeight);

        g.setColour (background);
        g.fillRoundedRectangle (0.0f, y, (float) width, barHeight, cornerRadius);

        g.setGradientFill (gradient);
        // The bar width is truncated to whole pixels. For example, width 200 at level 0.333 gives
        // 66 px. The gradient keeps its own coordinates, so a pixel's colour depends on its x and
        // not on the bar's length.
        g.fillRect (0.0f, y, (float) (int) ((float) width * levels[i]), barHeight);
    }
}

void paintVerticalBars (juce::Graphics& g, int width, int height, const std::vector<float>& levels, int barStyle,
                        juce::Colour background, const juce::ColourGradient& gradient, float gap, float cornerRadius)
{
    if (levels.empty())
        return;

    const auto columnWidth = juce::roundToInt ((float) width / (float) levels.size());

    for (size_t i = 0; i < levels.size(); ++i)
    {
        const auto x = (int) i * columnWidth;
        const auto level = levels[i];

        if (barStyle == 0)
        {
            // The lit part is truncated and drawn from the bottom, and the background covers the
            // rest. For example, height 100 at level 0.456 lights 45 px, starting at y 55.
            const auto lit = (int) ((float) height * level);
            g.setGradientFill (gradient);
            g.fillRect (x, height - lit, columnWidth, lit);
            g.setColour (background);
            g.fillRect (x, 0, columnWidth, height - lit);
        }
        else
        {
            g.setColour (gradient.getColourAtPosition (1.0 - level));
            // Only this style narrows the column by the gap; style 0 columns touch each other.
            g.fillRoundedRectangle ((float) x, 0.0f, (float) columnWidth - gap, (float) height, cornerRadius);
        }
    }
}

void paintLamp (juce::Graphics& g, int width, int height, float level, const juce::ColourGradient& gradient,
                float glowRadius, juce::GlowEffect& glow)
{
    // The lamp is inset by twice the glow radius on each side. For example, a radius of 3 leaves 6
    // px around the lamp for the glow.
    const auto inset = juce::roundToInt (2.0f * glowRadius);
    // Alpha is 0.4 at level 0 and falls to 0 at level 1, so the lamp fades as the level rises.
    const auto colour = gradient.getColourAtPosition (1.0 - level)
                            .withAlpha (juce::jlimit (0.0f, 1.0f, (1.0f - level) * 0.4f));

    glow.setGlowProperties (glowRadius, colour, {});

    const auto lampWidth = (float) juce::jmax (0, width - 2 * inset);
    const auto lampHeight = (float) juce::jmax (0, height - 2 * inset);
    g.setColour (colour);
    // A corner radius of half the width rounds the ends fully whenever the lamp is at least as
    // tall as it is wide.
    g.fillRoundedRectangle ((float) inset, (float) inset, lampWidth, lampHeight, lampWidth * 0.5f);
}

void paintPictureFontText (juce::Graphics& g, const juce::Label& label, const juce::Image& strip,
                           const juce::String& characterSet, int spacing)
{
    const auto width = label.getWidth();
    const auto height = label.getHeight();

    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (! strip.isValid() || characterSet.isEmpty())
        return;

    // The strip stacks one glyph per character. For example, a strip 200 px high with 10
    // characters gives glyphs 20 px high.
    const auto glyphHeight = juce::roundToInt ((float) strip.getHeight() / (float) characterSet.length());

    if (glyphHeight <= 0)
        return;

    // Glyphs are scaled to the label height and keep their proportions. For example, strip width
    // 12, glyph height 20 and label height 30 give glyphs 18 px wide.
    const auto glyphWidth = juce::roundToInt ((float) height * (float) strip.getWidth() / (float) glyphHeight);
    const auto slotWidth = glyphWidth + spacing;

    if (slotWidth <= 0)
        return;

    // Only characters that take a slot count for the alignment.
    const auto text = label.getText();
    int used = 0;

    for (auto c : text)
        if (c == ' ' || characterSet.containsChar (c))
            ++used;

    // Only whole slots count. For example, width 100 with 20 px slots gives 5 slots, and
    // right-aligned "12" starts at slot 3.
    const auto slots = width / slotWidth;
    const auto shown = juce::jmin (used, slots);
    auto slot = label.getJustificationType().testFlags (juce::Justification::left) ? 0 : slots - shown;
    const auto lastSlot = slot + shown;

    for (auto c : text)
    {
        // Characters beyond the available slots are dropped from the end. With 5 slots, "123456"
        // draws "12345".
        if (slot >= lastSlot)
            break;

        if (c == ' ')
        {
            ++slot;
            continue;
        }

        const auto index = characterSet.indexOfChar (c);

        // A character missing from the set takes no slot, matching how the count above was made.
        if (index < 0)
            continue;

        g.drawImage (strip, slot * slotWidth, 0, glyphWidth, height,
                     0, index * glyphHeight, strip.getWidth(), glyphHeight);
        ++slot;
    }
}
}

/*
 * Keeps one proportion 0..1 per channel and paints a bar for each. setNumChannels sizes the level
 * vector, setLevel turns linear gain into decibels and then into a proportion through the
 * NormalisableRange, and paint reads only the vector. Both setters repaint only on a real change.
 * The gradient depends on the component height, so it is built again on every resize.
 */
#include "ui/meters/LevelBgMeter.h"
#include "ui/meters/LevelMeterPainting.h"

#include <cmath>

namespace CA
{
LevelBgMeter::LevelBgMeter (float minDb, float maxDb)
    : range (minDb, maxDb),
      minimumDb (minDb),
      maximumDb (maxDb)
{
    setOpaque (true);
    // The height is still 0 here, so this gradient spans a single pixel until resized builds it
    // for the real height.
    gradient = LevelMeterPainting::makeVerticalGradient (topColour, middleColour, bottomColour, getHeight());
}

void LevelBgMeter::setNumChannels (int numChannels)
{
    // A negative count means no channels. Resizing keeps the levels of the channels that remain,
    // and new channels start at 0.
    const auto count = (size_t) juce::jmax (0, numChannels);

    if (count == levels.size())
        return;

    levels.resize (count, 0.0f);
    repaint();
}

void LevelBgMeter::setLevel (int channel, float gain)
{
    // NaN is not above 0 and so reads as silence too.
    auto db = gain > 0.0f ? juce::jmax (20.0f * std::log10 (gain), -100.0f) : -100.0f;
    // The upper bound is at least minimumDb, so a range given upside down clamps to its minimum.
    // For example, gain 0.5 gives about -6.02 dB, which a -60..0 range maps to about 0.9.
    db = juce::jlimit (minimumDb, juce::jmax (maximumDb, minimumDb), db);

    const auto proportion = range.convertTo0to1 (db);

    // The channel is checked only after the conversion. A channel the meter does not have is
    // ignored without a repaint.
    if (channel < 0 || channel >= getNumChannels())
        return;

    auto& level = levels[(size_t) channel];

    if (std::abs (level - proportion) > 0.000001f)
    {
        level = proportion;
        repaint();
    }
}

float LevelBgMeter::getLevelProportion (int channel) const noexcept
{
    return channel >= 0 && channel < getNumChannels() ? levels[(size_t) channel] : 0.0f;
}

void LevelBgMeter::resized()
{
    gradient = LevelMeterPainting::makeVerticalGradient (topColour, middleColour, bottomColour, getHeight());
}

void LevelBgMeter::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, backgroundCornerRadius);

    const auto n = getNumChannels();

    if (n == 0)
        return;

    // The margin is kept free at the top and the bottom. With height 100, margin 1 and level 0.5,
    // barAreaHeight is 98, barHeight is 49 and the bar starts at y = 50.
    const auto barAreaHeight = height - 2.0f * margin;
    const auto channelWidth = width / (float) n;

    for (int i = 0; i < n; ++i)
    {
        const auto level = levels[(size_t) i];

        if (barStyle == 0)
        {
            const auto barHeight = level * barAreaHeight;

            if (barHeight <= 0.0f)
                continue;

            const auto y = barAreaHeight - barHeight + margin;
            juce::Rectangle<float> bar;

            // One channel has a margin on both sides. With several channels, the first bar is
            // inset by the margin and the others by half a gap. For example, width 40 with two
            // channels gives bars at x 1 and 20.5, each 18.5 wide.
            if (n == 1)
                bar = { margin, y, channelWidth - 2.0f * margin, barHeight };
            else
                bar = { (float) i * channelWidth + (i == 0 ? margin : gap * 0.5f), y,
                        channelWidth - margin - gap * 0.5f, barHeight };

            g.setGradientFill (gradient);
            g.fillRoundedRectangle (bar, barCornerRadius);
        }
        else
        {
            const auto bar = n == 1 ? juce::Rectangle<float> { 0.0f, 0.0f, channelWidth, barAreaHeight }
                                    : juce::Rectangle<float> { (float) i * channelWidth, 0.0f, channelWidth - margin, barAreaHeight };

            // Gradient position 0 is the top colour, so a full level shows the top colour and
            // silence shows the bottom colour. In this style the level does not shorten the bar.
            g.setColour (gradient.getColourAtPosition (1.0 - level));
            g.fillRoundedRectangle (bar, barCornerRadius);
        }
    }
}
}

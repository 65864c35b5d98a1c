/*
 * Turns a level into one frame of a picture strip and copies that frame's rows onto the whole
 * component. The base class keeps the level in decibels and picks the frameMap entry nearest to
 * it. The linear subclass keeps the raw value and scales it. Both repaint only when the level
 * moves past a small threshold.
 */
#include "ui/meters/LevelMeterImage.h"

#include <cmath>
#include <limits>

namespace CA
{
void LevelMeterImage::setLevel (float gain)
{
    // NaN is not above 0 and so reads as silence.
    const auto db = gain > 0.0f ? juce::jmax (20.0f * std::log10 (gain), -100.0f) : -100.0f;

    if (std::abs (db - level) > 0.1f)
    {
        level = db;
        repaint();
    }
}

int LevelMeterImage::getFrameIndex()
{
    auto frame = 0;
    // An empty frameMap gives frame 0. On a tie, the entry visited first wins, in the map's
    // unordered iteration order. For example, with {-12: 3, 0: 5} and a level of -5 dB, the
    // distances are 7 and 5, so the result is frame 5.
    auto nearest = std::numeric_limits<float>::infinity();

    for (const auto& [db, index] : frameMap)
    {
        const auto distance = std::abs ((float) db - level);

        if (distance < nearest)
        {
            nearest = distance;
            frame = index;
        }
    }

    return frame;
}

void LevelMeterImage::paint (juce::Graphics& g)
{
    if (! strip.isValid())
        return;

    const auto frame = getFrameIndex();
    g.drawImage (strip, 0, 0, getWidth(), getHeight(),
                 0, frame * frameHeight, strip.getWidth(), frameHeight);
}

void LevelMeterLinearImage::setLevel (float value)
{
    if (std::abs (value - level) > 0.001f)
    {
        level = value;
        repaint();
    }
}

int LevelMeterLinearImage::getFrameIndex()
{
    const auto position = (double) level * scale;

    // Also catches NaN, which would make the truncation undefined.
    if (! (position >= 0.0))
        return 0;

    // The value is truncated and then capped at the last frame. For example, scale 10 and level
    // 0.47 give frame 4, and level 2.0 with 8 frames gives frame 7.
    return (int) juce::jmin ((double) (frameCount - 1), position);
}
}

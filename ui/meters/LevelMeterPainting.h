#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Paint routines of the meter family that the product's own meters do not use: horizontal
// bars, whole-pixel vertical bars, a glowing lamp and text drawn from a picture font.
namespace CA::LevelMeterPainting
{
// Top colour at the top, bottom colour at the bottom, middle colour 8 % from the top.
juce::ColourGradient makeVerticalGradient (juce::Colour top, juce::Colour middle, juce::Colour bottom, int height);

// Low colour at the left, high colour at the right, middle colour at 92 %.
juce::ColourGradient makeHorizontalGradient (juce::Colour low, juce::Colour middle, juce::Colour high, int width);

// One row per channel, a bar from the left edge over a rounded background per row.
void paintHorizontalBars (juce::Graphics& g, int width, int height, const std::vector<float>& levels,
                          juce::Colour background, const juce::ColourGradient& gradient, float gap, float cornerRadius);

// One column per channel in whole pixels. Style 0 lights the column from the bottom; style 1
// fills it in the gradient's colour at the level.
void paintVerticalBars (juce::Graphics& g, int width, int height, const std::vector<float>& levels, int barStyle,
                        juce::Colour background, const juce::ColourGradient& gradient, float gap, float cornerRadius);

// A round lamp for one level; the glow takes the lamp's colour with an alpha that fades as the
// level rises.
void paintLamp (juce::Graphics& g, int width, int height, float level, const juce::ColourGradient& gradient,
                float glowRadius, juce::GlowEffect& glow);

// The label's text drawn with glyphs from a vertical strip holding one glyph per character of
// characterSet. Right-aligned unless the label is justified left.
void paintPictureFontText (juce::Graphics& g, const juce::Label& label, const juce::Image& strip,
                           const juce::String& characterSet, int spacing);
}

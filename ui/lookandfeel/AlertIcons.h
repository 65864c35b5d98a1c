#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace CA::AlertIcons
{
// Icon types as the alert and message boxes number them (the framework's MessageBoxIconType).
enum IconType
{
    noIcon = 0,
    question = 1,
    warning = 2,
    information = 3
};

// 512 x 512 SVG documents: a grey (#555) shape with white marks.
extern const char* const questionSvg;
extern const char* const warningSvg;
extern const char* const informationSvg;

// The SVG text of an icon type, or nullptr for a type that has no icon.
const char* svgForIconType (int iconType);

// Parses an SVG text into a drawable; nullptr for no text or a text that does not parse.
std::unique_ptr<juce::Drawable> createDrawable (const char* svgText);
}

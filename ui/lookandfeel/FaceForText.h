#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CA::FaceForText
{
// The font that draws `text` without missing-glyph boxes: `font` itself where its face has every
// character of the text, else a system face that has them (the one that has the most of them when
// none has all), chosen through fontconfig and sized so that its letters stand as tall as those
// of `font`. The choice is remembered per face and text, so that painting a name again asks
// neither FreeType nor fontconfig.
juce::Font fontFor (const juce::String& text, const juce::Font& font);

// Draws all of an editor's text in fontFor (its text, the default face at the editor's first height):
// for the boxes where a name is typed or shown. Call it after each change of the text.
void applyToEditor (juce::TextEditor& editor);

// Whether `face` draws `character` as a glyph of its own rather than as its missing-glyph shape.
// White space and control characters count as drawn: they have no shape to miss.
bool hasGlyph (juce::Typeface& face, juce::juce_wchar character);
}

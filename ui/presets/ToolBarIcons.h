#pragma once

#include <juce_graphics/juce_graphics.h>

// Outline paths of the preset bar's icons, drawn on a 24 x 24 grid; the buttons scale them.
namespace CA::ToolBarIcons
{
    juce::Path menu();          // three bars
    juce::Path minus();
    juce::Path plus();
    juce::Path undo();          // arrow circling anticlockwise
    juce::Path redo();          // arrow circling clockwise
    juce::Path letter (const juce::String& letter);   // "A", "B"
    juce::Path copyArrow();     // double-headed arrow
    juce::Path save();          // floppy disk
    juce::Path saveAs();        // floppy disk with a pencil
    juce::Path bin();           // waste bin
    juce::Path power();         // circle open at the top with a bar
}

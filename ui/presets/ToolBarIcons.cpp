/*
 * Builds the preset bar's icon paths on a 24 by 24 grid. Line work goes through stroked, which
 * turns it into a filled outline, so the button can fill every shape alike. onGrid then adds empty
 * sub-paths at the grid's two corners. circlingArrow serves both undo and redo, and floppy serves
 * both save and saveAs.
 */
#include "ui/presets/ToolBarIcons.h"

namespace CA::ToolBarIcons
{
namespace
{
    // Default line width in grid units for stroked outlines.
    constexpr float stroke = 2.2f;

    juce::Path stroked (const juce::Path& outline, float thickness = stroke)
    {
        juce::Path result;
        // Curved joints and rounded ends, so the arcs and corners have no sharp points at small
        // sizes.
        juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (result, outline);
        return result;
    }

    // Pins the grid's corners so every icon keeps the same scale and centre in its button.
    juce::Path onGrid (juce::Path path)
    {
        path.startNewSubPath (0.0f, 0.0f);
        path.startNewSubPath (24.0f, 24.0f);
        return path;
    }

    juce::Path circlingArrow (bool clockwise)
    {
        juce::Path arc;
        // Angles are radians clockwise from twelve o'clock. The arc sweeps 4.4 radians and leaves
        // a gap of about 1.9 at the bottom; swapping the signs mirrors it left to right.
        const auto start = clockwise ? -2.4f : 2.4f;
        const auto end = clockwise ? 2.0f : -2.0f;
        arc.addCentredArc (12.0f, 12.0f, 7.0f, 7.0f, 0.0f, start, end, true);
        auto path = stroked (arc);

        // Arrow head at the start of the arc, pointing along it.
        const auto tip = arc.getPointAlongPath (0.0f);
        // Flips the triangle horizontally to match the mirrored arc.
        const auto direction = clockwise ? -1.0f : 1.0f;
        path.addTriangle (tip.x - 4.0f * direction, tip.y - 1.0f, tip.x + 2.0f * direction, tip.y - 4.5f,
                          tip.x + 1.0f * direction, tip.y + 2.5f);
        return onGrid (path);
    }

    juce::Path floppy()
    {
        juce::Path outline;
        outline.startNewSubPath (4.0f, 4.0f);
        outline.lineTo (17.0f, 4.0f);
        outline.lineTo (20.0f, 7.0f);
        outline.lineTo (20.0f, 20.0f);
        outline.lineTo (4.0f, 20.0f);
        outline.closeSubPath();
        // floppy leaves out onGrid so that saveAs can scale it without also scaling the corner
        // points; its callers add them afterwards.
        auto path = stroked (outline, 1.8f);
        path.addRectangle (8.0f, 4.0f, 7.0f, 4.5f);
        path.addRectangle (7.0f, 13.0f, 10.0f, 1.6f);
        path.addRectangle (7.0f, 16.0f, 10.0f, 1.6f);
        return path;
    }
}

juce::Path menu()
{
    juce::Path path;
    // Three bars, 16 wide from x 4 to 20, at y 6, 11 and 16.
    for (auto y : { 6.0f, 11.0f, 16.0f })
        path.addRoundedRectangle (4.0f, y, 16.0f, 2.4f, 1.0f);
    return onGrid (path);
}

juce::Path minus()
{
    juce::Path path;
    // The bar spans 10.8 to 13.2 in y and 5 to 19 in x, so it is centred on 12.
    path.addRoundedRectangle (5.0f, 10.8f, 14.0f, 2.4f, 1.0f);
    return onGrid (path);
}

juce::Path plus()
{
    // Adds the upright bar to the minus. Calling onGrid again only adds two more empty sub-paths
    // at the same corners.
    auto path = minus();
    path.addRoundedRectangle (10.8f, 5.0f, 2.4f, 14.0f, 1.0f);
    return onGrid (path);
}

juce::Path undo()   { return circlingArrow (false); }
juce::Path redo()   { return circlingArrow (true); }

juce::Path letter (const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (20.0f, juce::Font::bold), text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    // Fits the text into x 3 to 21 and y 1 to 23 and keeps its proportions, so "A" and "B" come
    // out the same height.
    path.applyTransform (path.getTransformToScaleToFit (3.0f, 1.0f, 18.0f, 22.0f, true));
    return onGrid (path);
}

juce::Path copyArrow()
{
    juce::Path path;
    path.addRectangle (7.0f, 11.0f, 10.0f, 2.0f);
    // A shaft from x 7 to 17 with heads pointing out to x 3 and x 21.
    path.addTriangle (3.0f, 12.0f, 8.0f, 7.5f, 8.0f, 16.5f);
    path.addTriangle (21.0f, 12.0f, 16.0f, 7.5f, 16.0f, 16.5f);
    return onGrid (path);
}

juce::Path save()   { return onGrid (floppy()); }

juce::Path saveAs()
{
    // A smaller disk in the upper left with a broad pencil across the lower right: it reads as
    // another button than Save at the bar's smallest size.
    auto path = floppy();
    // Scales about (3, 3): the disk's edges at 4 and 20 move to about 3.7 and 15.2.
    path.applyTransform (juce::AffineTransform::scale (0.72f, 0.72f, 3.0f, 3.0f));

    juce::Path pencil;
    pencil.addRectangle (0.0f, -2.2f, 11.0f, 4.4f);
    pencil.addTriangle (11.0f, -2.2f, 11.0f, 2.2f, 15.0f, 0.0f);
    // The pencil is built along the x axis with its tip at (15, 0). Turned by -0.8 radians and
    // moved to (9, 22), it runs from the lower left up to about (19.5, 11.2).
    pencil.applyTransform (juce::AffineTransform::rotation (-0.8f).translated (9.0f, 22.0f));
    path.addPath (pencil);
    return onGrid (path);
}

juce::Path bin()
{
    juce::Path body;
    // The body is an open line from the lid down and back up, narrowing from 6 to 18 at the top to
    // 7.5 to 16.5 at the bottom.
    body.startNewSubPath (6.0f, 7.0f);
    body.lineTo (7.5f, 21.0f);
    body.lineTo (16.5f, 21.0f);
    body.lineTo (18.0f, 7.0f);
    auto path = stroked (body, 1.8f);
    path.addRoundedRectangle (4.0f, 4.5f, 16.0f, 2.0f, 0.8f);
    path.addRectangle (10.0f, 2.5f, 4.0f, 2.0f);
    for (auto x : { 9.7f, 11.4f, 13.1f })
        path.addRectangle (x, 9.0f, 1.2f, 10.0f);
    return onGrid (path);
}

juce::Path power()
{
    juce::Path arc;
    // Starts 0.6 radians right of the top and ends 0.6 left of it, leaving a 1.2 radian gap where
    // the upright bar (x 10.9 to 13.1) stands.
    arc.addCentredArc (12.0f, 13.0f, 7.5f, 7.5f, 0.0f, 0.6f, juce::MathConstants<float>::twoPi - 0.6f, true);
    auto path = stroked (arc);
    path.addRoundedRectangle (10.9f, 3.0f, 2.2f, 9.0f, 1.0f);
    return onGrid (path);
}
}

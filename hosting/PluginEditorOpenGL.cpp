/*
 * Draws the editor through an OpenGL context that paints its components only on request, and after
 * each resize repaints on a timer until a countdown runs out.
 */
#include "hosting/PluginEditorOpenGL.h"

namespace CA
{
PluginEditorOpenGL::PluginEditorOpenGL (PluginProcessor& p)
    : PluginEditor (p)
{
    openGLContext.setComponentPaintingEnabled (true);
    openGLContext.setContinuousRepainting (false);
    openGLContext.attachTo (*this);
}

PluginEditorOpenGL::~PluginEditorOpenGL()
{
    openGLContext.detach();
    stopTimer();
}

void PluginEditorOpenGL::resized()
{
    startTimer (repaintIntervalMs);
    repaintCountdown = repaintsAfterResize;
    PluginEditor::resized();
}

void PluginEditorOpenGL::restoreSize (int defaultWidth, int defaultHeight)
{
    PluginEditor::restoreSize (defaultWidth, defaultHeight);
}

void PluginEditorOpenGL::timerCallback()
{
    repaint();

    // A countdown of 4 gives five repaints: four ticks count down and the fifth stops the timer.
    if (repaintCountdown < 1)
        stopTimer();
    else
        --repaintCountdown;
}
}

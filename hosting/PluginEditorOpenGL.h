#pragma once

#include "ui/editor/PluginEditor.h"

#include <juce_opengl/juce_opengl.h>

namespace CA
{
// The product editor drawn through an OpenGL context. After a resize it repaints itself a few
// more times, 200 ms apart, so a host that resizes in steps never leaves a stale frame.
class PluginEditorOpenGL : public PluginEditor,
                           private juce::Timer
{
public:
    static constexpr int repaintIntervalMs = 200;
    static constexpr int repaintsAfterResize = 4;

    explicit PluginEditorOpenGL (PluginProcessor& processor);
    ~PluginEditorOpenGL() override;

    void resized() override;
    void restoreSize (int defaultWidth, int defaultHeight) override;

    juce::OpenGLContext& getOpenGLContext() noexcept    { return openGLContext; }
    int getRepaintCountdown() const noexcept            { return repaintCountdown; }
    bool isRepainting() const noexcept                  { return isTimerRunning(); }

    void timerCallback() override;

private:
    juce::OpenGLContext openGLContext;
    int repaintCountdown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditorOpenGL)
};
}

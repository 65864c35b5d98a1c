#pragma once

#include "tools/acfhost/AcfEffectInstance.h"

#include <memory>

namespace AcfHost
{
// An effect instance's GUI object as the host drives it: made by the registered creation
// procedure, initialised with the instance's host object, and attached to a real X11 window
// that the host opens on the display named by DISPLAY.
class AcfEditorView
{
public:
    AcfEditorView (const EffectDescription& effect, AcfEffectInstance& instance);
    ~AcfEditorView();

    AAX_Result initialiseResult() const noexcept    { return initResult; }
    IEffectGui* gui() const noexcept                { return effectGui; }

    // Opens the host window; false without a display.
    bool openWindow (int width, int height);
    AAX_Result attach();
    AAX_Result detach();
    ViewSize viewSize() const;
    // Windows the plug-in placed inside the host window. Waits a little (the plug-in talks to
    // the X server on its own connection) until some are there, or none, as asked.
    int childWindowCount (bool waitUntilPresent) const;
    // What the plug-in asked of the host window.
    const std::vector<ViewSize>& requestedSizes() const;
    // The host window's size on the X server.
    bool windowSize (int& width, int& height) const;

    void release();

    // X errors seen in this process since the first host window opened.
    static int xErrorCount();

private:
    AcfEffectInstance& instance;
    IEffectGui* effectGui = nullptr;
    AAX_Result initResult = -20004;

    void* display = nullptr;
    unsigned long window = 0;
    std::unique_ptr<FakeViewContainer> container;
};
} // namespace AcfHost

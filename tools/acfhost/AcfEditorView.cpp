/*
 * Drives one plug-in GUI object for a test host. The constructor looks up the GUI creation
 * procedure, asks the new object for its GUI interface and initialises it with the effect
 * instance's host object. openWindow creates and maps a plain X11 window and wraps its id in a
 * view container. attach hands that container to the GUI, and detach hands it null.
 * childWindowCount and windowSize then read back what the X server holds. The destructor calls
 * release first, then destroys the window and closes the display.
 */
#include "tools/acfhost/AcfEditorView.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace AcfHost
{
namespace
{
    // The key of the GUI creation procedure in the effect's procedure table, and the window type
    // the view container receives along with the X window id.
    constexpr uint32_t guiKind = 1;
    constexpr int32_t nativeWindowType = 3;

    // Atomic because Xlib may call the error handler on any thread that shares the library after
    // XInitThreads.
    std::atomic<int> xErrors { 0 };

    // As every host does: X errors of the host's or a plug-in's requests are counted, not fatal
    // (Xlib's own handler would end the process), and Xlib is told that threads share it.
    // On a desktop the window manager has named the properties it keeps on top-level windows
    // long before a host starts; a bare X server knows none of them, so the host names them
    // itself, on a connection it keeps for its life, before any GUI of a plug-in exists.
    void prepareX11Once()
    {
        // A function-local static is initialised exactly once, even when several threads race to
        // get here, so the X setup runs once per process.
        static const bool prepared = []
        {
            XInitThreads();
            XSetErrorHandler ([] (Display*, XErrorEvent*) -> int { ++xErrors; return 0; });

            if (auto* d = XOpenDisplay (nullptr))
            {
                for (const char* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_STATE" })
                    XInternAtom (d, name, False);

                // XSync waits for the server to answer every intern request before any window is
                // made.
                XSync (d, False);
            }

            return true;
        }();
        (void) prepared;
    }
}

int AcfEditorView::xErrorCount()          { return xErrors.load(); }

AcfEditorView::AcfEditorView (const EffectDescription& effect, AcfEffectInstance& owner) : instance (owner)
{
    // Headless runs without DISPLAY skip X entirely here. openWindow still prepares X when it is
    // called.
    if (std::getenv ("DISPLAY") != nullptr)
        prepareX11Once();

    auto procedure = effect.creationProcs.find (guiKind);

    // With no usable procedure, effectGui stays null and initResult keeps its default. attach,
    // detach and viewSize then do nothing useful.
    if (procedure == effect.creationProcs.end() || procedure->second == nullptr)
        return;

    auto* object = reinterpret_cast<CreationProc> (procedure->second)();
    void* guiInterface = nullptr;

    if (object == nullptr || object->QueryInterface (Ids::effectGui, &guiInterface) != 0)
        return;

    effectGui = static_cast<IEffectGui*> (guiInterface);
    initResult = effectGui->Initialize (instance.instanceHost().unknown());
}

AcfEditorView::~AcfEditorView()
{
    // The GUI drops its host objects while the window and container still exist.
    release();

    if (display != nullptr)
    {
        auto* d = static_cast<Display*> (display);
        XDestroyWindow (d, (Window) window);
        XCloseDisplay (d);
    }
}

void AcfEditorView::release()
{
    if (effectGui != nullptr)
    {
        effectGui->ReleaseHostObjects();
        effectGui->Release();
        effectGui = nullptr;
    }
}

bool AcfEditorView::openWindow (int width, int height)
{
    prepareX11Once();
    auto* d = XOpenDisplay (nullptr);

    if (d == nullptr)
        return false;

    const auto screen = DefaultScreen (d);
    const auto w = XCreateSimpleWindow (d, RootWindow (d, screen), 0, 0, (unsigned) width, (unsigned) height, 0,
                                        BlackPixel (d, screen), BlackPixel (d, screen));
    XMapWindow (d, w);
    // Syncing makes the window exist on the server before its id reaches the plug-in, which uses
    // its own connection.
    XSync (d, False);

    display = d;
    window = (unsigned long) w;
    container = std::make_unique<FakeViewContainer> (nativeWindowType, reinterpret_cast<void*> (window));
    return true;
}

AAX_Result AcfEditorView::attach()
{
    if (effectGui == nullptr || container == nullptr)
        return -20004;

    return effectGui->AttachViewContainer (container.get());
}

AAX_Result AcfEditorView::detach()
{
    if (effectGui == nullptr)
        return -20004;

    return effectGui->AttachViewContainer (nullptr);
}

ViewSize AcfEditorView::viewSize() const
{
    ViewSize size { 0.0f, 0.0f };

    if (effectGui != nullptr)
        effectGui->QueryViewSize (&size);

    return size;
}

int AcfEditorView::childWindowCount (bool waitUntilPresent) const
{
    if (display == nullptr)
        return 0;

    auto* d = static_cast<Display*> (display);

    unsigned int count = 0;

    // Up to 200 tries, 10 ms apart, which is about two seconds. The loop returns as soon as "any
    // children" matches what was asked, and otherwise returns the last count seen.
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        Window root = 0, parent = 0, *children = nullptr;
        count = 0;

        XSync (d, False);

        // XQueryTree returns nonzero on success, and the children list it allocates must be freed
        // with XFree.
        if (XQueryTree (d, (Window) window, &root, &parent, &children, &count) != 0 && children != nullptr)
            XFree (children);

        if ((count > 0) == waitUntilPresent)
            return (int) count;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return (int) count;
}

const std::vector<ViewSize>& AcfEditorView::requestedSizes() const
{
    // A static empty vector keeps the returned reference valid when no window was opened.
    static const std::vector<ViewSize> none;
    return container != nullptr ? container->requestedSizes : none;
}

bool AcfEditorView::windowSize (int& width, int& height) const
{
    if (display == nullptr)
        return false;

    XWindowAttributes attributes {};

    if (XGetWindowAttributes (static_cast<Display*> (display), (Window) window, &attributes) == 0)
        return false;

    width = attributes.width;
    height = attributes.height;
    return true;
}
} // namespace AcfHost

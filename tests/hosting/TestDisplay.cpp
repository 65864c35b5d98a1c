#include "TestDisplay.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <initializer_list>

namespace HostingTest
{
namespace
{
    // Left open for the life of the program: an X server with no clients left resets and
    // forgets every atom.
    Display* atomKeeper = nullptr;
}

void registerWindowManagerAtoms()
{
    if (atomKeeper != nullptr)
        return;

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    for (const auto* name : { "WM_STATE", "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_CHANGE_STATE",
                              "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_PING", "_NET_WM_WINDOW_TYPE",
                              "_NET_WM_WINDOW_TYPE_NORMAL", "_MOTIF_WM_HINTS" })
        XInternAtom (display, name, False);

    XSync (display, False);
    atomKeeper = display;
}

}

namespace
{
    // Runs before main, so before JUCE opens the display and reads the atoms.
    const bool atomsRegistered = (HostingTest::registerWindowManagerAtoms(), true);
}

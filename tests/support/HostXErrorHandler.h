#pragma once

#include <dlfcn.h>

// A host installs an X error handler before it opens plug-in windows, and keeps it: the bare
// display of the test run has no window manager, so the framework's queries of window-manager
// properties fail there, and two copies of JUCE (host and plug-in) sharing one connection can
// leave Xlib's default handler, which ends the process on the first harmless error. Tests that
// open windows install a handler that ignores such errors, as a host does.
inline void installHostXErrorHandler()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    // The framework loads the library by the same name, so both share it; it stays loaded.
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}

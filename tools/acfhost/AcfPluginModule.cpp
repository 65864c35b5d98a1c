/*
 * Opens a plug-in's shared library and resolves its seven ACF entry points by name, storing each
 * as a typed function pointer. If the library fails to open or any symbol is missing, the
 * constructor records a message in loadError and leaves the module unloaded. unload() and the
 * destructor close the handle and null every pointer together, so isLoaded() and the pointers
 * always agree.
 */
#include "tools/acfhost/AcfPluginModule.h"

#include <dlfcn.h>

namespace AcfHost
{
const char* const AcfPluginModule::entryPointNames[7] = { "ACFGetSDKVersion", "ACFStartup", "ACFShutdown", "ACFCanUnloadNow",
                                                          "ACFGetClassFactory", "ACFRegisterComponent", "ACFRegisterPlugin" };

AcfPluginModule::AcfPluginModule (const std::string& path)
{
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather than
    // at first call; RTLD_LOCAL keeps the module's symbols out of the global namespace.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const char* message = dlerror();
        loadError = message != nullptr ? message : "dlopen failed";
        return;
    }

    // Symbols go into a local array first, so the member pointers are set only once all seven
    // resolve; a missing one leaves every member null.
    void* entries[7] = {};

    for (int i = 0; i < 7; ++i)
    {
        entries[i] = dlsym (handle, entryPointNames[i]);

        if (entries[i] == nullptr)
        {
            loadError = std::string ("missing entry point ") + entryPointNames[i];
            unload();
            return;
        }
    }

    // Indices follow the order of entryPointNames.
    getSdkVersion     = reinterpret_cast<GetSdkVersionFn> (entries[0]);
    startup           = reinterpret_cast<StartupFn> (entries[1]);
    shutdown          = reinterpret_cast<ShutdownFn> (entries[2]);
    canUnloadNow      = reinterpret_cast<CanUnloadNowFn> (entries[3]);
    getClassFactory   = reinterpret_cast<GetClassFactoryFn> (entries[4]);
    registerComponent = reinterpret_cast<RegisterComponentFn> (entries[5]);
    registerPlugin    = reinterpret_cast<RegisterPluginFn> (entries[6]);
}

AcfPluginModule::~AcfPluginModule()
{
    unload();
}

void AcfPluginModule::unload()
{
    if (handle != nullptr)
        dlclose (handle);

    // Reset even when no handle was open, so a second call, such as the destructor's after an
    // explicit unload(), does nothing more.
    handle = nullptr;
    getSdkVersion = nullptr;
    startup = nullptr;
    shutdown = nullptr;
    canUnloadNow = nullptr;
    getClassFactory = nullptr;
    registerComponent = nullptr;
    registerPlugin = nullptr;
}
} // namespace AcfHost

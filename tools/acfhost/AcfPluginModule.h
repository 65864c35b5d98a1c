#pragma once

#include "tools/acfhost/HostInterfaces.h"

#include <string>

namespace AcfHost
{
// A plug-in module opened as an AAX host opens it: loaded with dlopen, its seven ACF entry
// points resolved by name, unloaded with dlclose.
class AcfPluginModule
{
public:
    explicit AcfPluginModule (const std::string& path);
    ~AcfPluginModule();

    bool isLoaded() const noexcept                  { return handle != nullptr; }
    const std::string& error() const noexcept       { return loadError; }
    void unload();

    GetSdkVersionFn getSdkVersion = nullptr;
    StartupFn startup = nullptr;
    ShutdownFn shutdown = nullptr;
    CanUnloadNowFn canUnloadNow = nullptr;
    GetClassFactoryFn getClassFactory = nullptr;
    RegisterComponentFn registerComponent = nullptr;
    RegisterPluginFn registerPlugin = nullptr;

    // The names a module must export, in the order above.
    static const char* const entryPointNames[7];

private:
    void* handle = nullptr;
    std::string loadError;

    AcfPluginModule (const AcfPluginModule&) = delete;
    AcfPluginModule& operator= (const AcfPluginModule&) = delete;
};
} // namespace AcfHost

#include "platform/ModulePin.h"

#include <dlfcn.h>

namespace CA
{
ModulePin::ModulePin (const juce::File& sharedObject)
{
    // The same flags as the framework's own loading, so the object is bound as it would be.
    if (sharedObject.existsAsFile())
        handle = dlopen (sharedObject.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
}

ModulePin::~ModulePin()
{
    if (handle != nullptr)
        dlclose (handle);
}
}

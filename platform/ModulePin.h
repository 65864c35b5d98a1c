#pragma once

#include <juce_core/juce_core.h>

namespace CA
{
// A reference of our own to a shared object for as long as the pin lives, loading the object if
// no one has yet. While a thread of ours runs the object's code, whoever else lets the object go
// (a module cache emptied as the framework shuts down) cannot unmap it; the object goes when the
// last reference, the pin's included, is given back. A file that is no loadable shared object
// is left alone.
class ModulePin
{
public:
    explicit ModulePin (const juce::File& sharedObject);
    ~ModulePin();

    bool isHeld() const noexcept     { return handle != nullptr; }

private:
    void* handle = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ModulePin)
};
}

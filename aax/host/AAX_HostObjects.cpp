/*
 * Creates one host object through the host's component factory, which is looked up, used once and
 * released.
 */
#include "aax/host/AAX_HostObjects.h"

namespace AAX
{
    AAX_Result CreateWithFactory (IACFUnknown* factory, const acfCLSID& clsid, const acfIID& iid, IACFUnknown** out)
    {
        *out = nullptr;
        void* created = nullptr;
        // After the call, *out holds whatever the factory wrote, even when r reports failure.
        const AAX_Result r = CallHost<AAX_Result> (factory, 3, &clsid, static_cast<IACFUnknown*> (nullptr), &iid, &created);
        *out = static_cast<IACFUnknown*> (created);
        return r;
    }

    IACFUnknown* CreateHostObject (IACFUnknown* hostUnknown, const acfCLSID& clsid, const acfIID& iid)
    {
        IACFUnknown* factory = QueryHostInterface (hostUnknown, IID_ComponentFactory);
        if (factory == nullptr)
            return nullptr;
        IACFUnknown* object = nullptr;
        // A failed creation releases anything returned, and the factory is released on both paths.
        if (CreateWithFactory (factory, clsid, iid, &object) != 0)
            releaseHostInterface (object);
        factory->Release();
        return object;
    }
}

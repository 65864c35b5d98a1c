/*
 * Implements the ACF entry points. Startup and shutdown manage the single global host-services
 * object, the unload check adds live objects to running threads, and plug-in registration runs
 * AAXRegisterPlugin. Each entry point that calls further code catches every exception, so none
 * crosses the C boundary into the host.
 */
#include "aax/module/AAX_Exports.h"
#include "aax/common/AAX_Errors.h"
#include "aax/host/AAX_VHostServices.h"
#include "aax/module/CACFUnknown.h"
#include "platform/ModuleKeepAlive.h"

AAX_EXPORT AAX_Result ACFGetSDKVersion (uint64_t* version)
{
    // A null pointer is accepted and the call still succeeds.
    if (version != nullptr)
        *version = AAX_SDKVersion;
    return AAX_SUCCESS;
}

AAX_EXPORT AAX_Result ACFStartup (IACFUnknown* hostUnknown)
{
    try
    {
        // A non-null host creates the services once. A further call with a host while they exist
        // changes nothing, and a call with a null host deletes them.
        if (sHostServices == nullptr)
        {
            if (hostUnknown != nullptr)
                sHostServices = new AAX_VHostServices (hostUnknown);
        }
        else if (hostUnknown == nullptr)
        {
            delete sHostServices;
            sHostServices = nullptr;
        }
        return AAX_SUCCESS;
    }
    catch (...)
    {
        // An exception from creating or deleting the services becomes ACF_E_UNEXPECTED.
        return ACF_E_UNEXPECTED;
    }
}

AAX_EXPORT AAX_Result ACFShutdown (IACFUnknown*)
{
    try
    {
        if (sHostServices != nullptr)
        {
            AAX_VHostServices* services = sHostServices;
            sHostServices = nullptr;   // traces from here on are dropped
            delete services;
        }
        return AAX_SUCCESS;
    }
    catch (...)
    {
        return ACF_E_UNEXPECTED;
    }
}

// The answer is 0 when no module object is alive and no thread is running; for example, two live
// objects and one running thread give 3.
AAX_EXPORT AAX_Result ACFCanUnloadNow()
{
    // A thread of ours still running (a sign-up request, a scan) asks the host to wait as well;
    // a host that unloads us anyway finds the module kept loaded for it.
    return GetActiveObjectCount() + CA::ModuleKeepAlive::threadsRunning();
}

// No factory is ever given out: the out pointer is cleared and the call reports
// AAX_ERROR_UNIMPLEMENTED.
AAX_EXPORT AAX_Result ACFGetClassFactory (IACFUnknown*, const acfCLSID*, const acfIID*, void** factory)
{
    if (factory != nullptr)
        *factory = nullptr;
    return AAX_ERROR_UNIMPLEMENTED;
}

// Every index is answered with component ID 0 and success.
AAX_EXPORT AAX_Result ACFRegisterComponent (IACFUnknown*, uint32_t, uint64_t* componentID)
{
    if (componentID != nullptr)
        *componentID = 0;
    return AAX_SUCCESS;
}

AAX_EXPORT AAX_Result ACFRegisterPlugin (IACFUnknown* hostUnknown, IACFUnknown** pluginDefinition)
{
    try
    {
        // AAXRegisterPlugin already catches everything it can throw; this outer catch covers the C
        // boundary regardless.
        return AAXRegisterPlugin (hostUnknown, pluginDefinition);
    }
    catch (...)
    {
        return ACF_E_UNEXPECTED;
    }
}

/*
 * Runs plug-in registration for the host. It builds a collection over the host object, has the
 * plug-in describe its effects into it, then hands back the collection's plug-in definition
 * interface. Every exception is traced to the host and turned into a result code, so none leaves
 * the function.
 */
#include "aax/common/AAX_CheckedResult.h"
#include "aax/common/AAX_Errors.h"
#include "aax/common/AAX_Exception.h"
#include "aax/module/AAX_Exports.h"
#include "aax/host/AAX_HostObjects.h"
#include "aax/common/AAX_Trace.h"
#include <exception>

AAX_Result AAXRegisterPlugin (IACFUnknown* hostUnknown, IACFUnknown** pluginDefinition)
{
    // One format text shared by all four handlers, each filling in its own message.
    constexpr const char* caught = "AAXRegisterPlugin exception caught: %s";
    try
    {
        AAX_VCollection collection (hostUnknown);
        AAX_CheckedResult result (GetEffectDescriptions (&collection));

        // The out pointer is cleared first, so it stays null when the host collection is missing
        // or the query fails.
        if (pluginDefinition != nullptr)
            *pluginDefinition = nullptr;
        IACFUnknown* hostCollection = collection.HostCollection();
        if (hostCollection == nullptr || pluginDefinition == nullptr
            || hostCollection->QueryInterface (AAX::IID_PluginDefinition, reinterpret_cast<void**> (pluginDefinition)) != AAX_SUCCESS)
            result = AAX_ERROR_NULL_OBJECT;
        // The host keeps the definition interface with the reference the query added.
        return AAX_SUCCESS;
    }
    catch (const AAX::Exception::ResultError& e)
    {
        // A result error returns its own code; every other caught exception returns
        // AAX_ERROR_UNKNOWN_EXCEPTION.
        TraceToHost (AAX_TracePriority::Error, caught, e.What().c_str());
        return e.Result();
    }
    catch (const AAX::Exception::Any& e)
    {
        TraceToHost (AAX_TracePriority::Error, caught, e.What().c_str());
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
    catch (const std::exception& e)
    {
        TraceToHost (AAX_TracePriority::Error, caught, e.what());
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
    catch (...)
    {
        // A thrown value that is not an exception carries no message, so a fixed word is traced
        // instead.
        TraceToHost (AAX_TracePriority::Error, caught, "unknown");
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
}

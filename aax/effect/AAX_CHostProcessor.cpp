/*
 * Implements the host-processor object. Initialize builds the controller, the host-processor
 * delegate and the effect-parameters reference from the host object, and ReleaseHostObjects tears
 * them down again; the destructor also calls it. RenderBlock records the source and destination
 * pointers before and after they pass through the overridable TranslateBlock, whose default passes
 * them on unchanged. The DelegateCall methods forward to the delegate, so they only reach it
 * between Initialize and ReleaseHostObjects.
 */
#include "aax/effect/AAX_CHostProcessor.h"
#include "aax/common/AAX_Errors.h"

// Two interface identifiers, both answered with the same object by QueryInterfaceInternal.
const acfIID AAX_CHostProcessor::IID_HostProcessorVersions[2] = {
    AAX::MakeIID ("457546C0-F6BC-4AF9-BFF7-EBDDC05E56DE"), AAX::MakeIID ("964E3F3D-434C-5E3A-A2E7-E8F4F3D22E2E"),
};

AAX_CHostProcessor::~AAX_CHostProcessor()
{
    ReleaseHostObjects();
}

AAX_Result AAX_CHostProcessor::QueryInterfaceInternal (const acfIID& iid, void** out)
{
    // A null out-pointer is rejected before any identifier is compared.
    if (out == nullptr)
        return ACF_E_POINTER;
    for (const auto& id : IID_HostProcessorVersions)
        if (IsEqualIID (iid, id))
            return ProvideInterface (static_cast<AAX_IHostProcessor*> (this), out);
    // Identifiers other than the two versions go to the base CACFUnknown lookup.
    return CACFUnknown::QueryInterfaceInternal (iid, out);
}

AAX_Result AAX_CHostProcessor::Initialize (IACFUnknown* hostObject)
{
    // Deleting first lets Initialize be called again without keeping the previous controller;
    // delete on null does nothing.
    delete mHostController;
    mHostController = new AAX_VController (hostObject);
    // A null host object returns AAX_ERROR_NOT_INITIALIZED after the controller is rebuilt but
    // before the delegate and effect parameters are touched.
    if (hostObject == nullptr)
        return AAX_ERROR_NOT_INITIALIZED;
    delete delegate;
    delegate = new AAX_VHostProcessorDelegate (hostObject);
    effectParameters.Acquire (hostObject);
    return AAX_SUCCESS;
}

AAX_Result AAX_CHostProcessor::ReleaseHostObjects()
{
    // Each pointer is reset to null so that a second call from the destructor and a later
    // Initialize delete nothing twice.
    effectParameters.Release();
    delete delegate;
    delegate = nullptr;
    delete mHostController;
    mHostController = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CHostProcessor::RenderBlock (void* source, void* destination, void** translatedSource, void** translatedDestination)
{
    // TranslateBlock writes through both out-pointers, so neither may be null.
    if (translatedSource == nullptr || translatedDestination == nullptr)
        return AAX_ERROR_PLUGIN_NULL_PARAMETER;
    lastSource = source;
    lastDestination = destination;
    TranslateBlock (source, destination, translatedSource, translatedDestination);
    // With the default TranslateBlock these equal source and destination.
    lastTranslatedSource = *translatedSource;
    lastTranslatedDestination = *translatedDestination;
    return AAX_SUCCESS;
}

AAX_Result AAX_CHostProcessor::SetBlockValue (int64_t value)
{
    blockValue = value;
    return AAX_SUCCESS;
}

// Hooks A, D and G report AAX_ERROR_UNIMPLEMENTED; the others report success without doing
// anything.
AAX_Result AAX_CHostProcessor::ProcessorHookA (AAX_Opaque, AAX_Opaque) { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_CHostProcessor::ProcessorHookB (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }
AAX_Result AAX_CHostProcessor::ProcessorHookC (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }
AAX_Result AAX_CHostProcessor::ProcessorHookD (AAX_Opaque, AAX_Opaque) { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_CHostProcessor::ProcessorHookE (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }
AAX_Result AAX_CHostProcessor::ProcessorHookF (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }
AAX_Result AAX_CHostProcessor::ProcessorHookG (AAX_Opaque, AAX_Opaque) { return AAX_ERROR_UNIMPLEMENTED; }

AAX_Result AAX_CHostProcessor::TranslateBlock (void* source, void* destination, void** translatedSource, void** translatedDestination)
{
    *translatedSource = source;
    *translatedDestination = destination;
    return AAX_SUCCESS;
}

AAX_Result AAX_CHostProcessor::DelegateCallA (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d)
{
    // Before Initialize or after ReleaseHostObjects the delegate is null and the call reports
    // AAX_ERROR_NULL_OBJECT.
    return delegate != nullptr ? delegate->Op1 (a, b, c, d) : AAX_Result (AAX_ERROR_NULL_OBJECT);
}

AAX_Result AAX_CHostProcessor::DelegateCallB (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d)
{
    // Forwards to the delegate's Op2; with no delegate the result is 0.
    return delegate != nullptr ? delegate->Op2 (a, b, c, d) : 0;
}

/*
 * Runs the editor's side of the host lifecycle. Initialize wraps the host object in controller and
 * transport wrappers, acquires the instance's effect parameters and then lets the derived class
 * build its content. Attaching a view container swaps in a new container wrapper, lets the derived
 * class place its native view and then refreshes every parameter by identifier; attaching null
 * detaches the view and drops the wrapper. ReleaseHostObjects detaches the view before it releases
 * the parameters and wrappers. Most other host calls do nothing and report success.
 */
#include "aax/effect/AAX_CEffectGUI.h"
#include "aax/common/AAX_Errors.h"
#include "aax/common/AAX_Trace.h"

const acfIID AAX_CEffectGUI::IID_EffectGUI = AAX::MakeIID ("964E323D-424C-5E1A-2227-282423222E1E");

AAX_CEffectGUI::~AAX_CEffectGUI()
{
    // The derived class is gone: the container is dropped without its DetachNativeView.
    effectParameters.Release();
    delete mHostController;
    delete mHostTransport;
    delete viewContainer;
}

AAX_Result AAX_CEffectGUI::QueryInterfaceInternal (const acfIID& iid, void** out)
{
    if (out == nullptr)
        return ACF_E_POINTER;
    if (IsEqualIID (iid, IID_EffectGUI))
        return ProvideInterface (static_cast<AAX_IEffectGUI*> (this), out);
    return CACFUnknown::QueryInterfaceInternal (iid, out);
}

AAX_Result AAX_CEffectGUI::Initialize (IACFUnknown* hostObject)
{
    // Deleting the previous wrapper first lets a repeated Initialize replace it rather than keep
    // two.
    delete mHostController;
    mHostController = new AAX_VController (hostObject);
    // The controller wrapper is replaced even for a null host object; the early return then leaves
    // the parameters, transport and content as they were.
    if (hostObject == nullptr)
        return AAX_ERROR_NOT_INITIALIZED;
    effectParameters.Acquire (hostObject);
    delete mHostTransport;
    mHostTransport = new AAX_VTransport (hostObject);
    // Content is built last so that the derived class can already reach EffectParameters() and
    // HostTransport().
    BuildContent();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::ReleaseHostObjects()
{
    // Detaching through AttachViewContainer(nullptr) runs the derived DetachNativeView while the
    // parameters and controller still exist.
    if (viewContainer != nullptr)
        AttachViewContainer (nullptr);
    effectParameters.Release();
    delete mHostController;
    mHostController = nullptr;
    delete mHostTransport;
    mHostTransport = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::ReceiveNotification (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectGUI::AttachViewContainer (IACFUnknown* container)
{
    if (container == nullptr)
    {
        DetachNativeView();
        delete viewContainer;
        viewContainer = nullptr;
        return AAX_SUCCESS;
    }
    // The new wrapper is made before the old one is deleted, so the member never holds a freed
    // pointer.
    AAX_VViewContainer* previous = viewContainer;
    viewContainer = new AAX_VViewContainer (container);
    delete previous;
    AttachNativeView();
    UpdateAllParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::QueryViewSize (AAX_ViewSize*) const { return AAX_SUCCESS; }
AAX_Result AAX_CEffectGUI::GuiHookA (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }
AAX_Result AAX_CEffectGUI::GuiHookB (AAX_Opaque, AAX_Opaque) { return AAX_SUCCESS; }
AAX_Result AAX_CEffectGUI::RefreshParameter (const char*) { return AAX_SUCCESS; }
AAX_Result AAX_CEffectGUI::GuiHookC (AAX_Opaque, AAX_Opaque) { return AAX_ERROR_NULL_OBJECT; }
AAX_Result AAX_CEffectGUI::HighlightControl (const char*, AAX_CFlag, int32_t) { return AAX_SUCCESS; }

void AAX_CEffectGUI::UpdateAllParameters()
{
    AAX_IEffectParameters* parameters = effectParameters.Get();
    if (parameters == nullptr)
        return;
    int32_t count = 0;
    if (parameters->CountParameters (&count) != AAX_SUCCESS)
    {
        TraceToHost (AAX_TracePriority::ParameterCountFailed, "AAX_CEffectGUI::UpdateAllParameters - error getting the number of parameters");
        return;
    }
    // Indices whose identifier lookup fails are skipped; the base RefreshParameter does nothing,
    // so the refresh takes effect only through an override.
    for (int32_t i = 0; i < count; ++i)
    {
        AAX_CString identifier;
        if (parameters->FindParameterIdAt (i, &identifier) == AAX_SUCCESS)
            RefreshParameter (identifier.Text());
    }
}

int32_t AAX_CEffectGUI::ViewContainerType() const { return viewContainer != nullptr ? viewContainer->QueryType() : 0; }
void* AAX_CEffectGUI::ViewContainerHandle() const { return viewContainer != nullptr ? viewContainer->QueryNativeHandle() : nullptr; }

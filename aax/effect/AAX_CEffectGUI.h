/*
 * Declares the host-facing editor interface, an empty interface derived from it that queries hand
 * out under IID_EffectGUI, and the base editor class that implements both on top of CACFUnknown.
 * The base class owns its controller, transport and view container wrappers as raw pointers, which
 * Initialize, AttachViewContainer, ReleaseHostObjects and the destructor replace or delete.
 * Derived classes supply the content and native view hooks, and the parameter refresh on attach
 * reads the parameters that Initialize acquired.
 */
#pragma once
// The base of an effect instance's editor object: finds the instance's effect parameters through
// the host object, wraps the host's controller, transport and view container, and pushes every
// parameter to the view when a container is attached.
#include "aax/effect/AAX_EffectParametersReference.h"
#include "aax/host/AAX_VController.h"
#include "aax/host/AAX_VTransport.h"
#include "aax/host/AAX_VViewContainer.h"
#include "aax/module/CACFUnknown.h"

class AAX_IACFEffectGUI : public IACFUnknown
{
public:
    virtual AAX_Result Initialize (IACFUnknown* hostObject) = 0;
    virtual AAX_Result ReleaseHostObjects() = 0;
    virtual AAX_Result ReceiveNotification (AAX_Opaque a, AAX_Opaque b) = 0;
    virtual AAX_Result AttachViewContainer (IACFUnknown* viewContainer) = 0;
    virtual AAX_Result QueryViewSize (AAX_ViewSize* size) const = 0;
    virtual AAX_Result GuiHookA (AAX_Opaque a, AAX_Opaque b) = 0;
    virtual AAX_Result GuiHookB (AAX_Opaque a, AAX_Opaque b) = 0;
    virtual AAX_Result RefreshParameter (const char* identifier) = 0;
    virtual AAX_Result GuiHookC (AAX_Opaque a, AAX_Opaque b) = 0;
    virtual AAX_Result HighlightControl (const char* identifier, AAX_CFlag highlighted, int32_t colour) = 0;
};

class AAX_IEffectGUI : public AAX_IACFEffectGUI
{
};

class AAX_CEffectGUI : public AAX_IEffectGUI, public CACFUnknown
{
public:
    AAX_CEffectGUI() = default;
    ~AAX_CEffectGUI() override;

    AAX_DECLARE_OUTER_UNKNOWN
    AAX_Result QueryInterfaceInternal (const acfIID& iid, void** out) override;

    static const acfIID IID_EffectGUI;

    AAX_Result Initialize (IACFUnknown* hostObject) override;
    AAX_Result ReleaseHostObjects() override;
    AAX_Result ReceiveNotification (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result AttachViewContainer (IACFUnknown* viewContainer) override;
    AAX_Result QueryViewSize (AAX_ViewSize* size) const override;
    AAX_Result GuiHookA (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result GuiHookB (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result RefreshParameter (const char* identifier) override;
    AAX_Result GuiHookC (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result HighlightControl (const char* identifier, AAX_CFlag highlighted, int32_t colour) override;

    // Supplied by the derived class: create, place and remove the editor content.
    virtual void BuildContent() = 0;
    // Called after a new container wrapper is in place; DetachNativeView is called before the
    // wrapper is deleted.
    virtual void AttachNativeView() = 0;
    virtual void DetachNativeView() = 0;
    // Virtual so a derived editor can replace the base walk over all parameter indices.
    virtual void UpdateAllParameters();

    AAX_IViewContainer* ViewContainer() const { return viewContainer; }
    // Answers whatever the parameter reference currently holds; UpdateAllParameters treats null as
    // nothing to refresh.
    AAX_IEffectParameters* EffectParameters() const { return effectParameters.Get(); }
    int32_t ViewContainerType() const;
    void* ViewContainerHandle() const;

    // Both are null before Initialize and after ReleaseHostObjects.
    AAX_IController* HostController() const { return mHostController; }
    AAX_ITransport* HostTransport() const { return mHostTransport; }

protected:
    // Owned here: deleted by the destructor and by ReleaseHostObjects, and replaced on each
    // Initialize.
    AAX_VController* mHostController = nullptr;

private:
    AAX_EffectParametersReference effectParameters;
    AAX_VViewContainer* viewContainer = nullptr;

protected:
    AAX_VTransport* mHostTransport = nullptr;
};

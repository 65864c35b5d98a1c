/*
 * Declares the view container the editor talks to: an abstract interface with four named queries
 * and eight opaque four-word operations. It also declares the adapter that implements that
 * interface over interfaces queried from a host object. Callers hold an AAX_IViewContainer; the
 * adapter is built once from the host object and then answers each call by forwarding it to the
 * host.
 */
#pragma once
// The host window that holds the editor.
#include "aax/module/AAX.h"

// A requested editor size, passed by pointer to RequestViewSize.
struct AAX_ViewSize
{
    float width;
    float height;
};

namespace AAX_ViewContainerType
{
    // The QueryType answer that denotes a native window container.
    constexpr int32_t NativeWindow = 3;
}

class AAX_IViewContainer
{
public:
    virtual ~AAX_IViewContainer() = default;
    virtual int32_t QueryType() = 0;
    virtual void* QueryNativeHandle() = 0;
    virtual AAX_Result QueryModifiers (uint32_t* modifiers) = 0;
    virtual AAX_Result RequestViewSize (const AAX_ViewSize* size) = 0;
    virtual AAX_Result Op5 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op6 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op7 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op8 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op9 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op10 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op11 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op12 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
};

class AAX_VViewContainer : public AAX_IViewContainer
{
public:
    // Queries the three interface versions from the host object; a null host object leaves all
    // three null.
    explicit AAX_VViewContainer (IACFUnknown* hostObject);
    // Drops its pointers without releasing them: the host's container keeps those references.
    ~AAX_VViewContainer() override;

    int32_t QueryType() override;
    void* QueryNativeHandle() override;
    AAX_Result QueryModifiers (uint32_t* modifiers) override;
    AAX_Result RequestViewSize (const AAX_ViewSize* size) override;
    AAX_Result Op5 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op6 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op7 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op8 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op9 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op10 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op11 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op12 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;

    // The IDs queried for v1, v2 and v3, each built once from its text form.
    static const acfIID IID_V1, IID_V2, IID_V3;

private:
    // Serves QueryType, QueryNativeHandle, QueryModifiers, RequestViewSize and Op5 to Op7.
    IACFUnknown* v1 = nullptr;
    // Serves Op10 to Op12.
    IACFUnknown* v2 = nullptr;
    // Serves Op8 and Op9.
    IACFUnknown* v3 = nullptr;

    // Copying is deleted, so a single adapter holds each set of queried pointers.
    AAX_VViewContainer (const AAX_VViewContainer&) = delete;
    AAX_VViewContainer& operator= (const AAX_VViewContainer&) = delete;
};

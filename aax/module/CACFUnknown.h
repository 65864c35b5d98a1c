#pragma once
// The reference-counted base of every object the module hands to the host, and the module-wide
// count of live objects that decides whether the host may unload the module.
#include "aax/common/AAX_Errors.h"
#include <atomic>

// {00000000-0000-0000-C000-000000000046}
extern const acfIID IID_IACFUnknown;

int32_t GetActiveObjectCount();
int32_t IncrementActiveObjectCount();   // returns the new count
int32_t DecrementActiveObjectCount();   // returns the new count

class CACFUnknown
{
public:
    CACFUnknown();
    virtual ~CACFUnknown();

    virtual AAX_Result FinishConstruction();
    virtual void PrepareForDeletion();
    virtual void DeleteThis();
    virtual AAX_Result QueryInterfaceInternal (const acfIID& iid, void** out);
    virtual uint32_t AddRefInternal();
    virtual uint32_t ReleaseInternal();

    int32_t ReferenceCount() const { return referenceCount.load(); }
    IACFUnknown* GetOuterUnknown() const { return outerUnknown; }
    IACFUnknown* GetPrivateUnknown() { return &privateUnknown; }

    // The non-delegating unknown: its three operations land in the owner's internal ones.
    class PrivateUnknown : public IACFUnknown
    {
    public:
        explicit PrivateUnknown (CACFUnknown& o) : owner (&o) {}
        AAX_Result QueryInterface (const acfIID& iid, void** out) override { return owner->QueryInterfaceInternal (iid, out); }
        uint32_t AddRef() override { return owner->AddRefInternal(); }
        uint32_t Release() override { return owner->ReleaseInternal(); }
        virtual ~PrivateUnknown() = default;

    private:
        CACFUnknown* owner;
    };

protected:
    // For the public interfaces of derived classes: forward to the outer unknown.
    AAX_Result OuterQueryInterface (const acfIID& iid, void** out) { return outerUnknown->QueryInterface (iid, out); }
    uint32_t OuterAddRef() { return outerUnknown->AddRef(); }
    uint32_t OuterRelease() { return outerUnknown->Release(); }

    // The override rule of derived classes: hand out the public interface with one reference.
    static AAX_Result ProvideInterface (IACFUnknown* publicInterface, void** out)
    {
        if (out == nullptr)
            return ACF_E_POINTER;
        *out = publicInterface;
        publicInterface->AddRef();
        return AAX_SUCCESS;
    }

private:
    std::atomic<int32_t> referenceCount { 0 };
    IACFUnknown* outerUnknown;
    PrivateUnknown privateUnknown;

    CACFUnknown (const CACFUnknown&) = delete;
    CACFUnknown& operator= (const CACFUnknown&) = delete;
};

// Declares the three outer unknown operations of a class built on its interface chain and
// CACFUnknown: they forward unchanged to the outer unknown.
#define AAX_DECLARE_OUTER_UNKNOWN                                                                    \
    AAX_Result QueryInterface (const acfIID& iid, void** out) override { return OuterQueryInterface (iid, out); } \
    uint32_t AddRef() override { return OuterAddRef(); }                                           \
    uint32_t Release() override { return OuterRelease(); }

/*
 * Keeps the module-wide count of live objects and each object's reference count. Each CACFUnknown
 * adds one to the live count when built and removes it when destroyed. A Release that takes the
 * reference count from 1 to 0 prepares and deletes the object.
 */
#include "aax/module/CACFUnknown.h"
#include "aax/common/AAX_Errors.h"

const acfIID IID_IACFUnknown = AAX::MakeIID ("00000000-0000-0000-C000-000000000046");

namespace
{
    std::atomic<int32_t> sActiveObjectCount { 0 };
}

int32_t GetActiveObjectCount() { return sActiveObjectCount.load(); }
// fetch_add returns the old value, so adding 1 gives the new count: from 0 the call returns 1.
int32_t IncrementActiveObjectCount() { return sActiveObjectCount.fetch_add (1) + 1; }
int32_t DecrementActiveObjectCount() { return sActiveObjectCount.fetch_sub (1) - 1; }

// The outer unknown starts as this object's own private unknown, so an object that is not
// aggregated forwards its public operations to itself.
CACFUnknown::CACFUnknown() : outerUnknown (&privateUnknown), privateUnknown (*this)
{
    IncrementActiveObjectCount();
}

CACFUnknown::~CACFUnknown()
{
    DecrementActiveObjectCount();
}

AAX_Result CACFUnknown::FinishConstruction() { return AAX_SUCCESS; }

void CACFUnknown::PrepareForDeletion() {}

void CACFUnknown::DeleteThis()
{
    delete this;
}

AAX_Result CACFUnknown::QueryInterfaceInternal (const acfIID& iid, void** out)
{
    if (out == nullptr)
        return ACF_E_POINTER;
    *out = nullptr;
    // The unknown ID yields the private unknown with one added reference; any other ID leaves the
    // out pointer null.
    if (IsEqualIID (iid, IID_IACFUnknown))
    {
        *out = &privateUnknown;
        privateUnknown.AddRef();
        return AAX_SUCCESS;
    }
    return ACF_E_NOINTERFACE;
}

uint32_t CACFUnknown::AddRefInternal()
{
    return uint32_t (referenceCount.fetch_add (1) + 1);
}

uint32_t CACFUnknown::ReleaseInternal()
{
    // Example: a count of 2 becomes 1 and 1 is returned; a count of 1 becomes 0, the object is
    // prepared and deleted, and 0 is returned without touching its members again.
    const int32_t before = referenceCount.fetch_sub (1);
    if (before == 1)
    {
        PrepareForDeletion();
        DeleteThis();
        return 0;
    }
    return uint32_t (before - 1);
}

/*
 * Creates objects through a stored creation function after checking its arguments, and answers
 * queries for the factory interface before passing other IDs to the base.
 */
#include "aax/module/CACFClassFactory.h"

const acfIID IID_IACFClassFactory = AAX::MakeIID ("80996EEE-7FCF-11D6-ACA8-00306542A024");

AAX_Result CACFClassFactory::CreateInstance (IACFUnknown* first, IACFUnknown* outer, const acfIID& iid, void** out)
{
    if (creationFunction == nullptr)
        return ACF_E_UNEXPECTED;
    if (first == nullptr || out == nullptr)
        return ACF_E_POINTER;
    *out = nullptr;
    // Example: a non-null outer with the factory ID is refused, while the same outer with the
    // unknown ID reaches the creation function.
    if (outer != nullptr && ! IsEqualIID (iid, IID_IACFUnknown))
        return ACF_CLASS_E_NOAGGREGATION;   // aggregation needs the unknown
    return creationFunction (first, outer, iid, out);
}

AAX_Result CACFClassFactory::QueryInterfaceInternal (const acfIID& iid, void** out)
{
    if (out == nullptr)
        return ACF_E_POINTER;
    // The factory interface goes out with one added reference; other IDs reach CACFUnknown, which
    // answers only the unknown.
    if (IsEqualIID (iid, IID_IACFClassFactory))
        return ProvideInterface (static_cast<IACFClassFactory*> (this), out);
    return CACFUnknown::QueryInterfaceInternal (iid, out);
}

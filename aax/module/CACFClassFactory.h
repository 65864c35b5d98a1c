#pragma once
// A class factory as the object layer defines it. The module never hands one out: the entry
// point that asks for a factory answers that none exists.
#include "aax/module/CACFUnknown.h"

// {80996EEE-7FCF-11D6-ACA8-00306542A024}
extern const acfIID IID_IACFClassFactory;

class IACFClassFactory : public IACFUnknown
{
public:
    virtual AAX_Result CreateInstance (IACFUnknown* first, IACFUnknown* outer, const acfIID& iid, void** out) = 0;
};

class CACFClassFactory : public IACFClassFactory, public CACFUnknown
{
public:
    using CreationFunction = AAX_Result (*) (IACFUnknown* first, IACFUnknown* outer, const acfIID& iid, void** out);

    explicit CACFClassFactory (CreationFunction function) : creationFunction (function) {}
    ~CACFClassFactory() override { creationFunction = nullptr; }

    AAX_DECLARE_OUTER_UNKNOWN

    AAX_Result CreateInstance (IACFUnknown* first, IACFUnknown* outer, const acfIID& iid, void** out) override;
    AAX_Result QueryInterfaceInternal (const acfIID& iid, void** out) override;

private:
    CreationFunction creationFunction;
};

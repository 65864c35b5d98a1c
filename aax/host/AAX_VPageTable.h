#pragma once
// A host page table (control-surface layout). Nothing in the product fills one.
#include "aax/module/AAX.h"

class AAX_IPageTable
{
public:
    virtual ~AAX_IPageTable() = default;
    // Operations 1..9 reach version 1 (host operations 3..11), 10..17 version 2 (12..19).
    virtual AAX_Result Op (int operation, AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
};

class AAX_VPageTable : public AAX_IPageTable
{
public:
    explicit AAX_VPageTable (IACFUnknown* hostObject);
    ~AAX_VPageTable() override;

    AAX_Result Op (int operation, AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;

    bool HasBaseInterface() const { return v1 != nullptr; }

    static const acfIID IID_V1, IID_V2;

private:
    IACFUnknown* v1 = nullptr;
    IACFUnknown* v2 = nullptr;

    AAX_VPageTable (const AAX_VPageTable&) = delete;
    AAX_VPageTable& operator= (const AAX_VPageTable&) = delete;
};

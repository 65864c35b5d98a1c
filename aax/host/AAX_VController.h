/*
 * Declares the abstract controller interface and its host-backed implementation. AAX_VController
 * keeps one pointer for each host interface it asked for, and any of them may be null. Methods
 * answer an error code when their interface is absent, while the page-table methods return null
 * instead. Copying is deleted because the destructor releases every held interface.
 */
#pragma once
// The host controller of an effect instance: sample rate, stem formats, latency, packet posting
// and page tables.
#include "aax/host/AAX_VPageTable.h"

// Query methods write their answer through the pointer argument and return an AAX_Result; the Op
// methods pass opaque arguments through unchanged.
class AAX_IController
{
public:
    virtual ~AAX_IController() = default;
    virtual AAX_Result Op1 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result QuerySampleRate (double* sampleRate) const = 0;
    virtual AAX_Result QueryInputStemFormat (int32_t* stemFormat) const = 0;
    virtual AAX_Result QueryOutputStemFormat (int32_t* stemFormat) const = 0;
    virtual AAX_Result Op5 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op6 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op7 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    // Forwarded to v1 as given; the value is in samples.
    virtual AAX_Result SetLatency (int32_t samples) = 0;
    virtual AAX_Result Op9 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    // Forwarded to v1 with the field index, data pointer and size in bytes.
    virtual AAX_Result QueuePacket (AAX_CFieldIndex field, const void* data, uint32_t byteSize) = 0;
    virtual AAX_Result Op11 (AAX_CTypeID messageType) = 0;
    virtual AAX_Result Op12 (AAX_CTypeID messageType, const void* data, uint32_t byteSize) = 0;
    virtual AAX_Result Op13 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op14 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op15 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op16 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op17 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op18 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op19 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op20 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    // On hosts without v2, *value is set to 0 whenever the pointer is not null.
    virtual AAX_Result Op21 (int64_t* value, AAX_Opaque b, AAX_Opaque c) = 0;
    virtual AAX_Result Op22 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result Op23 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    // Needs the host's third controller version.
    virtual AAX_Result QueryIsAudioSuite (AAX_CFlag* isAudioSuite) const = 0;
    // Page tables: the caller owns the answer; null on any failure.
    virtual AAX_IPageTable* Op25 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d, AAX_Opaque e) = 0;
    virtual AAX_IPageTable* Op26 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_IPageTable* Op27 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d, AAX_Opaque e, AAX_Opaque f, AAX_Opaque g) = 0;
    virtual AAX_IPageTable* Op28 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d, AAX_Opaque e) = 0;
};

class AAX_VController : public AAX_IController
{
public:
    // Does not keep hostObject itself, only the interfaces asked of it.
    explicit AAX_VController (IACFUnknown* hostObject);
    ~AAX_VController() override;

    AAX_Result Op1 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result QuerySampleRate (double* sampleRate) const override;
    AAX_Result QueryInputStemFormat (int32_t* stemFormat) const override;
    AAX_Result QueryOutputStemFormat (int32_t* stemFormat) const override;
    AAX_Result Op5 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op6 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op7 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result SetLatency (int32_t samples) override;
    AAX_Result Op9 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result QueuePacket (AAX_CFieldIndex field, const void* data, uint32_t byteSize) override;
    AAX_Result Op11 (AAX_CTypeID messageType) override;
    AAX_Result Op12 (AAX_CTypeID messageType, const void* data, uint32_t byteSize) override;
    AAX_Result Op13 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op14 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op15 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op16 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op17 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op18 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op19 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op20 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op21 (int64_t* value, AAX_Opaque b, AAX_Opaque c) override;
    AAX_Result Op22 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result Op23 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result QueryIsAudioSuite (AAX_CFlag* isAudioSuite) const override;
    AAX_IPageTable* Op25 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d, AAX_Opaque e) override;
    AAX_IPageTable* Op26 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_IPageTable* Op27 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d, AAX_Opaque e, AAX_Opaque f, AAX_Opaque g) override;
    AAX_IPageTable* Op28 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d, AAX_Opaque e) override;

    // Identifiers asked of the host object in the constructor, plus the class identifier the
    // factory uses for blank page tables.
    static const acfIID IID_V1, IID_V2, IID_V3, IID_PageTableControllerV1, IID_PageTableControllerV2, CLSID_PageTable;

private:
    IACFUnknown* v1 = nullptr;
    IACFUnknown* v2 = nullptr;
    IACFUnknown* v3 = nullptr;
    // Page-table controllers are separate interfaces from v1 to v3 and serve only the page-table
    // methods.
    IACFUnknown* pageTableControllerV1 = nullptr;
    IACFUnknown* pageTableControllerV2 = nullptr;
    // Used only to make the blank table that a page-table controller fills.
    IACFUnknown* factory = nullptr;

    // Args are passed to the controller before the blank table, in the order given.
    template <typename... Args>
    AAX_IPageTable* createPageTable (IACFUnknown* pageTableController, int position, Args... args);

    // Deleted so held interfaces are never released twice.
    AAX_VController (const AAX_VController&) = delete;
    AAX_VController& operator= (const AAX_VController&) = delete;
};

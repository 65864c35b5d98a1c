/*
 * Wraps the host controller of an effect instance. The constructor asks one host object for three
 * controller versions, two page-table controllers and a component factory, and the destructor
 * releases them in reverse order. Plain methods pass their arguments through AAX::ForwardOr to a
 * fixed position on one version, with AAX_ERROR_NULL_OBJECT given for v1 methods and
 * AAX_ERROR_UNIMPLEMENTED for later versions. Page-table methods go through createPageTable, which
 * makes a blank table with the factory, has a page-table controller fill it, and wraps the result.
 */
#include "aax/host/AAX_VController.h"
#include "aax/common/AAX_Errors.h"
#include "aax/host/AAX_HostForwarding.h"
#include "aax/host/AAX_HostObjects.h"

const acfIID AAX_VController::IID_V1 = AAX::MakeIID ("9D5E3E3D-52DC-5EFB-2018-DE1DE2E63F4E");
const acfIID AAX_VController::IID_V2 = AAX::IID_ControllerV2;
const acfIID AAX_VController::IID_V3 = AAX::MakeIID ("DD6F168C-DA86-44F8-B864-D6CD221926E7");
const acfIID AAX_VController::IID_PageTableControllerV1 = AAX::MakeIID ("2E9D35FB-BACC-4B2C-B5D7-C6E851F569BD");
const acfIID AAX_VController::IID_PageTableControllerV2 = AAX::MakeIID ("06C6B83E-9D87-4938-8A38-F8E45B10A24A");
const acfIID AAX_VController::CLSID_PageTable = AAX::MakeIID ("DBC22879-A24E-4AC6-9721-938B72D8E81B");

// Each query is independent, so any mix of the six pointers may be null depending on what the host
// offers.
AAX_VController::AAX_VController (IACFUnknown* hostObject)
{
    v1 = AAX::QueryHostInterface (hostObject, IID_V1);
    v2 = AAX::QueryHostInterface (hostObject, IID_V2);
    v3 = AAX::QueryHostInterface (hostObject, IID_V3);
    pageTableControllerV1 = AAX::QueryHostInterface (hostObject, IID_PageTableControllerV1);
    pageTableControllerV2 = AAX::QueryHostInterface (hostObject, IID_PageTableControllerV2);
    factory = AAX::QueryHostInterface (hostObject, AAX::IID_ComponentFactory);
}

AAX_VController::~AAX_VController()
{
    AAX::releaseHostInterface (factory);
    AAX::releaseHostInterface (pageTableControllerV2);
    AAX::releaseHostInterface (pageTableControllerV1);
    AAX::releaseHostInterface (v3);
    AAX::releaseHostInterface (v2);
    AAX::releaseHostInterface (v1);
}

using AAX::ForwardOr;
// Code given to ForwardOr for v1 methods; later versions use missingLater, so older hosts are told
// apart from a missing object.
constexpr AAX_Result missingV1 = AAX_ERROR_NULL_OBJECT;
constexpr AAX_Result missingLater = AAX_ERROR_UNIMPLEMENTED;

AAX_Result AAX_VController::Op1 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingV1, v1, 3, a, b, c, d); }
AAX_Result AAX_VController::QuerySampleRate (double* sampleRate) const { return ForwardOr (missingV1, v1, 4, sampleRate); }
AAX_Result AAX_VController::QueryInputStemFormat (int32_t* stemFormat) const { return ForwardOr (missingV1, v1, 5, stemFormat); }
AAX_Result AAX_VController::QueryOutputStemFormat (int32_t* stemFormat) const { return ForwardOr (missingV1, v1, 6, stemFormat); }
AAX_Result AAX_VController::Op5 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingV1, v1, 7, a, b, c, d); }
AAX_Result AAX_VController::Op6 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingV1, v1, 8, a, b, c, d); }
AAX_Result AAX_VController::Op7 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingV1, v1, 9, a, b, c, d); }
AAX_Result AAX_VController::SetLatency (int32_t samples) { return ForwardOr (missingV1, v1, 10, samples); }
AAX_Result AAX_VController::Op9 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingV1, v1, 11, a, b, c, d); }
AAX_Result AAX_VController::QueuePacket (AAX_CFieldIndex field, const void* data, uint32_t byteSize) { return ForwardOr (missingV1, v1, 12, field, data, byteSize); }
// Op11 and Op12 share position 20; Op11 sends the message with null data and a size of 0.
AAX_Result AAX_VController::Op11 (AAX_CTypeID messageType) { return ForwardOr (missingLater, v2, 20, messageType, static_cast<const void*> (nullptr), uint32_t (0)); }
AAX_Result AAX_VController::Op12 (AAX_CTypeID messageType, const void* data, uint32_t byteSize) { return ForwardOr (missingLater, v2, 20, messageType, data, byteSize); }
AAX_Result AAX_VController::Op13 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingV1, v1, 13, a, b, c, d); }
AAX_Result AAX_VController::Op14 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingV1, v1, 14, a, b, c, d); }
AAX_Result AAX_VController::Op15 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingV1, v1, 15, a, b, c, d); }
AAX_Result AAX_VController::Op16 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingV1, v1, 18, a, b, c, d); }
AAX_Result AAX_VController::Op17 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingV1, v1, 16, a, b, c, d); }
AAX_Result AAX_VController::Op18 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingV1, v1, 17, a, b, c, d); }
AAX_Result AAX_VController::Op19 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingV1, v1, 19, a, b, c, d); }
AAX_Result AAX_VController::Op20 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingLater, v2, 21, a, b, c, d); }

// Op21 is written out instead of using ForwardOr so that a missing v2 still leaves *value defined:
// it is set to 0 before AAX_ERROR_UNIMPLEMENTED is returned.
AAX_Result AAX_VController::Op21 (int64_t* value, AAX_Opaque b, AAX_Opaque c)
{
    if (v2 == nullptr)
    {
        if (value != nullptr)
            *value = 0;
        return missingLater;
    }
    return AAX::CallHost<AAX_Result> (v2, 22, value, b, c);
}

AAX_Result AAX_VController::Op22 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingLater, v2, 23, a, b, c, d); }
AAX_Result AAX_VController::Op23 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missingLater, v3, 24, a, b, c, d); }
// Needs v3, so it gives AAX_ERROR_UNIMPLEMENTED on hosts offering only the first two versions.
AAX_Result AAX_VController::QueryIsAudioSuite (AAX_CFlag* isAudioSuite) const { return ForwardOr (missingLater, v3, 25, isAudioSuite); }

// Returns null when the page-table controller is missing, when its call returns nonzero, or when
// no table object results. Otherwise it returns a new AAX_VPageTable that the caller owns.
template <typename... Args>
AAX_IPageTable* AAX_VController::createPageTable (IACFUnknown* pageTableController, int position, Args... args)
{
    if (pageTableController == nullptr)
        return nullptr;
    IACFUnknown* blank = nullptr;
    if (factory != nullptr && AAX::CreateWithFactory (factory, CLSID_PageTable, AAX_VPageTable::IID_V2, &blank) != 0)
        AAX::releaseHostInterface (blank);
    // The blank table goes last, after the caller's arguments, and the controller fills it in.
    if (AAX::CallHost<AAX_Result> (pageTableController, position, args..., blank) != 0)
    {
        AAX::releaseHostInterface (blank);
        return nullptr;
    }
    if (blank == nullptr)
        return nullptr;
    // The wrapper takes its own references, so the reference held here is dropped right after
    // wrapping.
    auto* table = new AAX_VPageTable (blank);   // holds references of its own
    blank->Release();
    return table;
}

// Op25 and Op26 use the first page-table controller at positions 3 and 4; Op27 and Op28 use the
// second at positions 5 and 6.
AAX_IPageTable* AAX_VController::Op25 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d, AAX_Opaque e)
{
    return createPageTable (pageTableControllerV1, 3, a, b, c, d, e);
}

AAX_IPageTable* AAX_VController::Op26 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d)
{
    return createPageTable (pageTableControllerV1, 4, a, b, c, d);
}

AAX_IPageTable* AAX_VController::Op27 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d, AAX_Opaque e, AAX_Opaque f, AAX_Opaque g)
{
    return createPageTable (pageTableControllerV2, 5, a, b, c, d, e, f, g);
}

AAX_IPageTable* AAX_VController::Op28 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d, AAX_Opaque e)
{
    return createPageTable (pageTableControllerV2, 6, a, b, c, d, e);
}

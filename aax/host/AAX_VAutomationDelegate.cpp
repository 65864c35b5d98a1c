/*
 * Wraps two host interfaces that are queried once at construction: the automation interface for
 * per-parameter operations and the controller for name changes. Every automation operation is
 * forwarded by slot and answers AAX_ERROR_NULL_OBJECT when the host did not supply that interface.
 * The destructor releases both interfaces.
 */
#include "aax/host/AAX_VAutomationDelegate.h"
#include "aax/common/AAX_Errors.h"
#include "aax/host/AAX_HostForwarding.h"
#include "aax/host/AAX_HostObjects.h"

const acfIID AAX_VAutomationDelegate::IID_Automation = AAX::MakeIID ("9D5E3D3D-42DC-5EFA-2217-EEE2E8E53E2E");

AAX_VAutomationDelegate::AAX_VAutomationDelegate (IACFUnknown* hostObject)
    : automation (AAX::QueryHostInterface (hostObject, IID_Automation)),
      controllerV2 (AAX::QueryHostInterface (hostObject, AAX::IID_ControllerV2))
{
}

AAX_VAutomationDelegate::~AAX_VAutomationDelegate()
{
    AAX::releaseHostInterface (controllerV2);
    AAX::releaseHostInterface (automation);
}

using AAX::ForwardOr;
constexpr AAX_Result missing = AAX_ERROR_NULL_OBJECT;

// Host slots 3 to 9 follow the declaration order, from AttachParameter through Op7.
AAX_Result AAX_VAutomationDelegate::AttachParameter (const char* id) { return ForwardOr (missing, automation, 3, id); }
AAX_Result AAX_VAutomationDelegate::DetachParameter (const char* id) { return ForwardOr (missing, automation, 4, id); }
AAX_Result AAX_VAutomationDelegate::RequestValueChange (const char* id, double value) { return ForwardOr (missing, automation, 5, id, value); }
AAX_Result AAX_VAutomationDelegate::ReportCurrentValue (const char* id, double value) { return ForwardOr (missing, automation, 6, id, value); }
AAX_Result AAX_VAutomationDelegate::RequestTouch (const char* id) { return ForwardOr (missing, automation, 7, id); }
AAX_Result AAX_VAutomationDelegate::RequestRelease (const char* id) { return ForwardOr (missing, automation, 8, id); }
AAX_Result AAX_VAutomationDelegate::Op7 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) { return ForwardOr (missing, automation, 9, a, b, c, d); }

AAX_Result AAX_VAutomationDelegate::ReportNameChange (const char* buffer)
{
    // Without the controller, the call is reported as unimplemented rather than as a null-object
    // error.
    if (controllerV2 == nullptr)
        return AAX_ERROR_UNIMPLEMENTED;
    if (buffer == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // The id must end within the 32-byte buffer and must not be empty.
    const void* end = std::memchr (buffer, 0, 32);
    if (end == nullptr || end == buffer)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    const auto length = uint32_t (static_cast<const char*> (end) - buffer);
    // The length sent counts the terminator: "Gain" ends at byte 4, so 5 bytes go with the
    // message.
    return AAX::CallHost<AAX_Result> (controllerV2, 20, NameChangeMessage, static_cast<const void*> (buffer), length + 1);
}

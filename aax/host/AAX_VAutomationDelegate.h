/*
 * Declares the automation contract that parameters are attached to, and its host-backed
 * implementation, which owns one reference to each host interface it holds.
 */
#pragma once
// The host's automation of parameters: registration, value requests, touch and release, names.
#include "aax/module/AAX.h"

// Per-parameter calls are keyed by identifier and report status as an AAX_Result.
class AAX_IAutomationDelegate
{
public:
    virtual ~AAX_IAutomationDelegate() = default;
    virtual AAX_Result AttachParameter (const char* parameterID) = 0;
    virtual AAX_Result DetachParameter (const char* parameterID) = 0;
    virtual AAX_Result RequestValueChange (const char* parameterID, double normalizedValue) = 0;
    virtual AAX_Result ReportCurrentValue (const char* parameterID, double normalizedValue) = 0;
    virtual AAX_Result RequestTouch (const char* parameterID) = 0;
    virtual AAX_Result RequestRelease (const char* parameterID) = 0;
    virtual AAX_Result Op7 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) = 0;
    virtual AAX_Result ReportNameChange (const char* parameterIDBuffer) = 0;   // a 32-byte buffer
};

class AAX_VAutomationDelegate : public AAX_IAutomationDelegate
{
public:
    // Being explicit keeps a raw host pointer from silently converting into a delegate.
    explicit AAX_VAutomationDelegate (IACFUnknown* hostObject);
    ~AAX_VAutomationDelegate() override;

    AAX_Result AttachParameter (const char* parameterID) override;
    AAX_Result DetachParameter (const char* parameterID) override;
    AAX_Result RequestValueChange (const char* parameterID, double normalizedValue) override;
    AAX_Result ReportCurrentValue (const char* parameterID, double normalizedValue) override;
    AAX_Result RequestTouch (const char* parameterID) override;
    AAX_Result RequestRelease (const char* parameterID) override;
    AAX_Result Op7 (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d) override;
    AAX_Result ReportNameChange (const char* parameterIDBuffer) override;

    static const acfIID IID_Automation;
    // Tags the controller message that ReportNameChange sends.
    static constexpr AAX_CTypeID NameChangeMessage = 0x4158706E;   // 'AXpn'

private:
    // Null when the host refuses the query; every forwarding call then returns the fallback
    // instead of calling through it.
    IACFUnknown* automation = nullptr;
    // Used only by ReportNameChange.
    IACFUnknown* controllerV2 = nullptr;

    // A copy would release the same two interfaces a second time from its own destructor.
    AAX_VAutomationDelegate (const AAX_VAutomationDelegate&) = delete;
    AAX_VAutomationDelegate& operator= (const AAX_VAutomationDelegate&) = delete;
};

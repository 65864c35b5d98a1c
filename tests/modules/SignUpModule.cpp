// A module holding the shared code that starts a sign-up request and returns, as a closed
// editor's panel does: the host may then unload the module while the request still runs.
#include "aax/common/AAX_Errors.h"
#include "aax/module/AAX_Exports.h"
#include "ui/maillist/MailListRequest.h"

#define TEST_MODULE_EXPORT extern "C" __attribute__ ((visibility ("default")))

TEST_MODULE_EXPORT void testModuleStartSignUp (const char* serviceAddress, int deadlineMs)
{
    CA::MailListEndpoints endpoints;
    endpoints.encipheredServiceAddress = CA::ServiceAddressCipher::encipher (juce::String::fromUTF8 (serviceAddress));
    CA::MailListRequest::start (endpoints, "someone@example.com", deadlineMs, [] (CA::MailListRequest::Outcome) {});
}

TEST_MODULE_EXPORT bool testModuleWaitForSignUps (int timeoutMs)
{
    return CA::MailListRequest::waitForAllToEnd (timeoutMs);
}

// The ACF entry points register what the module describes; this one describes no effect.
AAX_Result GetEffectDescriptions (AAX_ICollection*)
{
    return AAX_ERROR_UNIMPLEMENTED;
}

// What the module answers a host that asks whether it may be unloaded (0: yes).
TEST_MODULE_EXPORT int testModuleCanUnloadNow()
{
    return ACFCanUnloadNow();
}

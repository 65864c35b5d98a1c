#pragma once
// Helpers shared by the AAX library's tests.
#include "FakeHost.h"
#include "aax/module/AAX_Exports.h"
#include <functional>

namespace aaxtest
{
    // Starts the module with a fake host whose service object answers the given versions, so
    // traces and assertion reports reach "services1".."services3"; shuts the module down at the end.
    class ScopedHostServices
    {
    public:
        explicit ScopedHostServices (fake::Host& host, const std::vector<std::string>& versions = { "services1", "services2", "services3" });
        ~ScopedHostServices();
    };

    // The traces the host received: (priority, text).
    std::vector<std::pair<int32_t, std::string>> traces();
    // The conditions of the assertion reports the host received.
    std::vector<std::string> assertions();

    // What this test program's GetEffectDescriptions does (describes nothing and answers 0 by default).
    std::function<AAX_Result (AAX_ICollection*)>& describeEffects();
}

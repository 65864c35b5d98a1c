/*
 * Implements the shared test helpers on the fake host. ScopedHostServices offers a services class,
 * starts the module and shuts it down at scope end. The log filters read the global call log, and
 * describeEffects holds what GetEffectDescriptions runs.
 */
#include "AaxTestSupport.h"
#include <algorithm>

namespace aaxtest
{
    ScopedHostServices::ScopedHostServices (fake::Host& host, const std::vector<std::string>& versions)
    {
        std::vector<std::string> offered = versions;
        host.offerClass ("88882C2D-EBBC-42EF-C0AB-8981B0BD0CCA", "services", offered);
        ACFStartup (static_cast<IACFUnknown*> (host.unknownPointer()));
    }

    ScopedHostServices::~ScopedHostServices()
    {
        ACFShutdown (nullptr);
    }

    std::vector<std::pair<int32_t, std::string>> traces()
    {
        std::vector<std::pair<int32_t, std::string>> found;
        // Every services version keeps the trace at position 4, so the name-prefix test catches
        // traces through whichever version the module holds.
        for (const auto& c : fake::calls())
            if (c.position == 4 && c.interfaceName.rfind ("services", 0) == 0)
                found.emplace_back (int32_t (c.integer (0)), c.texts.at (0));
        return found;
    }

    std::vector<std::string> assertions()
    {
        std::vector<std::string> found;
        for (const auto& c : fake::calls())
            if (c.position == 6 && c.interfaceName == "services3")
                found.push_back (c.texts.at (1));
        return found;
    }

    std::function<AAX_Result (AAX_ICollection*)>& describeEffects()
    {
        // Static, so a description lasts until it is replaced; the registration fixture resets it.
        static std::function<AAX_Result (AAX_ICollection*)> describe;
        return describe;
    }
}

// This program's plug-in description.
AAX_Result GetEffectDescriptions (AAX_ICollection* collection)
{
    auto& describe = aaxtest::describeEffects();
    return describe ? describe (collection) : AAX_Result (0);
}

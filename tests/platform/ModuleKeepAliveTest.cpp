// A module that pins itself stays mapped after the host's dlclose, so a thread of ours that
// outlives the host's handle still runs mapped code; one that does not is really unmapped.
#include "platform/ModuleKeepAlive.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
    constexpr const char* modulePath = LUTORA_KEPT_MODULE;

    template <typename Function>
    Function entry (void* module, const char* name)
    {
        return reinterpret_cast<Function> (dlsym (module, name));
    }

    bool isMapped()
    {
        auto* module = dlopen (modulePath, RTLD_NOW | RTLD_NOLOAD);

        if (module != nullptr)
            dlclose (module);   // gives back only the reference just taken

        return module != nullptr;
    }
}

TEST (ModuleKeepAlive, AModuleThatIsNotKeptIsUnmappedByTheHostsClose)
{
    // Shows that the module below really goes away when not kept, so its staying is the pin's doing.
    auto* module = dlopen (modulePath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr) << dlerror();
    EXPECT_FALSE (entry<bool (*)()> (module, "testModuleIsKept")());

    dlclose (module);

    EXPECT_FALSE (isMapped());
}

TEST (ModuleKeepAlive, AKeptModuleOutlivesTheHostsCloseAndItsCodeStillRuns)
{
    auto* module = dlopen (modulePath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr) << dlerror();

    const auto keepLoaded = entry<bool (*)()> (module, "testModuleKeepLoaded");
    const auto isKept = entry<bool (*)()> (module, "testModuleIsKept");
    const auto answer = entry<int (*)()> (module, "testModuleAnswer");

    ASSERT_TRUE (keepLoaded());
    EXPECT_TRUE (isKept());
    EXPECT_TRUE (keepLoaded());   // asked again by the next thread

    dlclose (module);

    ASSERT_TRUE (isMapped());   // else the call below would run unmapped code
    EXPECT_EQ (answer(), 42);
    EXPECT_TRUE (isKept());
}

TEST (ModuleKeepAlive, CodeInTheProgramItselfCountsAsKept)
{
    EXPECT_TRUE (CA::ModuleKeepAlive::keepLoaded());
    EXPECT_TRUE (CA::ModuleKeepAlive::isKept());
}

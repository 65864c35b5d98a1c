// A module that can pin itself, for the tests of CA::ModuleKeepAlive.
#include "platform/ModuleKeepAlive.h"

#define TEST_MODULE_EXPORT extern "C" __attribute__ ((visibility ("default")))

TEST_MODULE_EXPORT bool testModuleKeepLoaded() { return CA::ModuleKeepAlive::keepLoaded(); }

TEST_MODULE_EXPORT bool testModuleIsKept() { return CA::ModuleKeepAlive::isKept(); }

// Code that runs only while the module is mapped.
TEST_MODULE_EXPORT int testModuleAnswer() { return 42; }

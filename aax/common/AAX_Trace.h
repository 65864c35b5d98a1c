#pragma once
// Traces and assertion reports sent into the host. Outside the module's start-up/shut-down
// window there are no host services and both are dropped silently. Neither throws or stops.
#include "aax/module/AAX.h"

namespace AAX_TracePriority
{
    constexpr int32_t CheckedResultThrowing = 0x04000000;
    constexpr int32_t Error = 0x08000000;             // registration exceptions, chunk writing, process procedures
    constexpr int32_t ParameterCountFailed = 0x10000000;
}

AAX_Result TraceToHost (int32_t priority, const char* format, ...)
#if defined(__GNUC__)
    __attribute__ ((format (printf, 2, 3)))
#endif
    ;

AAX_Result AssertToHost (const char* file, int32_t line, const char* condition);

// Reports a failed condition as written in the source, with this file and line.
#define AAX_ASSERT_TO_HOST(condition) \
    do { if (! (condition)) AssertToHost (__FILE__, __LINE__, #condition); } while (false)

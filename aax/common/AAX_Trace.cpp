/*
 * Formats a trace on the stack and hands it, or an assertion report, to the host services in
 * sHostServices; with none set, both return success without doing anything.
 */
#include "aax/common/AAX_Trace.h"
#include "aax/common/AAX_Errors.h"
#include "aax/host/AAX_VHostServices.h"
#include <cstdarg>
#include <cstdio>

AAX_Result TraceToHost (int32_t priority, const char* format, ...)
{
    // Read once, so the null check and the call use the same pointer.
    AAX_VHostServices* services = sHostServices;
    if (services == nullptr)
        return AAX_SUCCESS;

    char text[512];   // on the stack, so any thread may trace
    va_list args;
    va_start (args, format);
    // A longer message is cut to 511 bytes and still sent.
    const int written = std::vsnprintf (text, sizeof (text), format, args);
    va_end (args);
    if (written < 0)
        return AAX_ERROR_TRACE_FORMAT_FAILED;
    return services->TraceMessage (priority, text);
}

AAX_Result AssertToHost (const char* file, int32_t line, const char* condition)
{
    AAX_VHostServices* services = sHostServices;
    if (services == nullptr)
        return AAX_SUCCESS;
    return services->ReportAssertionFailure (file, line, condition, 1);
}

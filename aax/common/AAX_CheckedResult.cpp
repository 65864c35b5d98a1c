/*
 * Wraps a result code and checks it on construction and on each assignment; a code outside the
 * accepted set, which holds only 0, is traced and thrown.
 */
#include "aax/common/AAX_CheckedResult.h"
#include "aax/common/AAX_Exception.h"
#include "aax/common/AAX_Trace.h"

AAX_CheckedResult::AAX_CheckedResult (AAX_Result result) : current (result)
{
    Check();
}

AAX_CheckedResult& AAX_CheckedResult::operator= (AAX_Result result)
{
    current = result;
    Check();
    return *this;
}

void AAX_CheckedResult::Check()
{
    if (accepted.count (current) != 0)
        return;
    AAX::Exception::ResultError error (current);
    // Cleared before the throw, so the object holds a success value afterwards.
    lastError = current;
    current = 0;
    TraceToHost (AAX_TracePriority::CheckedResultThrowing, "AAX_CheckedResult - throwing %s", error.What().c_str());
    throw error;
}

#pragma once
// Holds a result and throws AAX::Exception::ResultError for any result outside the accepted set.
#include "aax/module/AAX.h"
#include <set>

class AAX_CheckedResult
{
public:
    AAX_CheckedResult (AAX_Result result = 0);
    AAX_CheckedResult& operator= (AAX_Result result);

    AAX_Result Current() const { return current; }
    AAX_Result LastError() const { return lastError; }

    void Check();

private:
    AAX_Result current = 0;
    AAX_Result lastError = 0;
    std::set<AAX_Result> accepted { 0 };
};

#pragma once

#include <string>

// The product's parameter table as plain values, for the VST2 test, which sees the fst
// headers and so cannot include the framework's plug-in headers beside them.
namespace ParameterTable
{
    int size();
    int indexOf (const std::string& id);            // -1 when unknown
    std::string name (int index);
    float defaultNormalised (int index);
    float normalisedFor (int index, float plainValue);
}

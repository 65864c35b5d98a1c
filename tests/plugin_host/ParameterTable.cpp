/*
 * Answers questions about the engine's parameter table by index or id, reading
 * LutoraParameters::table() on each call. Indices go unchecked, so callers pass 0 to size() - 1.
 */
#include "ParameterTable.h"

#include "engine/LutoraParameters.h"

namespace ParameterTable
{
int size()                        { return (int) LutoraParameters::table().size(); }
std::string name (int index)      { return LutoraParameters::table()[(size_t) index].name; }

int indexOf (const std::string& id)
{
    // A linear search on the exact id, so case matters and the first matching row wins.
    for (int i = 0; i < size(); ++i)
        if (id == LutoraParameters::table()[(size_t) i].id)
            return i;
    return -1;
}

float defaultNormalised (int index)
{
    const auto& row = LutoraParameters::table()[(size_t) index];
    // The default comes back through the row's own range, so a skewed range maps it as the host
    // would.
    return row.range().convertTo0to1 (row.defaultValue);
}

float normalisedFor (int index, float plainValue)
{
    return LutoraParameters::table()[(size_t) index].range().convertTo0to1 (plainValue);
}
}

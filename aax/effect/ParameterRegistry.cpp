/*
 * Stores each parameter twice: in a vector that fixes its position and in a map keyed by
 * identifier. AddParameter fills both, and RemoveAllParameters deletes the parameters and empties
 * both, so the two containers always list the same objects.
 */
#include "aax/effect/ParameterRegistry.h"

ParameterRegistry::~ParameterRegistry()
{
    RemoveAllParameters();
}

AAX_IParameter* ParameterRegistry::ParameterAt (int32_t index)
{
    return index >= 0 && index < Count() ? parameters[size_t (index)] : nullptr;
}

const AAX_IParameter* ParameterRegistry::ParameterAt (int32_t index) const
{
    return index >= 0 && index < Count() ? parameters[size_t (index)] : nullptr;
}

AAX_IParameter* ParameterRegistry::FindParameter (const char* identifier)
{
    // The non-const form reuses the const lookup and strips const from its result.
    return const_cast<AAX_IParameter*> (static_cast<const ParameterRegistry*> (this)->FindParameter (identifier));
}

const AAX_IParameter* ParameterRegistry::FindParameter (const char* identifier) const
{
    if (identifier == nullptr)
        return nullptr;
    const auto found = byIdentifier.find (identifier);
    return found != byIdentifier.end() ? found->second : nullptr;
}

int32_t ParameterRegistry::IndexOf (const char* identifier) const
{
    if (identifier == nullptr)
        return -1;
    // Positions are found by a linear strcmp scan, not through the map; -1 means absent or a null
    // identifier.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (std::strcmp (parameters[i]->GetIdentifier(), identifier) == 0)
            return int32_t (i);
    return -1;
}

void ParameterRegistry::AddParameter (AAX_IParameter* parameter)
{
    if (parameter == nullptr || byIdentifier.count (parameter->GetIdentifier()) != 0)
        return;
    // The registry's current delegate is attached at insertion, so SetAutomation has to come
    // before adding a parameter for that parameter to receive it.
    parameter->AttachAutomation (automation);
    parameters.push_back (parameter);
    byIdentifier.emplace (parameter->GetIdentifier(), parameter);
}

void ParameterRegistry::RemoveAllParameters()
{
    for (auto* parameter : parameters)
        delete parameter;   // its destructor detaches it from its delegate
    parameters.clear();
    byIdentifier.clear();
}

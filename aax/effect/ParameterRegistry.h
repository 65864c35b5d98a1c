#pragma once
// Owns an effect instance's parameters and finds them by identifier or position.
#include "aax/effect/AAX_IParameter.h"
#include <map>
#include <string>
#include <vector>

class ParameterRegistry
{
public:
    ParameterRegistry() = default;
    ~ParameterRegistry();

    void SetAutomation (AAX_IAutomationDelegate* delegate) { automation = delegate; }
    AAX_IAutomationDelegate* Automation() const { return automation; }

    int32_t Count() const { return int32_t (parameters.size()); }
    AAX_IParameter* ParameterAt (int32_t index);
    const AAX_IParameter* ParameterAt (int32_t index) const;
    AAX_IParameter* FindParameter (const char* identifier);
    const AAX_IParameter* FindParameter (const char* identifier) const;
    int32_t IndexOf (const char* identifier) const;

    // Takes ownership unless the identifier is already registered (then the caller keeps it).
    void AddParameter (AAX_IParameter* parameter);
    void RemoveAllParameters();

private:
    AAX_IAutomationDelegate* automation = nullptr;
    std::vector<AAX_IParameter*> parameters;
    std::map<std::string, AAX_IParameter*> byIdentifier;

    ParameterRegistry (const ParameterRegistry&) = delete;
    ParameterRegistry& operator= (const ParameterRegistry&) = delete;
};

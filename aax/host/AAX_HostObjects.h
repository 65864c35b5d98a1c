#pragma once
// IDs shared by several wrappers, and creation of host objects through the host's component
// factory.
#include "aax/module/AAX.h"

namespace AAX
{
    constexpr acfIID IID_ComponentFactory = MakeIID ("382B6A96-7FD0-11D6-BCFE-00306542A024");
    constexpr acfIID IID_DescriptionHost = MakeIID ("E5BC71DF-4C1F-4CC4-814A-5A7DD0E70EF5");
    constexpr acfIID IID_HostDefinition = MakeIID ("E51741F1-7FCF-11D6-AAC3-00306542A024");
    constexpr acfIID IID_PluginDefinition = MakeIID ("00EEF015-7FD0-11D6-8485-00306542A024");
    constexpr acfIID IID_ControllerV2 = MakeIID ("4C59AA0E-D7C0-4205-8B6C-32468D42D202");
    // The effect-parameters interface by which the GUI and the other bases find their instance.
    constexpr acfIID IID_EffectParameters = MakeIID ("964E333D-334C-533F-C2C7-3834C3C23E3E");

    // Component factory operation 3: (class ID, outer unknown, interface ID, out object).
    AAX_Result CreateWithFactory (IACFUnknown* factory, const acfCLSID& clsid, const acfIID& iid, IACFUnknown** out);

    // Asks the host's unknown for its factory, creates one object and releases the factory.
    // Null when the host has no factory or the creation fails.
    IACFUnknown* CreateHostObject (IACFUnknown* hostUnknown, const acfCLSID& clsid, const acfIID& iid);
}

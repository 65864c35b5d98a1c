#pragma once
// The seven ACF entry points through which the AAX host loads and drives the module, and the
// registration they run.
#include "aax/host/AAX_VCollection.h"

#if defined(_WIN32)
 #define AAX_EXPORT extern "C" __declspec (dllexport)
#else
 #define AAX_EXPORT extern "C" __attribute__ ((visibility ("default")))
#endif

constexpr uint64_t AAX_SDKVersion = 0x0000020601345598ull;

// {729DD3E6-D3DC-484C-9169-F064A012601D}
constexpr acfIID AAX_Feature_StemFormat = AAX::MakeIID ("729DD3E6-D3DC-484C-9169-F064A012601D");

AAX_EXPORT AAX_Result ACFGetSDKVersion (uint64_t* version);
AAX_EXPORT AAX_Result ACFStartup (IACFUnknown* hostUnknown);
AAX_EXPORT AAX_Result ACFShutdown (IACFUnknown* hostUnknown);
AAX_EXPORT AAX_Result ACFCanUnloadNow();
AAX_EXPORT AAX_Result ACFGetClassFactory (IACFUnknown* hostUnknown, const acfCLSID* clsid, const acfIID* iid, void** factory);
AAX_EXPORT AAX_Result ACFRegisterComponent (IACFUnknown* hostUnknown, uint32_t index, uint64_t* componentID);
AAX_EXPORT AAX_Result ACFRegisterPlugin (IACFUnknown* hostUnknown, IACFUnknown** pluginDefinition);

// Builds the collection, lets the plug-in describe its effects into it and hands the host the
// collection's plug-in definition interface.
AAX_Result AAXRegisterPlugin (IACFUnknown* hostUnknown, IACFUnknown** pluginDefinition);

// Provided by the plug-in: describes its effects into the collection (creates the effect
// descriptor, fills it, registers it, sets the manufacturer, package titles and revision).
// Any exception it throws is turned into a result code by AAXRegisterPlugin.
AAX_Result GetEffectDescriptions (AAX_ICollection* collection);

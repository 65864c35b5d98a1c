// The module's seven ACF entry points live in the AAX library; the linker pulls them in by name
// and the export list makes them the module's only exported symbols. The plug-in's part of
// registration is GetEffectDescriptions (LutoraEffectDescription.cpp).

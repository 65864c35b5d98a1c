#pragma once

#include "aax/host/AAX_VCollection.h"

// The plug-in's description of itself, run by the module's registration entry point: the
// effect's names and category, its two creation procedures, one component per supported
// channel layout with its context fields, properties and process procedure, and the package's
// identity.
AAX_Result GetEffectDescriptions (AAX_ICollection* collection);

#pragma once
#include "aax/common/AAX_CString.h"

// The readable text of a result code; "<unknown error code>" for codes without one.
AAX_CString ResultCodeText (AAX_Result code);

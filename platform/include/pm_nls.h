// National language support.
#pragma once

#include "pm_types.h"

// Upper-cases a NUL-terminated string in place in the given code page (0: the
// system's, 850); returns its length.
USHORT WinUpper(HAB hab, USHORT idcp, USHORT idcc, PSZ psz);

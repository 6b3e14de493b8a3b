// National-language support: case conversion for code page 850.
#pragma once

#include "pm_types.h"

// Converts psz to upper case in place and returns its length. Code page 0
// (the system default) and 850 convert the accented letters too; any other
// code page converts a-z only. The country code is not needed.
USHORT WinUpper(HAB hab, USHORT idcp, USHORT idcc, PSZ psz);

// Upper case of one character under the same rules.
USHORT WinUpperChar(HAB hab, USHORT idcp, USHORT idcc, USHORT c);

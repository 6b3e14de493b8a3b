// National-language support: case conversion for code page 850.
#pragma once

#include "pm_types.h"

// Converts psz to upper case in place and returns its length. Code page 0
// (the system default) and 850 convert the accented letters too; any other
// code page converts a-z only. The country code is not needed.
USHORT WinUpper(HAB hab, USHORT idcp, USHORT idcc, PSZ psz);

// Upper case of one character under the same rules.
USHORT WinUpperChar(HAB hab, USHORT idcp, USHORT idcc, USHORT c);

// Code page 1208: UTF-8, the host's own text (its terminal, its file names).
#define CP_UTF8_HOST 1208

// Translates the string pszSource of code page cpSource into pchDest of
// code page cpDest, at most cchDestMax bytes with the terminating zero.
// Code page 850 (or 0) to CP_UTF8_HOST, and the same code page on both
// sides, are the translations known; FALSE for others, and when the result
// does not fit (pchDest then holds what fitted, whole characters only).
BOOL WinCpTranslateString(HAB hab, USHORT cpSource, PCSZ pszSource, USHORT cpDest, USHORT cchDestMax, PSZ pchDest);

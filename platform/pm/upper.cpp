// Upper-casing by code page.
#include "pm_nls.h"

#include "codepage.h"

namespace {

bool IsCodePage850(USHORT idcp) { return idcp == 0 || idcp == 850; }

BYTE UpperByte(USHORT idcp, BYTE b) {
    if (IsCodePage850(idcp)) return CpUpper(b);
    return (b >= 'a' && b <= 'z') ? static_cast<BYTE>(b - 'a' + 'A') : b;
}

}  // namespace

USHORT WinUpper(HAB /*hab*/, USHORT idcp, USHORT /*idcc*/, PSZ psz) {
    if (!psz) return 0;
    USHORT length = 0;
    for (PSZ p = psz; *p; ++p, ++length)
        *p = static_cast<CHAR>(UpperByte(idcp, static_cast<BYTE>(*p)));
    return length;
}

USHORT WinUpperChar(HAB /*hab*/, USHORT idcp, USHORT /*idcc*/, USHORT c) {
    if (c > 0xFF) return c;
    return UpperByte(idcp, static_cast<BYTE>(c));
}

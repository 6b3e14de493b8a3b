// Upper-casing and translating by code page.
#include "pm_nls.h"

#include <cstring>
#include <string>

#include "codepage.h"

namespace {

// Upper-cases bytes in place and translates strings between code pages, with 0 standing for 850.
// Outside 850 only a to z change, so the bytes of a multibyte UTF-8 character stay whole.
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

BOOL WinCpTranslateString(HAB /*hab*/, USHORT cpSource, PCSZ pszSource, USHORT cpDest, USHORT cchDestMax, PSZ pchDest) {
    if (!pszSource || !pchDest || cchDestMax == 0) return FALSE;
    // An unsupported pair of code pages thus leaves an empty string.
    pchDest[0] = 0;
    std::string out;
    if (cpSource == cpDest || (IsCodePage850(cpSource) && IsCodePage850(cpDest)))
        out = pszSource;
    else if (IsCodePage850(cpSource) && cpDest == CP_UTF8_HOST)
        Cp850ToUtf8(pszSource, &out);
    else
        return FALSE;
    // Strictly less, to leave room for the terminating null.
    if (out.size() < cchDestMax) {
        std::memcpy(pchDest, out.c_str(), out.size() + 1);
        return TRUE;
    }
    // Cut before a character that does not fit, never inside one.
    size_t n = cchDestMax - 1;
    // out[n] is the first byte left out; while it continues a character, the cut moves back. For
    // bytes 61 C3 A9 and cchDestMax 3, n goes from 2 to 1 and only 61 is copied.
    if (cpDest == CP_UTF8_HOST)
        while (n > 0 && (static_cast<unsigned char>(out[n]) & 0xC0) == 0x80) --n;
    std::memcpy(pchDest, out.data(), n);
    pchDest[n] = 0;
    return FALSE;
}

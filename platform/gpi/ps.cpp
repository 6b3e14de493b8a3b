// Presentation spaces and the Gpi* calls that draw through them.
//
//  1. The presentation space table
//  2. Attributes: colour, position
//  3. Text and fonts
#include "gpi_internal.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace gpi {

// ============================================================================
// 1. The presentation space table
// ============================================================================

namespace {

// Keeps a table of drawing contexts behind integer handles and runs the text calls that draw
// through them. CreatePS fills a slot and returns its handle; calls that take a handle look it up
// through PsFind before they read or change the slot. The setters only store colours, position,
// mix mode and font choice, and GpiCharString turns that state into one drawing call clipped to
// the slot's region, then moves the position on. A font must be bound to an identifier by
// GpiCreateLogFont before GpiSetCharSet can select it.
struct PresSpace {
    bool     used = false;
    uint16_t generation = 0;
    POINTL   origin{0, 0};
    Region   clip;
    LONG     color = CLR_DEFAULT;
    LONG     backColor = CLR_BACKGROUND;
    LONG     backMix = BM_LEAVEALONE;
    POINTL   pos{0, 0};
    LONG     lcid = LCID_DEFAULT;
    // One element more than the largest identifier, so that 1 to 254 index it directly.
    std::array<FontId, kMaxLcidValue + 1> logFonts{};  // by local identifier; 0 unused
    uint32_t owner = 0;
};

// Growing the table in CreatePS can move its elements, so a pointer from PsFind must not be kept
// across that call.
std::vector<PresSpace>& PsTable() {
    static std::vector<PresSpace> table;
    return table;
}

// Handles carry a tag in the top bits, a generation and the slot, so a stale
// or made-up handle is refused.
constexpr HPS kPsTag = 0x50000000u;

// The slot is stored plus one, so a zero low half never names a slot. Slot 0 in generation 1 gives
// 0x50010001.
HPS PsHandle(size_t slot, uint16_t generation) {
    return kPsTag | (static_cast<HPS>(generation & 0xFFF) << 16) | static_cast<HPS>(slot + 1);
}

}  // namespace

static PresSpace* PsFind(HPS hps) {
    if ((hps & 0xF0000000u) != kPsTag) return nullptr;
    size_t slot = (hps & 0xFFFF);
    if (slot == 0 || slot > PsTable().size()) return nullptr;
    PresSpace& ps = PsTable()[slot - 1];
    // Only the low 12 bits of the generation fit in a handle, so both sides are masked before they
    // are compared.
    if (!ps.used || (ps.generation & 0xFFF) != ((hps >> 16) & 0xFFF)) return nullptr;
    return &ps;
}

// Takes the lowest free slot and grows the table only when none is free. All attributes start from
// the defaults of PresSpace.
HPS CreatePS(POINTL origin, const Region& clip) {
    std::vector<PresSpace>& table = PsTable();
    size_t slot = 0;
    while (slot < table.size() && table[slot].used) ++slot;
    if (slot == table.size()) {
        // Slot plus one has to fit the handle's low 16 bits, so the table stops at 65535 entries.
        if (table.size() >= 0xFFFF) return NULLHANDLE;
        table.emplace_back();
    }
    PresSpace& ps = table[slot];
    // Read before the slot is reset, which would put the count back to 0 and let a handle from the
    // slot's previous use match again.
    uint16_t generation = static_cast<uint16_t>(ps.generation + 1);
    ps = PresSpace{};
    ps.used = true;
    ps.generation = generation;
    ps.origin = origin;
    ps.clip = clip;
    return PsHandle(slot, generation);
}

void SetPSClip(HPS hps, POINTL origin, const Region& clip) {
    if (PresSpace* ps = PsFind(hps)) {
        ps->origin = origin;
        ps->clip = clip;
    }
}

// Frees the slot for reuse but carries its generation over, since CreatePS counts on from it. A
// second call with the same handle finds the slot unused and returns false.
bool DestroyPS(HPS hps) {
    PresSpace* ps = PsFind(hps);
    if (!ps) return false;
    uint16_t generation = ps->generation;
    *ps = PresSpace{};
    ps->generation = generation;
    return true;
}

bool ValidPS(HPS hps) { return PsFind(hps) != nullptr; }

void SetPSOwner(HPS hps, uint32_t owner) {
    if (PresSpace* ps = PsFind(hps)) ps->owner = owner;
}

uint32_t PSOwner(HPS hps) {
    PresSpace* ps = PsFind(hps);
    return ps ? ps->owner : 0;
}

// The region is handed out by address, not copied: it stays good only until the space is destroyed
// or the table grows.
bool PsDrawTarget(HPS hps, POINTL* origin, const Region** clip) {
    PresSpace* ps = PsFind(hps);
    if (!ps) return false;
    *origin = ps->origin;
    *clip = &ps->clip;
    return true;
}

FontId PsFont(HPS hps) {
    PresSpace* ps = PsFind(hps);
    if (!ps) return SystemFont();
    // lcid is either the default or an identifier with a font, because GpiSetCharSet refuses
    // unbound ones and GpiDeleteSetId deselects the one it frees.
    FontId f = ps->lcid == LCID_DEFAULT ? 0 : ps->logFonts[ps->lcid];
    return f ? f : SystemFont();
}

LONG PsColor(HPS hps) {
    PresSpace* ps = PsFind(hps);
    return ps ? ps->color : CLR_DEFAULT;
}

}  // namespace gpi

using gpi::PresSpace;
using gpi::PsFind;

// ============================================================================
// 2. Attributes: colour, position
// ============================================================================

// The foreground default is black.

static uint32_t GpiForeground(const PresSpace& ps) {
    return ps.color == CLR_DEFAULT ? 0x000000 : gpi::ResolveColor(ps.color);
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
    PresSpace* ps = PsFind(hps);
    if (!ps || !gpi::ColorValid(lColor)) return FALSE;
    // Stored as the caller gave it; it becomes a pixel value only when text is drawn.
    ps->color = lColor;
    return TRUE;
}

BOOL GpiSetBackColor(HPS hps, LONG lColor) {
    PresSpace* ps = PsFind(hps);
    if (!ps || !gpi::ColorValid(lColor)) return FALSE;
    ps->backColor = lColor;
    return TRUE;
}

BOOL GpiSetBackMix(HPS hps, LONG lMixMode) {
    PresSpace* ps = PsFind(hps);
    if (!ps) return FALSE;
    // Folded into the mode it stands for, so the field holds one of two values and GpiCharString
    // needs a single test.
    if (lMixMode == BM_DEFAULT) lMixMode = BM_LEAVEALONE;
    if (lMixMode != BM_LEAVEALONE && lMixMode != BM_OVERPAINT) return FALSE;
    ps->backMix = lMixMode;
    return TRUE;
}

BOOL GpiMove(HPS hps, const POINTL* pptl) {
    PresSpace* ps = PsFind(hps);
    if (!ps || !pptl) return FALSE;
    ps->pos = *pptl;
    return TRUE;
}

// ============================================================================
// 3. Text and fonts
// ============================================================================

static LONG GpiCount(LONG lCount, PCSZ pch) {
    if (!pch || lCount < 0) return -1;
    return lCount;
}

// Draws at the current position and advances it by the width drawn, so successive calls continue
// one line. With the position at x 10 and the origin at 200, drawing starts at desktop x 210; an
// advance of 24 leaves the position at 34. A count of 0 is accepted.
LONG GpiCharString(HPS hps, LONG lCount, PCSZ pchString) {
    PresSpace* ps = PsFind(hps);
    LONG count = GpiCount(lCount, pchString);
    if (!ps || count < 0) return GPI_ERROR;
    gpi::FontId font = gpi::PsFont(hps);
    LONG x = ps->pos.x + ps->origin.x, y = ps->pos.y + ps->origin.y;
    if (ps->backMix == BM_OVERPAINT)
        ps->pos.x += gpi::DrawTextOpaque(font, x, y, pchString, count, GpiForeground(*ps),
                                         gpi::ResolveColor(ps->backColor), ps->clip);
    else
        ps->pos.x += gpi::DrawText(font, x, y, pchString, count, GpiForeground(*ps), ps->clip);
    return GPI_OK;
}

// The position stays moved even when the string is then refused.
LONG GpiCharStringAt(HPS hps, const POINTL* pptlStart, LONG lCount, PCSZ pchString) {
    if (!GpiMove(hps, pptlStart)) return GPI_ERROR;
    return GpiCharString(hps, lCount, pchString);
}

BOOL GpiLoadFonts(HAB /*hab*/, PCSZ pszFilename) {
    if (!pszFilename) return FALSE;
    return gpi::LoadFontFile(pszFilename) ? TRUE : FALSE;
}

// Returns how many matching fonts did not fit and sets *plReqFonts to the number written. With 5
// matches and room for 2, it writes 2 and returns 3; asking for 0 returns the full count, and
// afmMetrics may then be null.
LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts,
                   LONG lMetricsLength, PFONTMETRICS afmMetrics) {
    if (!PsFind(hps) || !plReqFonts || *plReqFonts < 0 || lMetricsLength < 0) return GPI_ALTERROR;
    if ((flOptions & (QF_PUBLIC | QF_PRIVATE)) == 0) return GPI_ALTERROR;
    if (*plReqFonts > 0 && lMetricsLength > 0 && !afmMetrics) return GPI_ALTERROR;
    std::vector<gpi::FontId> found = gpi::ListFonts(flOptions, pszFacename);
    LONG wanted = *plReqFonts, given = 0;
    // A caller's record shorter than FONTMETRICS gets only its leading bytes; a longer one keeps
    // its tail untouched.
    LONG copyLength = std::min<LONG>(lMetricsLength, sizeof(FONTMETRICS));
    for (gpi::FontId f : found) {
        if (given >= wanted) break;
        if (copyLength > 0) {
            FONTMETRICS fm;
            gpi::QueryMetrics(f, &fm);
            // Records follow each other at the caller's record length.
            std::memcpy(reinterpret_cast<char*>(afmMetrics) + given * lMetricsLength, &fm, copyLength);
        }
        ++given;
    }
    *plReqFonts = given;
    return static_cast<LONG>(found.size()) - given;
}

// Binds a font to an identifier, replacing an earlier one. If that identifier is currently
// selected, the next string already uses the new font.
LONG GpiCreateLogFont(HPS hps, const STR8* /*pName*/, LONG lLcid, const FATTRS* pfatAttrs) {
    PresSpace* ps = PsFind(hps);
    if (!ps || !pfatAttrs || lLcid < 1 || lLcid > gpi::kMaxLcidValue) return GPI_ERROR;
    gpi::FontId font = gpi::MatchFont(*pfatAttrs);
    LONG result = FONT_MATCH;
    if (font == 0) {
        // No such face: the nearest the system has, as the caller asked for
        // a fixed or a proportional font.
        font = (pfatAttrs->fsType & FATTR_TYPE_FIXED) ? gpi::FixedFont() : gpi::SystemFont();
        result = FONT_DEFAULT;
    }
    ps->logFonts[lLcid] = font;
    return result;
}

BOOL GpiDeleteSetId(HPS hps, LONG lLcid) {
    PresSpace* ps = PsFind(hps);
    if (!ps || lLcid < 1 || lLcid > gpi::kMaxLcidValue || ps->logFonts[lLcid] == 0) return FALSE;
    ps->logFonts[lLcid] = 0;
    // Without this, the selection would point at an emptied entry that a later GpiCreateLogFont
    // could fill with another font.
    if (ps->lcid == lLcid) ps->lcid = LCID_DEFAULT;
    return TRUE;
}

BOOL GpiSetCharSet(HPS hps, LONG llcid) {
    PresSpace* ps = PsFind(hps);
    if (!ps) return FALSE;
    if (llcid != LCID_DEFAULT && (llcid < 1 || llcid > gpi::kMaxLcidValue || ps->logFonts[llcid] == 0))
        return FALSE;
    ps->lcid = llcid;
    return TRUE;
}

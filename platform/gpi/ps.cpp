// Presentation spaces and the Gpi* calls that draw through them.
//
//  1. The presentation space table
//  2. Attributes: colours, mixes, position
//  3. Figures: lines, boxes, pels
//  4. Text and fonts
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

struct PresSpace {
    bool     used = false;
    uint16_t generation = 0;
    POINTL   origin{0, 0};
    Region   clip;
    LONG     color = CLR_DEFAULT;
    LONG     backColor = CLR_DEFAULT;
    LONG     mix = FM_DEFAULT;
    LONG     backMix = BM_DEFAULT;
    POINTL   pos{0, 0};
    LONG     lcid = LCID_DEFAULT;
    std::array<FontId, kMaxLcidValue + 1> logFonts{};  // by local identifier; 0 unused
    uint32_t owner = 0;
};

std::vector<PresSpace>& PsTable() {
    static std::vector<PresSpace> table;
    return table;
}

// Handles carry a tag in the top bits, a generation and the slot, so a stale
// or made-up handle is refused.
constexpr HPS kPsTag = 0x50000000u;

HPS PsHandle(size_t slot, uint16_t generation) {
    return kPsTag | (static_cast<HPS>(generation & 0xFFF) << 16) | static_cast<HPS>(slot + 1);
}

}  // namespace

static PresSpace* PsFind(HPS hps) {
    if ((hps & 0xF0000000u) != kPsTag) return nullptr;
    size_t slot = (hps & 0xFFFF);
    if (slot == 0 || slot > PsTable().size()) return nullptr;
    PresSpace& ps = PsTable()[slot - 1];
    if (!ps.used || (ps.generation & 0xFFF) != ((hps >> 16) & 0xFFF)) return nullptr;
    return &ps;
}

HPS CreatePS(POINTL origin, const Region& clip) {
    std::vector<PresSpace>& table = PsTable();
    size_t slot = 0;
    while (slot < table.size() && table[slot].used) ++slot;
    if (slot == table.size()) {
        if (table.size() >= 0xFFFF) return NULLHANDLE;
        table.emplace_back();
    }
    PresSpace& ps = table[slot];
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
// 2. Attributes: colours, mixes, position
// ============================================================================

// The foreground default is black, the background default white.
static constexpr LONG kClrError = -255;

static uint32_t GpiForeground(const PresSpace& ps) {
    return ps.color == CLR_DEFAULT ? 0x000000 : gpi::ResolveColor(ps.color);
}
static uint32_t GpiBackground(const PresSpace& ps) {
    return ps.backColor == CLR_DEFAULT ? 0xFFFFFF : gpi::ResolveColor(ps.backColor);
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
    PresSpace* ps = PsFind(hps);
    if (!ps || !gpi::ColorValid(lColor)) return FALSE;
    ps->color = lColor;
    return TRUE;
}

LONG GpiQueryColor(HPS hps) {
    PresSpace* ps = PsFind(hps);
    return ps ? ps->color : kClrError;
}

BOOL GpiSetBackColor(HPS hps, LONG lColor) {
    PresSpace* ps = PsFind(hps);
    if (!ps || !gpi::ColorValid(lColor)) return FALSE;
    ps->backColor = lColor;
    return TRUE;
}

BOOL GpiSetMix(HPS hps, LONG lMixMode) {
    PresSpace* ps = PsFind(hps);
    if (!ps) return FALSE;
    switch (lMixMode) {
        case FM_DEFAULT: case FM_OR: case FM_OVERPAINT: case FM_XOR: case FM_LEAVEALONE: case FM_INVERT:
            ps->mix = lMixMode;
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL GpiSetBackMix(HPS hps, LONG lMixMode) {
    PresSpace* ps = PsFind(hps);
    if (!ps) return FALSE;
    if (lMixMode != BM_DEFAULT && lMixMode != BM_OVERPAINT && lMixMode != BM_LEAVEALONE) return FALSE;
    ps->backMix = lMixMode;
    return TRUE;
}

BOOL GpiMove(HPS hps, const POINTL* pptl) {
    PresSpace* ps = PsFind(hps);
    if (!ps || !pptl) return FALSE;
    ps->pos = *pptl;
    return TRUE;
}

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptl) {
    PresSpace* ps = PsFind(hps);
    if (!ps || !pptl) return FALSE;
    *pptl = ps->pos;
    return TRUE;
}

// ============================================================================
// 3. Figures: lines, boxes, pels
// ============================================================================

// Fills a desktop rectangle with the PS's foreground in its mix.
static void GpiMixRect(const PresSpace& ps, const RECTL& r) {
    switch (ps.mix) {
        case FM_LEAVEALONE: return;
        case FM_XOR: case FM_INVERT: gpi::InvertRect(r, ps.clip); return;
        default: gpi::FillRect(r, GpiForeground(ps), ps.clip); return;
    }
}

static void GpiPel(const PresSpace& ps, LONG x, LONG y) {
    GpiMixRect(ps, RECTL{x, y, x + 1, y + 1});
}

LONG GpiLine(HPS hps, const POINTL* pptlEndPoint) {
    PresSpace* ps = PsFind(hps);
    if (!ps || !pptlEndPoint) return GPI_ERROR;
    LONG x0 = ps->pos.x + ps->origin.x, y0 = ps->pos.y + ps->origin.y;
    LONG x1 = pptlEndPoint->x + ps->origin.x, y1 = pptlEndPoint->y + ps->origin.y;
    if (x0 == x1 || y0 == y1) {
        // Straight lines, the common case, as one rectangle; both ends drawn.
        GpiMixRect(*ps, RECTL{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1});
    } else {
        LONG dx = std::labs(x1 - x0), dy = -std::labs(y1 - y0);
        LONG sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
        for (;;) {
            GpiPel(*ps, x0, y0);
            if (x0 == x1 && y0 == y1) break;
            LONG e2 = 2 * err;
            if (e2 >= dy) { err += dy; x0 += sx; }
            if (e2 <= dx) { err += dx; y0 += sy; }
        }
    }
    ps->pos = *pptlEndPoint;
    return GPI_OK;
}

LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG /*lHRound*/, LONG /*lVRound*/) {
    PresSpace* ps = PsFind(hps);
    if (!ps || !pptlPoint) return GPI_ERROR;
    if (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL) return GPI_ERROR;
    // The box includes both corners.
    LONG x0 = std::min(ps->pos.x, pptlPoint->x) + ps->origin.x;
    LONG x1 = std::max(ps->pos.x, pptlPoint->x) + ps->origin.x + 1;
    LONG y0 = std::min(ps->pos.y, pptlPoint->y) + ps->origin.y;
    LONG y1 = std::max(ps->pos.y, pptlPoint->y) + ps->origin.y + 1;
    if (lControl == DRO_OUTLINE) {
        GpiMixRect(*ps, RECTL{x0, y0, x1, y0 + 1});
        if (y1 - y0 > 1) GpiMixRect(*ps, RECTL{x0, y1 - 1, x1, y1});
        if (y1 - y0 > 2) {
            GpiMixRect(*ps, RECTL{x0, y0 + 1, x0 + 1, y1 - 1});
            if (x1 - x0 > 1) GpiMixRect(*ps, RECTL{x1 - 1, y0 + 1, x1, y1 - 1});
        }
    } else {
        GpiMixRect(*ps, RECTL{x0, y0, x1, y1});
    }
    return GPI_OK;
}

LONG GpiSetPel(HPS hps, const POINTL* pptl) {
    PresSpace* ps = PsFind(hps);
    if (!ps || !pptl) return GPI_ERROR;
    GpiPel(*ps, pptl->x + ps->origin.x, pptl->y + ps->origin.y);
    return GPI_OK;
}

// ============================================================================
// 4. Text and fonts
// ============================================================================

static LONG GpiCount(LONG lCount, PCSZ pch) {
    if (!pch || lCount < 0) return -1;
    return lCount;
}

LONG GpiCharString(HPS hps, LONG lCount, PCSZ pchString) {
    PresSpace* ps = PsFind(hps);
    LONG count = GpiCount(lCount, pchString);
    if (!ps || count < 0) return GPI_ERROR;
    gpi::FontId font = gpi::PsFont(hps);
    LONG x = ps->pos.x + ps->origin.x, y = ps->pos.y + ps->origin.y;
    if (ps->backMix == BM_OVERPAINT) {
        LONG cx, cy, desc;
        gpi::FontCell(font, &cx, &cy, &desc);
        LONG w = gpi::TextWidth(font, pchString, count);
        gpi::FillRect(RECTL{x, y - desc, x + w, y - desc + cy}, GpiBackground(*ps), ps->clip);
    }
    LONG advance;
    if (ps->mix == FM_LEAVEALONE)
        advance = gpi::TextWidth(font, pchString, count);
    else if (ps->mix == FM_XOR || ps->mix == FM_INVERT)
        advance = gpi::DrawTextInverted(font, x, y, pchString, count, ps->clip);
    else
        advance = gpi::DrawText(font, x, y, pchString, count, GpiForeground(*ps), ps->clip);
    ps->pos.x += advance;
    return GPI_OK;
}

LONG GpiCharStringAt(HPS hps, const POINTL* pptlStart, LONG lCount, PCSZ pchString) {
    if (!GpiMove(hps, pptlStart)) return GPI_ERROR;
    return GpiCharString(hps, lCount, pchString);
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints) {
    PresSpace* ps = PsFind(hps);
    LONG count = GpiCount(lCount1, pchString);
    if (!ps || count < 0 || lCount2 < 0 || (lCount2 > 0 && !aptlPoints)) return FALSE;
    gpi::FontId font = gpi::PsFont(hps);
    LONG cx, cy, desc;
    gpi::FontCell(font, &cx, &cy, &desc);
    LONG w = gpi::TextWidth(font, pchString, count);
    const POINTL box[TXTBOX_COUNT] = {{0, cy - desc}, {0, -desc}, {w, cy - desc}, {w, -desc}, {w, 0}};
    for (LONG i = 0; i < lCount2 && i < TXTBOX_COUNT; ++i) aptlPoints[i] = box[i];
    return TRUE;
}

BOOL GpiLoadFonts(HAB /*hab*/, PCSZ pszFilename) {
    if (!pszFilename) return FALSE;
    return gpi::LoadFontFile(pszFilename) ? TRUE : FALSE;
}

LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts,
                   LONG lMetricsLength, PFONTMETRICS afmMetrics) {
    if (!PsFind(hps) || !plReqFonts || *plReqFonts < 0 || lMetricsLength < 0) return GPI_ALTERROR;
    if ((flOptions & (QF_PUBLIC | QF_PRIVATE)) == 0) return GPI_ALTERROR;
    if (*plReqFonts > 0 && lMetricsLength > 0 && !afmMetrics) return GPI_ALTERROR;
    std::vector<gpi::FontId> found = gpi::ListFonts(flOptions, pszFacename);
    LONG wanted = *plReqFonts, given = 0;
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

LONG GpiQueryCharSet(HPS hps) {
    PresSpace* ps = PsFind(hps);
    return ps ? ps->lcid : GPI_ERROR;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
    if (!PsFind(hps) || !pfmMetrics || lMetricsLength <= 0) return FALSE;
    FONTMETRICS fm;
    gpi::QueryMetrics(gpi::PsFont(hps), &fm);
    std::memcpy(pfmMetrics, &fm, std::min<LONG>(lMetricsLength, sizeof(FONTMETRICS)));
    return TRUE;
}

// Fonts: the host's fonts (the system's own files, or what fontconfig
// finds) rasterised once by FreeType into a glyph cache per font, then
// drawn by blending coverage.
// The glyphs are also kept in a file (font_cache.cpp), so that a later
// start loads neither library.
//
//  0. FreeType and fontconfig, opened only while the fonts are built
//  1. Host font lookup
//  2. Building a font: glyphs, measured cell, fallback
//  3. The font table and the platform's font files
//  4. Metrics
//  5. Drawing text
#include "gpi_internal.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <strings.h>

#include "codepage.h"

namespace gpi {

const char* fontLibraryFiles[2] = {"libfreetype.so.6", "libfontconfig.so.1"};
const char* packagedFontFolder = "/usr/share/fonts/opentype/urw-base35/";

namespace {

// The faces the layer offers and the host fonts that stand for them.
constexpr const char* kSystemFace = "System Proportional";
constexpr const char* kSystemPattern = "Helvetica";
constexpr LONG kSystemPixels = 13;
constexpr const char* kFixedFace = "Courier";
constexpr const char* kFixedPattern = "Courier:spacing=mono:weight=bold";
constexpr LONG kFixedPixels = 16;

// ============================================================================
// 0. FreeType and fontconfig
// ============================================================================

// Every glyph is in the cache once the fonts are built, so the two libraries
// are opened for the build and closed after it: their code and tables, and
// the libraries they bring with them, do not stay resident (over 1 MB).
struct FontLibraries {
    void* freetype = nullptr;
    void* fontconfig = nullptr;
    decltype(&::FT_Init_FreeType) FT_Init_FreeType = nullptr;
    decltype(&::FT_Done_FreeType) FT_Done_FreeType = nullptr;
    decltype(&::FT_New_Face) FT_New_Face = nullptr;
    decltype(&::FT_Done_Face) FT_Done_Face = nullptr;
    decltype(&::FT_Set_Pixel_Sizes) FT_Set_Pixel_Sizes = nullptr;
    decltype(&::FT_Get_Char_Index) FT_Get_Char_Index = nullptr;
    decltype(&::FT_Load_Glyph) FT_Load_Glyph = nullptr;
    decltype(&::FT_Render_Glyph) FT_Render_Glyph = nullptr;
    decltype(&::FcInit) FcInit = nullptr;
    decltype(&::FcFini) FcFini = nullptr;
    decltype(&::FcConfigCreate) FcConfigCreate = nullptr;
    decltype(&::FcConfigDestroy) FcConfigDestroy = nullptr;
    decltype(&::FcConfigParseAndLoad) FcConfigParseAndLoad = nullptr;
    decltype(&::FcConfigBuildFonts) FcConfigBuildFonts = nullptr;
    decltype(&::FcConfigGetCacheDirs) FcConfigGetCacheDirs = nullptr;
    decltype(&::FcStrListNext) FcStrListNext = nullptr;
    decltype(&::FcStrListDone) FcStrListDone = nullptr;
    decltype(&::FcNameParse) FcNameParse = nullptr;
    decltype(&::FcConfigSubstitute) FcConfigSubstitute = nullptr;
    decltype(&::FcDefaultSubstitute) FcDefaultSubstitute = nullptr;
    decltype(&::FcFontMatch) FcFontMatch = nullptr;
    decltype(&::FcPatternDestroy) FcPatternDestroy = nullptr;
    decltype(&::FcPatternGetString) FcPatternGetString = nullptr;
    decltype(&::FcPatternGetInteger) FcPatternGetInteger = nullptr;
};

// The libraries while the fonts are being built; all null otherwise.
FontLibraries& Lib() {
    static FontLibraries libraries;
    return libraries;
}

template <typename Fn>
bool FontSymbol(void* library, const char* name, Fn* fn) {
    *fn = reinterpret_cast<Fn>(dlsym(library, name));
    return *fn != nullptr;
}

void FontLibrariesClose() {
    FontLibraries& l = Lib();
    if (l.fontconfig) dlclose(l.fontconfig);
    if (l.freetype) dlclose(l.freetype);
    l = FontLibraries{};
}

// A library that cannot be opened is named on standard error: the user sees
// why the text is in the plain fallback font rather than in Courier.
void* FontLibraryOpen(const char* file) {
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        std::fprintf(stderr, "velmar: cannot load %s (%s); text is drawn in the built-in fixed-pitch font\n", file,
                     why ? why : "not found");
    }
    return library;
}

// False, with nothing left open, when either library (fontconfig only when
// `withFontconfig`) or one of its calls is missing: the fonts are then the
// fixed-pitch fallback.
bool FontLibrariesOpen(bool withFontconfig) {
    FontLibraries& l = Lib();
    l.freetype = FontLibraryOpen(fontLibraryFiles[0]);
    l.fontconfig = l.freetype && withFontconfig ? FontLibraryOpen(fontLibraryFiles[1]) : nullptr;
    bool ok = l.freetype && (l.fontconfig || !withFontconfig);
    const char* missing = nullptr;
#define VELMAR_FONT_SYMBOL(library, fn) \
    (ok = ok && (FontSymbol(l.library, #fn, &l.fn) || (missing = #fn, false)))
    VELMAR_FONT_SYMBOL(freetype, FT_Init_FreeType);
    VELMAR_FONT_SYMBOL(freetype, FT_Done_FreeType);
    VELMAR_FONT_SYMBOL(freetype, FT_New_Face);
    VELMAR_FONT_SYMBOL(freetype, FT_Done_Face);
    VELMAR_FONT_SYMBOL(freetype, FT_Set_Pixel_Sizes);
    VELMAR_FONT_SYMBOL(freetype, FT_Get_Char_Index);
    VELMAR_FONT_SYMBOL(freetype, FT_Load_Glyph);
    VELMAR_FONT_SYMBOL(freetype, FT_Render_Glyph);
    if (withFontconfig) {
        VELMAR_FONT_SYMBOL(fontconfig, FcInit);
        VELMAR_FONT_SYMBOL(fontconfig, FcFini);
        VELMAR_FONT_SYMBOL(fontconfig, FcConfigCreate);
        VELMAR_FONT_SYMBOL(fontconfig, FcConfigDestroy);
        VELMAR_FONT_SYMBOL(fontconfig, FcConfigParseAndLoad);
        VELMAR_FONT_SYMBOL(fontconfig, FcConfigBuildFonts);
        VELMAR_FONT_SYMBOL(fontconfig, FcConfigGetCacheDirs);
        VELMAR_FONT_SYMBOL(fontconfig, FcStrListNext);
        VELMAR_FONT_SYMBOL(fontconfig, FcStrListDone);
        VELMAR_FONT_SYMBOL(fontconfig, FcNameParse);
        VELMAR_FONT_SYMBOL(fontconfig, FcConfigSubstitute);
        VELMAR_FONT_SYMBOL(fontconfig, FcDefaultSubstitute);
        VELMAR_FONT_SYMBOL(fontconfig, FcFontMatch);
        VELMAR_FONT_SYMBOL(fontconfig, FcPatternDestroy);
        VELMAR_FONT_SYMBOL(fontconfig, FcPatternGetString);
        VELMAR_FONT_SYMBOL(fontconfig, FcPatternGetInteger);
    }
#undef VELMAR_FONT_SYMBOL
    if (missing)
        std::fprintf(stderr, "velmar: the font libraries have no %s; text is drawn in the built-in fixed-pitch font\n",
                     missing);
    if (!ok) FontLibrariesClose();
    return ok;
}

// ============================================================================
// 1. Host font lookup
// ============================================================================

// What fontconfig writes to standard error while a load that may be thrown
// away runs: held in a file in memory, and written out only when the load
// is kept, so that a load done again the ordinary way says it once. ok()
// is false, with nothing changed, when no handle is to spare for it.
class StderrHeld {
public:
    StderrHeld() {
        std::fflush(stderr);
        held_ = memfd_create("velmar-fontconfig", MFD_CLOEXEC);
        saved_ = held_ >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
        if (saved_ < 0 || dup2(held_, STDERR_FILENO) < 0) Close();
    }
    ~StderrHeld() { Release(false); }
    bool ok() const { return held_ >= 0; }
    // Standard error as it was, given what was held when `show`.
    void Release(bool show) {
        if (!ok()) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        char buf[4096];
        ssize_t n = 0;
        if (show && lseek(held_, 0, SEEK_SET) == 0)
            while ((n = read(held_, buf, sizeof buf)) > 0)
                if (write(STDERR_FILENO, buf, static_cast<size_t>(n)) != n) break;
        Close();
    }

private:
    void Close() {
        if (saved_ >= 0) close(saved_);
        if (held_ >= 0) close(held_);
        saved_ = held_ = -1;
    }
    int held_ = -1;
    int saved_ = -1;
};

// Fontconfig's configuration and fonts as FcInit loads them, less the
// templates of conf.avail that FcInit parses as well (they describe rules
// for listing tools and take no part in a match): about half of the files
// it reads. A configuration that fails to load, or names no folder for its
// caches (FcInit adds one of its own then), goes the ordinary way, and
// *config is left null for fontconfig's current configuration.
bool FontConfigLoad(FcConfig** config) {
    const FontLibraries& l = Lib();
    *config = nullptr;
    StderrHeld said;
    if (!said.ok()) return l.FcInit();
    *config = l.FcConfigCreate();
    bool kept = false;
    if (*config && l.FcConfigParseAndLoad(*config, nullptr, FcTrue)) {
        FcStrList* dirs = l.FcConfigGetCacheDirs(*config);
        const bool cached = dirs && l.FcStrListNext(dirs);
        if (dirs) l.FcStrListDone(dirs);
        kept = cached && l.FcConfigBuildFonts(*config);
    }
    said.Release(kept);
    if (kept) return true;
    if (*config) l.FcConfigDestroy(*config);
    *config = nullptr;
    return l.FcInit();
}

// A host font file and the face's index in it; an empty file when the host
// has none.
struct FontFile {
    std::string file;
    int index = 0;
};

// The file fontconfig answers for a pattern, or false when it has none.
bool FontFindFile(FcConfig* config, const char* pattern, FontFile* found) {
    const FontLibraries& l = Lib();
    FcPattern* pat = l.FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return false;
    l.FcConfigSubstitute(config, pat, FcMatchPattern);
    l.FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = l.FcFontMatch(config, pat, &result);
    l.FcPatternDestroy(pat);
    if (!match) return false;
    FcChar8* path = nullptr;
    bool ok = l.FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (ok) {
        found->file = reinterpret_cast<const char*>(path);
        if (l.FcPatternGetInteger(match, FC_INDEX, 0, &found->index) != FcResultMatch) found->index = 0;
    }
    l.FcPatternDestroy(match);
    return ok;
}

// Debian's fonts-urw-base35 files (in packagedFontFolder), which the
// system's fontconfig configuration answers for the two patterns above.
// Loading that configuration (dozens of files) is most of a first start, so
// where the user has not steered fontconfig the files are taken as they
// are, and fontconfig is asked only when one is missing or cannot be read.
constexpr const char* kSystemFile = "NimbusSans-Regular.otf";
constexpr const char* kFixedFile = "NimbusMonoPS-Bold.otf";

// Whether fontconfig could answer other files than the system's
// configuration gives: a configuration named by the environment, or
// settings or fonts of the user's own.
bool FontconfigSteered() {
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    struct stat st;
    for (const std::string& path : UserFontconfigPaths())
        if (lstat(path.c_str(), &st) == 0) return true;
    return false;
}

bool PackagedFile(const char* name, FontFile* found) {
    const std::string path = std::string(packagedFontFolder) + name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), R_OK) != 0) return false;
    found->file = path;
    found->index = 0;
    return true;
}

// ============================================================================
// 2. Building a font
// ============================================================================

// A glyph rasterised by FreeType, as the hinted outline gives it.
bool FontRender(FT_Face face, char32_t cp, GlyphImage* g) {
    const FontLibraries& l = Lib();
    FT_UInt index = l.FT_Get_Char_Index(face, cp);
    if (index == 0) return false;
    if (l.FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
    if (l.FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g->left = slot->bitmap_left;
    g->top = slot->bitmap_top;
    g->w = static_cast<LONG>(bm.width);
    g->h = static_cast<LONG>(bm.rows);
    g->advance = static_cast<LONG>((slot->advance.x + 32) >> 6);
    g->coverage.assign(static_cast<size_t>(g->w * g->h), 0);
    for (LONG y = 0; y < g->h; ++y)
        std::memcpy(g->coverage.data() + y * g->w, bm.buffer + y * bm.pitch, static_cast<size_t>(g->w));
    return true;
}

// Cuts a glyph down to the box [x0, x1) by [bottom, top) around the pen and
// baseline, dropping blank rows and columns at its edges.
void FontCrop(GlyphImage* g, LONG x0, LONG x1, LONG bottom, LONG top) {
    LONG gx0 = std::max(g->left, x0), gx1 = std::min(g->left + g->w, x1);
    LONG gTop = std::min(g->top, top), gBottom = std::max(g->top - g->h, bottom);
    // Tighten to the ink.
    LONG inkX0 = gx1, inkX1 = gx0, inkTop = gBottom, inkBottom = gTop;
    for (LONG y = gTop - 1; y >= gBottom; --y)
        for (LONG x = gx0; x < gx1; ++x)
            if (g->coverage[(g->top - 1 - y) * g->w + (x - g->left)]) {
                inkX0 = std::min(inkX0, x); inkX1 = std::max(inkX1, x + 1);
                inkTop = std::max(inkTop, y + 1); inkBottom = std::min(inkBottom, y);
            }
    GlyphImage out;
    out.advance = g->advance;
    if (inkX0 < inkX1 && inkBottom < inkTop) {
        out.left = inkX0;
        out.top = inkTop;
        out.w = inkX1 - inkX0;
        out.h = inkTop - inkBottom;
        out.coverage.resize(static_cast<size_t>(out.w * out.h));
        for (LONG r = 0; r < out.h; ++r)
            for (LONG c = 0; c < out.w; ++c)
                out.coverage[r * out.w + c] = g->coverage[(g->top - out.top + r) * g->w + (out.left - g->left + c)];
    }
    *g = std::move(out);
}

// A glyph that fills a cell of the font: box drawing and blocks.
void FontCellGlyph(const Font& f, char32_t cp, LONG cx, GlyphImage* g) {
    GlyphImage cell;
    cell.advance = cx;
    if (DrawCellGlyph(cp, cx, f.cellCy, &cell.coverage)) {
        cell.left = 0;
        cell.top = f.cellCy - f.descent;
        cell.w = cx;
        cell.h = f.cellCy;
        FontCrop(&cell, 0, cx, -f.descent, f.cellCy - f.descent);
        cell.advance = cx;
    }
    *g = std::move(cell);
}

// The hollow box that stands for every printable character when the host has
// no font at all.
void FontBuiltinGlyph(const Font& f, UCHAR ch, GlyphImage* g) {
    *g = GlyphImage{};
    g->advance = f.cellCx;
    if (ch == 0 || ch == ' ' || ch == 0xFF) return;
    LONG ascent = f.cellCy - f.descent;
    g->left = 1;
    g->w = f.cellCx - 2;
    g->top = ascent - 2;
    g->h = ascent - 2;
    g->coverage.assign(static_cast<size_t>(g->w * g->h), 0);
    for (LONG y = 0; y < g->h; ++y)
        for (LONG x = 0; x < g->w; ++x)
            if (y == 0 || y == g->h - 1 || x == 0 || x == g->w - 1) g->coverage[y * g->w + x] = 255;
}

bool IsCellGlyph(char32_t cp) { return cp >= 0x2500 && cp <= 0x259F; }

// What the glyphs rendered so far reach, for the cell.
struct Reach {
    LONG maxTop = 0, maxBottom = 0, maxAdvance = 0, sumAdvance = 0, letters = 0;
    void Add(const Reach& r) {
        maxTop = std::max(maxTop, r.maxTop);
        maxBottom = std::max(maxBottom, r.maxBottom);
        maxAdvance = std::max(maxAdvance, r.maxAdvance);
        sumAdvance += r.sumAdvance;
        letters += r.letters;
    }
};

// Renders the glyphs of code page 850 (with the screen symbols) from byte
// `from` up to `to`.
void FontRenderRange(FT_Face face, Font* f, int from, int to, Reach* reach) {
    for (int b = from; b < to; ++b) {
        char32_t cp = CpToUnicode(static_cast<BYTE>(b), true);
        GlyphImage& g = f->glyphs[b];
        if (IsCellGlyph(cp)) continue;
        if (!FontRender(face, cp, &g) && !FontRender(face, U'?', &g)) continue;
        reach->maxTop = std::max(reach->maxTop, g.top);
        reach->maxBottom = std::max(reach->maxBottom, g.h - g.top);
        reach->maxAdvance = std::max(reach->maxAdvance, g.advance);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) { reach->sumAdvance += g.advance; ++reach->letters; }
    }
}

// A face of the file at the size, from a library of its own; null if none.
FT_Face FontOpenFace(FT_Library lib, const FontFile& file, LONG pixels) {
    const FontLibraries& l = Lib();
    FT_Face face = nullptr;
    if (!lib || file.file.empty() || l.FT_New_Face(lib, file.file.c_str(), file.index, &face) != 0) return nullptr;
    if (l.FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) == 0) return face;
    l.FT_Done_Face(face);
    return nullptr;
}

// A thread started before the font libraries are loaded, so that its own
// start, slow on a busy or virtual machine, is over by the time there is
// work: it runs the one job it is given, or none.
class EarlyThread {
public:
    EarlyThread() {
        try {
            thread_ = std::thread([this] {
                std::function<void()> job;
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    given_.wait(lock, [this] { return gave_; });
                    job = std::move(job_);
                }
                if (job) job();
            });
        } catch (const std::system_error&) {
        }
    }
    ~EarlyThread() { Join(); }
    EarlyThread(const EarlyThread&) = delete;
    EarlyThread& operator=(const EarlyThread&) = delete;
    // False when no thread could be had: the caller does the job itself.
    bool Give(std::function<void()> job) {
        if (!thread_.joinable()) return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (gave_) return false;
            job_ = std::move(job);
            gave_ = true;
        }
        given_.notify_one();
        return true;
    }
    // Waits for the job given; ends the thread without one otherwise.
    void Join() {
        if (!thread_.joinable()) return;
        Give(nullptr);
        thread_.join();
    }

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable given_;
    std::function<void()> job_;
    bool gave_ = false;
};

// Fills a font from a FreeType face: every glyph, and a cell measured from
// the ink, since the outlines rise above the ascender the font states. The
// upper half of the code page is rendered meanwhile by `helper`, from a
// face of the same file opened through `helperLib` (its own library), when
// both are to be had.
void FontFromFace(FT_Face face, Font* f, FT_Library helperLib, EarlyThread* helper, const FontFile& file) {
    constexpr int kHalf = 128;
    Reach low, high;
    bool highDone = false;
    const bool helped = helperLib && helper && helper->Give([&] {
        FT_Face second = FontOpenFace(helperLib, file, f->pixels);
        if (!second) return;
        FontRenderRange(second, f, kHalf, 256, &high);
        Lib().FT_Done_Face(second);
        highDone = true;
    });
    FontRenderRange(face, f, 1, kHalf, &low);
    if (helped) helper->Join();
    if (!highDone) FontRenderRange(face, f, kHalf, 256, &high);
    low.Add(high);
    const LONG maxTop = low.maxTop, maxBottom = low.maxBottom, maxAdvance = low.maxAdvance;
    const LONG sumAdvance = low.sumAdvance, letters = low.letters;
    GlyphImage space;
    if (FontRender(face, U' ', &space)) f->glyphs[' '].advance = space.advance;
    f->descent = std::max<LONG>(maxBottom, 1);
    f->cellCy = maxTop + f->descent;
    f->maxAdvance = std::max<LONG>(maxAdvance, 1);
    if (f->fixed) {
        // A monospace font has one advance; anything else is cut to fit.
        GlyphImage m;
        f->cellCx = FontRender(face, U'M', &m) && m.advance > 0 ? m.advance : f->maxAdvance;
    } else {
        f->cellCx = letters ? (sumAdvance + letters / 2) / letters : f->maxAdvance;
    }
    f->xHeight = f->glyphs['x'].top;
    f->lowerAscent = f->glyphs['d'].top;
    f->lowerDescent = f->glyphs['p'].h - f->glyphs['p'].top;
    for (int b = 0; b < 256; ++b) {
        GlyphImage& g = f->glyphs[b];
        char32_t cp = CpToUnicode(static_cast<BYTE>(b), true);
        if (b == 0 || b == 0xFF) g = GlyphImage{}, g.advance = f->glyphs[' '].advance;
        if (IsCellGlyph(cp)) {
            FontCellGlyph(*f, cp, f->fixed ? f->cellCx : std::max<LONG>(f->cellCx, 1), &g);
        } else if (f->fixed) {
            // Every glyph stays inside its own cell, so a cell's pixels depend
            // on its character alone.
            FontCrop(&g, 0, f->cellCx, -f->descent, f->cellCy - f->descent);
            g.advance = f->cellCx;
        } else {
            FontCrop(&g, -1000, 1000, -f->descent, f->cellCy - f->descent);
        }
    }
}

// The fixed-pitch fallback: used when the host has no font for a face.
void FontBuiltin(Font* f) {
    f->source = "built-in";
    f->cellCx = 8;
    f->cellCy = 16;
    f->descent = 4;
    f->maxAdvance = 8;
    f->xHeight = 7;
    f->lowerAscent = 10;
    f->lowerDescent = 3;
    f->fixed = true;
    for (int b = 0; b < 256; ++b) {
        char32_t cp = CpToUnicode(static_cast<BYTE>(b), true);
        if (IsCellGlyph(cp)) FontCellGlyph(*f, cp, f->cellCx, &f->glyphs[b]);
        else FontBuiltinGlyph(*f, static_cast<UCHAR>(b), &f->glyphs[b]);
    }
}

// A font from the host's file through FreeType libraries of its own (null
// for none), so that two fonts can be made at once on two threads, each
// with a helper.
std::unique_ptr<Font> FontMake(const char* faceName, const FontFile& file, LONG pixels, bool fixed, FT_Library lib,
                               FT_Library helperLib, EarlyThread* helper) {
    auto f = std::make_unique<Font>();
    f->face = faceName;
    f->fixed = fixed;
    f->pixels = pixels;
    if (FT_Face face = FontOpenFace(lib, file, pixels)) {
        f->source = file.file;
        f->bold = face->style_flags & FT_STYLE_FLAG_BOLD;
        FontFromFace(face, f.get(), helperLib, helper, file);
        Lib().FT_Done_Face(face);
    }
    if (f->cellCx <= 0 || f->cellCy <= 0) FontBuiltin(f.get());
    return f;
}

// ============================================================================
// 3. The font table and the platform's font files
// ============================================================================

struct FontTable {
    bool built = false;
    bool hostFonts = true;
    bool fromCache = false;
    bool courierLoaded = false;
    bool deferCache = false;   // the cache file and the libraries wait for WriteFontCache
    std::string cacheRecipe;   // what the fonts waiting for the file were built for
    FT_Library freetype[4] = {};  // still open after a build: each font's and its helper's
    FcConfig* config = nullptr;   // the configuration loaded for the build, if not fontconfig's own
    bool fontconfig = false;
    bool librariesOpen = false;
    std::vector<std::unique_ptr<Font>> fonts;  // FontId n is fonts[n - 1]
    FontId system = 0;
    FontId fixed = 0;
    unsigned generation = 0;
};

FontTable& Fonts() {
    static FontTable table;
    return table;
}

// The libraries a build opened, let go: FreeType's four, the loaded
// configuration, fontconfig's own, and the files.
void FontLibrariesRelease(FT_Library (&libs)[4], FcConfig** config, bool* fontconfig) {
    const FontLibraries& l = Lib();
    for (FT_Library& lib : libs) {
        if (lib) l.FT_Done_FreeType(lib);
        lib = nullptr;
    }
    if (*config) l.FcConfigDestroy(*config);
    *config = nullptr;
    if (*fontconfig) l.FcFini();
    *fontconfig = false;
    FontLibrariesClose();
}

// Both fonts from the host's files, each rasterised by its own FreeType
// library: the proportional one by a thread of `early` while this one does
// Courier, each with another for half its glyphs, so the last join ends
// when those glyphs are done. Without threads they are made in turn.
void FontMakeBoth(const FontFile& systemFile, const FontFile& fixedFile, FT_Library (&lib)[4],
                  EarlyThread (&early)[3], std::unique_ptr<Font>* system, std::unique_ptr<Font>* fixed) {
    auto makeSystem = [&] {
        *system = FontMake(kSystemFace, systemFile, kSystemPixels, false, lib[0], lib[2], &early[1]);
    };
    const bool apart = early[0].Give(makeSystem);
    *fixed = FontMake(kFixedFace, fixedFile, kFixedPixels, true, lib[1], lib[3], &early[2]);
    if (apart) early[0].Join();
    else makeSystem();
}

// Both fonts are made at once, the first time any is needed; the glyphs are
// all in the cache afterwards, so FreeType and fontconfig are let go again.
void FontBuild() {
    FontTable& t = Fonts();
    if (t.built) return;
    t.built = true;
    // What is asked for is part of the cache's key, so a change here never
    // reads fonts made for something else.
    const std::string recipe = std::string(kSystemFace) + "|" + kSystemPattern + "|" + std::to_string(kSystemPixels) +
                               "|" + kFixedFace + "|" + kFixedPattern + "|" + std::to_string(kFixedPixels);
    if (t.hostFonts && FontCacheLoad(recipe, &t.fonts) && t.fonts.size() == 2) {
        t.system = 1;
        t.fixed = 2;
        t.fromCache = true;
        return;
    }
    t.fonts.clear();
    FontFile systemFile, fixedFile;
    bool packaged = t.hostFonts && !FontconfigSteered() && PackagedFile(kSystemFile, &systemFile) &&
                    PackagedFile(kFixedFile, &fixedFile);
    std::unique_ptr<Font> system, fixed;
    FT_Library lib[4] = {};  // one for each font and one for each font's helper thread
    FcConfig* config = nullptr;
    bool fc = false, opened = false, fromHost = false;
    for (;;) {
        EarlyThread early[3];
        opened = t.hostFonts && FontLibrariesOpen(!packaged);
        const FontLibraries& l = Lib();
        for (FT_Library& one : lib)
            if (opened && l.FT_Init_FreeType(&one) != 0) one = nullptr;
        fc = opened && !packaged && FontConfigLoad(&config);
        if (fc) {
            FontFindFile(config, kSystemPattern, &systemFile);
            FontFindFile(config, kFixedPattern, &fixedFile);
        }
        FontMakeBoth(systemFile, fixedFile, lib, early, &system, &fixed);
        fromHost = system->source != "built-in" && fixed->source != "built-in";
        // A packaged file FreeType cannot read: fontconfig answers instead.
        if (!packaged || !opened || fromHost) break;
        FontLibrariesRelease(lib, &config, &fc);
        packaged = false;
        systemFile = fixedFile = FontFile{};
    }
    // Only fonts the host really has are kept for the next start: the
    // built-in one, where fontconfig found none, would outlast a font
    // installed later in a folder the cache's key does not name.
    if (lib[0] && lib[1] && (fc || packaged) && fromHost) t.cacheRecipe = recipe;
    t.fonts.push_back(std::move(system));
    t.system = 1;
    t.fonts.push_back(std::move(fixed));
    t.fixed = 2;
    for (int i = 0; i < 4; ++i) t.freetype[i] = lib[i];
    t.config = config;
    t.fontconfig = fc;
    t.librariesOpen = opened;
    if (!t.deferCache) WriteFontCache();
}

// What the build leaves: the cache file to write, the libraries to close.
// Letting fontconfig go frees thousands of blocks and unmapping the
// libraries faults: both are done while idle when the host asks for it.
void FontBuildFinish() {
    FontTable& t = Fonts();
    if (!t.cacheRecipe.empty()) FontCacheSave(t.cacheRecipe, t.fonts);
    t.cacheRecipe.clear();
    if (!t.librariesOpen) return;
    FontLibrariesRelease(t.freetype, &t.config, &t.fontconfig);
    t.librariesOpen = false;
#if defined(__GLIBC__)
    // Fontconfig leaves many small freed blocks: give the pages back.
    malloc_trim(0);
#endif
}

const Font& FontGet(FontId id) {
    FontBuild();
    FontTable& t = Fonts();
    if (id < 1 || id > static_cast<FontId>(t.fonts.size())) id = t.system;
    return *t.fonts[id - 1];
}

bool FontFaceIs(const std::string& face, const char* name) {
    return name && strcasecmp(face.c_str(), name) == 0;
}

}  // namespace

FontId SystemFont() { FontBuild(); return Fonts().system; }
bool FontsFromCache() { FontBuild(); return Fonts().fromCache; }
FontId FixedFont() { FontBuild(); return Fonts().fixed; }

bool LoadFontFile(const char* platformName) {
    if (!platformName) return false;
    // Only the file's name counts: drive and directories are the platform's.
    const char* base = platformName;
    for (const char* p = platformName; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    if (strcasecmp(base, "COURIER.FON") != 0) return false;
    FontBuild();
    Fonts().courierLoaded = true;
    return true;
}

bool PrivateFontLoaded(const char* face) {
    return Fonts().courierLoaded && face && strcasecmp(face, kFixedFace) == 0;
}

std::vector<FontId> ListFonts(ULONG flOptions, const char* face) {
    FontBuild();
    std::vector<FontId> out;
    auto offer = [&](FontId id) {
        if (!face || !*face || FontFaceIs(FontGet(id).face, face)) out.push_back(id);
    };
    if (flOptions & QF_PUBLIC) offer(Fonts().system);
    if ((flOptions & QF_PRIVATE) && Fonts().courierLoaded) offer(Fonts().fixed);
    return out;
}

FontId FontByFace(const char* face) {
    FontBuild();
    if (!face || !*face) return Fonts().system;
    for (size_t i = 0; i < Fonts().fonts.size(); ++i)
        if (FontFaceIs(Fonts().fonts[i]->face, face)) return static_cast<FontId>(i + 1);
    return 0;
}

FontId MatchFont(const FATTRS& attrs) {
    FontBuild();
    char face[FACESIZE + 1] = {};
    std::memcpy(face, attrs.szFacename, FACESIZE);
    FontId byFace = FontByFace(face);
    // lMatch, as GpiQueryFonts reported it, names one font exactly.
    if (attrs.lMatch > 0 && attrs.lMatch <= static_cast<LONG>(Fonts().fonts.size()) &&
        (!face[0] || byFace == attrs.lMatch))
        return static_cast<FontId>(attrs.lMatch);
    return face[0] ? byFace : 0;
}

void ResetFonts(bool hostFonts) {
    FontTable& t = Fonts();
    t.cacheRecipe.clear();
    FontBuildFinish();
    const unsigned generation = t.generation + 1;
    const bool defer = t.deferCache;
    t = FontTable{};
    t.hostFonts = hostFonts;
    t.generation = generation;
    t.deferCache = defer;
}

void DeferFontCache(bool defer) { Fonts().deferCache = defer; }

bool WriteFontCache() {
    FontTable& t = Fonts();
    if (t.cacheRecipe.empty() && !t.librariesOpen) return false;
    FontBuildFinish();
    return true;
}

bool FontFixed(FontId font) { return FontGet(font).fixed; }

unsigned FontsGeneration() { return Fonts().generation; }

// ============================================================================
// 4. Metrics
// ============================================================================

void FontCell(FontId font, LONG* cx, LONG* cy, LONG* descender) {
    const Font& f = FontGet(font);
    if (cx) *cx = f.cellCx;
    if (cy) *cy = f.cellCy;
    if (descender) *descender = f.descent;
}

std::string FontSource(FontId font) { return FontGet(font).source; }

void QueryMetrics(FontId font, FONTMETRICS* fm) {
    const Font& f = FontGet(font);
    *fm = FONTMETRICS{};
    std::strncpy(fm->szFamilyname, f.face.c_str(), FACESIZE - 1);
    std::strncpy(fm->szFacename, f.face.c_str(), FACESIZE - 1);
    fm->idRegistry = 0;
    fm->usCodePage = 850;
    fm->lEmHeight = f.pixels ? f.pixels : f.cellCy;
    fm->lXHeight = f.xHeight;
    fm->lMaxAscender = f.cellCy - f.descent;
    fm->lMaxDescender = f.descent;
    fm->lLowerCaseAscent = f.lowerAscent;
    fm->lLowerCaseDescent = f.lowerDescent;
    fm->lInternalLeading = std::max<LONG>(0, f.cellCy - fm->lEmHeight);
    fm->lExternalLeading = 0;
    fm->lAveCharWidth = f.cellCx;
    fm->lMaxCharInc = f.fixed ? f.cellCx : f.maxAdvance;
    fm->lEmInc = f.cellCx;
    fm->lMaxBaselineExt = f.cellCy;
    fm->usWeightClass = f.bold ? 7 : 5;
    fm->usWidthClass = 5;
    fm->sXDeviceRes = 96;
    fm->sYDeviceRes = 96;
    fm->sFirstChar = 1;
    fm->sLastChar = 255;
    fm->sDefaultChar = '?';
    fm->sBreakChar = ' ';
    // Decipoints at 96 pixels per inch.
    fm->sNominalPointSize = static_cast<SHORT>(fm->lEmHeight * 720 / 96);
    fm->sMinimumPointSize = fm->sNominalPointSize;
    fm->sMaximumPointSize = fm->sNominalPointSize;
    fm->fsType = f.fixed ? FM_TYPE_FIXED : 0;
    fm->fsDefn = 0;
    fm->lUnderscoreSize = 1;
    fm->lUnderscorePosition = std::min<LONG>(2, f.descent);
    fm->lStrikeoutSize = 1;
    fm->lStrikeoutPosition = f.xHeight / 2;
    fm->lMatch = font;
}

LONG TextWidth(FontId font, const char* text, LONG count) {
    if (!text || count <= 0) return 0;
    const Font& f = FontGet(font);
    if (f.fixed) return f.cellCx * count;
    LONG w = 0;
    for (LONG i = 0; i < count; ++i) w += f.glyphs[static_cast<UCHAR>(text[i])].advance;
    return w;
}

// ============================================================================
// 5. Drawing text
// ============================================================================

namespace {

// Calls draw(pixel row, coverage, count) for every run of a glyph inside
// the clip and the surface.
template <typename Draw>
void GlyphClip(Surface& s, const GlyphImage& g, LONG x, LONG y, const Region& clip, Draw draw) {
    if (g.w == 0) return;
    RECTL box{x + g.left, y + g.top - g.h, x + g.left + g.w, y + g.top};
    box = RectIntersect(box, RECTL{0, 0, s.cx, s.cy});
    if (RectEmpty(box)) return;
    for (const RECTL& c : clip.Rects()) {
        RECTL i = RectIntersect(box, c);
        if (RectEmpty(i)) continue;
        for (LONG py = i.yBottom; py < i.yTop; ++py) {
            const uint8_t* cov = g.coverage.data() + (y + g.top - 1 - py) * g.w + (i.xLeft - x - g.left);
            draw(s.Row(py, i.xLeft, i.xRight) + i.xLeft, cov, i.xRight - i.xLeft);
        }
        s.Damage(i);
    }
}

// Draws each glyph of the text from the pen at x; returns the advance. A
// line is mostly drawn to repaint a few cells of it: glyphs wholly outside
// the clip's bounds are passed over without looking at the clip itself.
template <typename Draw>
LONG DrawGlyphs(FontId font, LONG x, LONG y, const char* text, LONG count, const Region& clip, Draw draw) {
    if (!text || count <= 0) return 0;
    const Font& f = FontGet(font);
    Surface& s = Desktop();
    const RECTL limit = RectIntersect(clip.Bounds(), RECTL{0, 0, s.cx, s.cy});
    const bool none = RectEmpty(limit);
    LONG pen = x;
    for (LONG i = 0; i < count; ++i) {
        const GlyphImage& g = f.glyphs[static_cast<UCHAR>(text[i])];
        const LONG left = pen + g.left, top = y + g.top;
        if (!none && left < limit.xRight && left + g.w > limit.xLeft && top > limit.yBottom && top - g.h < limit.yTop)
            GlyphClip(s, g, pen, y, clip, draw);
        pen += g.advance;
    }
    return pen - x;
}

}  // namespace

LONG DrawText(FontId font, LONG x, LONG y, const char* text, LONG count, uint32_t rgb, const Region& clip) {
    auto blend = [rgb](uint32_t* dst, const uint8_t* cov, LONG n) {
        for (LONG i = 0; i < n; ++i) {
            uint32_t a = cov[i];
            if (a == 0) continue;
            dst[i] = a == 255 ? rgb : Blend(dst[i], rgb, a);
        }
    };
    return DrawGlyphs(font, x, y, text, count, clip, blend);
}

LONG DrawTextInverted(FontId font, LONG x, LONG y, const char* text, LONG count, const Region& clip) {
    auto invert = [](uint32_t* dst, const uint8_t* cov, LONG n) {
        for (LONG i = 0; i < n; ++i)
            if (cov[i] >= 128) dst[i] ^= 0xFFFFFF;
    };
    return DrawGlyphs(font, x, y, text, count, clip, invert);
}

std::vector<uint8_t> GlyphCell(FontId font, UCHAR ch, LONG cxCell, LONG cyCell, LONG baseline) {
    std::vector<uint8_t> cell(static_cast<size_t>(std::max<LONG>(cxCell, 0) * std::max<LONG>(cyCell, 0)), 0);
    const GlyphImage& g = FontGet(font).glyphs[ch];
    for (LONG r = 0; r < g.h; ++r) {
        LONG cellRow = cyCell - 1 - (baseline + g.top - 1 - r);  // rows from the cell's top
        if (cellRow < 0 || cellRow >= cyCell) continue;
        for (LONG c = 0; c < g.w; ++c) {
            LONG cellCol = g.left + c;
            if (cellCol < 0 || cellCol >= cxCell) continue;
            cell[cellRow * cxCell + cellCol] = g.coverage[r * g.w + c];
        }
    }
    return cell;
}

std::vector<uint8_t> TextMask(FontId font, const char* text, LONG count, LONG* cx, LONG* cy,
                              LONG* baseline, LONG* xStart) {
    const Font& f = FontGet(font);
    LONG x0 = 0, x1 = 0, top = 0, bottom = 0, pen = 0;
    bool any = false;
    for (LONG i = 0; text && i < count; ++i) {
        const GlyphImage& g = f.glyphs[static_cast<UCHAR>(text[i])];
        if (g.w > 0) {
            if (!any) { x0 = pen + g.left; x1 = x0 + g.w; top = g.top; bottom = g.top - g.h; any = true; }
            x0 = std::min(x0, pen + g.left); x1 = std::max(x1, pen + g.left + g.w);
            top = std::max(top, g.top); bottom = std::min(bottom, g.top - g.h);
        }
        pen += g.advance;
    }
    *cx = x1 - x0;
    *cy = top - bottom;
    *baseline = -bottom;
    *xStart = -x0;
    std::vector<uint8_t> mask(static_cast<size_t>(*cx * *cy), 0);
    pen = 0;
    for (LONG i = 0; text && i < count; ++i) {
        const GlyphImage& g = f.glyphs[static_cast<UCHAR>(text[i])];
        for (LONG r = 0; r < g.h; ++r)
            for (LONG c = 0; c < g.w; ++c) {
                uint32_t a = g.coverage[r * g.w + c];
                if (!a) continue;
                uint8_t& m = mask[(top - g.top + r) * *cx + (pen + g.left + c - x0)];
                // Glyphs that overlap blend twice, as drawing them does.
                m = static_cast<uint8_t>(m + a - (m * a + 127) / 255);
            }
        pen += g.advance;
    }
    return mask;
}

}  // namespace gpi

// The glyph cache file under $XDG_CACHE_HOME/velmar/: the fonts as built,
// with the key they were built under. The key holds what was asked for, the
// fontconfig configuration's files and folders (size and modification time)
// and every font file used; a start whose key matches reads the glyphs from
// here and never loads FreeType or fontconfig.
//
// Layout: magic, key, fonts, and a checksum of everything before it. Any
// length or value out of range, or a wrong checksum, loads nothing.
#include "gpi_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace gpi {

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

std::vector<std::string> UserFontconfigPaths() {
    const std::string home = Env("HOME");
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    std::string data = Env("XDG_DATA_HOME");
    if (data.empty() && !home.empty()) data = home + "/.local/share";
    return {config + "/fontconfig", config + "/fontconfig/fonts.conf", config + "/fontconfig/conf.d",
            home + "/.fonts.conf", home + "/.fonts.conf.d", data + "/fonts", home + "/.fonts"};
}

namespace {

constexpr char kMagic[8] = {'V', 'L', 'M', 'R', 'F', 'N', 'T', '2'};
constexpr uint32_t kMaxGlyphSide = 512;
constexpr size_t kMaxFileBytes = 16u << 20;

// A path's size and modification time, or "-" when it is not there.
void Stamp(const std::string& path, std::string* key) {
    struct stat st;
    *key += path;
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        *key += "=-;";
        return;
    }
    key->append("=").append(std::to_string(st.st_size)).append(",").append(std::to_string(st.st_mtim.tv_sec));
    key->append(".").append(std::to_string(st.st_mtim.tv_nsec)).append(";");
}

// What fontconfig reads to answer: its configuration, and the folders whose
// change means fonts were added or removed (its own caches are rewritten
// then too).
std::string ConfigKey() {
    std::string key;
    const std::string home = Env("HOME");
    std::string cache = Env("XDG_CACHE_HOME");
    if (cache.empty() && !home.empty()) cache = home + "/.cache";
    key.append("FONTCONFIG_FILE=").append(Env("FONTCONFIG_FILE"));
    key.append(";FONTCONFIG_PATH=").append(Env("FONTCONFIG_PATH")).append(";");
    std::vector<std::string> paths = {Env("FONTCONFIG_FILE"), "/etc/fonts/fonts.conf", "/etc/fonts/conf.d",
                                      "/etc/fonts/local.conf"};
    for (std::string& path : UserFontconfigPaths()) paths.push_back(std::move(path));
    for (const char* path : {"/usr/share/fonts", "/usr/local/share/fonts", "/var/cache/fontconfig"})
        paths.push_back(path);
    paths.push_back(cache + "/fontconfig");
    for (const std::string& path : paths) Stamp(path, &key);
    return key;
}

// FNV-1a taken eight bytes at a step, the tail a byte at a time: every
// start reads the whole file, and a multiply a byte was most of that.
uint64_t Checksum(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 1099511628211ull;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// ---- Writing ------------------------------------------------------------------

void PutU32(std::string* out, uint32_t v) { out->append(reinterpret_cast<const char*>(&v), 4); }
void PutI32(std::string* out, LONG v) { PutU32(out, static_cast<uint32_t>(static_cast<int32_t>(v))); }
void PutText(std::string* out, const std::string& s) {
    PutU32(out, static_cast<uint32_t>(s.size()));
    out->append(s);
}

std::string Encode(const std::string& key, const std::vector<std::unique_ptr<Font>>& fonts) {
    std::string out(kMagic, sizeof kMagic);
    PutText(&out, key);
    PutU32(&out, static_cast<uint32_t>(fonts.size()));
    for (const auto& f : fonts) {
        PutText(&out, f->face);
        PutText(&out, f->source);
        out += static_cast<char>(f->fixed);
        out += static_cast<char>(f->bold);
        for (LONG v : {f->pixels, f->cellCx, f->cellCy, f->descent, f->maxAdvance, f->xHeight, f->lowerAscent,
                       f->lowerDescent})
            PutI32(&out, v);
        for (const GlyphImage& g : f->glyphs) {
            for (LONG v : {g.left, g.top, g.w, g.h, g.advance}) PutI32(&out, v);
            if (!g.coverage.empty()) out.append(reinterpret_cast<const char*>(g.coverage.data()), g.coverage.size());
        }
    }
    uint64_t sum = Checksum(reinterpret_cast<const uint8_t*>(out.data()), out.size());
    out.append(reinterpret_cast<const char*>(&sum), 8);
    return out;
}

// The key with the font files' stamps: they are known only after a build.
std::string FullKey(const std::string& recipe, const std::vector<std::string>& sources) {
    std::string key = recipe + "\n" + ConfigKey() + "\n";
    for (const std::string& s : sources) Stamp(s, &key);
    return key;
}

// ---- Reading ------------------------------------------------------------------

struct Reader {
    const uint8_t* p;
    size_t left;
    bool ok = true;
    bool Take(void* out, size_t n) {
        if (!ok || n > left) return ok = false;
        if (n == 0) return true;
        std::memcpy(out, p, n);
        p += n;
        left -= n;
        return true;
    }
    uint32_t U32() {
        uint32_t v = 0;
        Take(&v, 4);
        return v;
    }
    LONG I32() { return static_cast<int32_t>(U32()); }
    std::string Text() {
        uint32_t n = U32();
        if (!ok || n > left) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
        return s;
    }
};

bool DecodeFont(Reader* r, Font* f) {
    f->face = r->Text();
    f->source = r->Text();
    uint8_t flags[2] = {};
    r->Take(flags, 2);
    f->fixed = flags[0] != 0;
    f->bold = flags[1] != 0;
    LONG* fields[] = {&f->pixels, &f->cellCx, &f->cellCy, &f->descent, &f->maxAdvance, &f->xHeight,
                      &f->lowerAscent, &f->lowerDescent};
    for (LONG* v : fields) *v = r->I32();
    if (!r->ok || f->cellCx <= 0 || f->cellCy <= 0 || f->cellCx > 1000 || f->cellCy > 1000) return false;
    for (GlyphImage& g : f->glyphs) {
        g.left = r->I32();
        g.top = r->I32();
        g.w = r->I32();
        g.h = r->I32();
        g.advance = r->I32();
        if (!r->ok || g.w < 0 || g.h < 0 || static_cast<uint32_t>(g.w) > kMaxGlyphSide ||
            static_cast<uint32_t>(g.h) > kMaxGlyphSide || (g.w == 0) != (g.h == 0) || g.left < -1000 ||
            g.left > 1000 || g.top < -1000 || g.top > 1000 || g.advance < 0 || g.advance > 1000)
            return false;
        g.coverage.resize(static_cast<size_t>(g.w) * static_cast<size_t>(g.h));
        if (!r->Take(g.coverage.data(), g.coverage.size())) return false;
    }
    return true;
}

// Only a regular file is read: a pipe or a device put at the path would
// hang the start in open or read, and a link may point anywhere. What is
// refused is rebuilt, as a bad cache is.
bool ReadFile(const std::string& path, std::string* out) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kMaxFileBytes;
    if (ok) {
        out->resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (ok && got < out->size()) {
            ssize_t n = read(fd, out->data() + got, out->size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ok = false;
            else got += static_cast<size_t>(n);
        }
    }
    close(fd);
    return ok;
}

bool MakeDirs(const std::string& dir) {
    for (size_t at = 1; at <= dir.size(); ++at) {
        if (at != dir.size() && dir[at] != '/') continue;
        std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string FontCachePath() {
    std::string base = Env("XDG_CACHE_HOME");
    if (base.empty() || base[0] != '/') {
        std::string home = Env("HOME");
        if (home.empty()) return {};
        base = home + "/.cache";
    }
    return base + "/velmar/fonts.cache";
}

bool FontCacheLoad(const std::string& recipe, std::vector<std::unique_ptr<Font>>* fonts) {
    const std::string path = FontCachePath();
    std::string data;
    if (path.empty() || !ReadFile(path, &data) || data.size() < sizeof kMagic + 8) return false;
    uint64_t sum = 0;
    std::memcpy(&sum, data.data() + data.size() - 8, 8);
    if (std::memcmp(data.data(), kMagic, sizeof kMagic) != 0 ||
        Checksum(reinterpret_cast<const uint8_t*>(data.data()), data.size() - 8) != sum)
        return false;
    Reader r{reinterpret_cast<const uint8_t*>(data.data()) + sizeof kMagic, data.size() - sizeof kMagic - 8};
    const std::string key = r.Text();
    uint32_t count = r.U32();
    if (!r.ok || count == 0 || count > 16) return false;
    std::vector<std::unique_ptr<Font>> loaded;
    std::vector<std::string> sources;
    for (uint32_t i = 0; i < count; ++i) {
        auto f = std::make_unique<Font>();
        if (!DecodeFont(&r, f.get())) return false;
        sources.push_back(f->source);
        loaded.push_back(std::move(f));
    }
    if (r.left != 0 || key != FullKey(recipe, sources)) return false;
    *fonts = std::move(loaded);
    return true;
}

void FontCacheSave(const std::string& recipe, const std::vector<std::unique_ptr<Font>>& fonts) {
    const std::string path = FontCachePath();
    if (path.empty()) return;
    std::string dir = path.substr(0, path.rfind('/'));
    if (!MakeDirs(dir)) return;
    std::vector<std::string> sources;
    for (const auto& f : fonts) sources.push_back(f->source);
    const std::string bytes = Encode(FullKey(recipe, sources), fonts);
    // Beside the file, then renamed over it: a reader sees the old file or
    // the whole new one, never a part. No fsync: after a crash a file the
    // disk did not get whole fails its checksum and is built again.
    std::string tmp = dir + "/fonts.cache.XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    ok = close(fd) == 0 && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) unlink(tmp.c_str());
}

}  // namespace gpi

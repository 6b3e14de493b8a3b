// A recovery copy on disk: a header of one "key value" line per field, an
// empty line, and the document's text as its file would hold it. Host paths
// may hold any byte but NUL, so control bytes, blanks and '%' are written as
// %XX; every other byte is kept. Reading accepts only a whole copy in
// exactly this form: anything else in the folder is no copy of ours.
#include "recovery.h"
#include "textio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kMagic[] = "VELMAR RECOVERY 1\n";

bool NeedsEscape(unsigned char c) { return c <= 0x20 || c == '%' || c == 0x7F; }

// Appends to out, advancing it; false when room runs out.
struct Writer {
    char* out;
    char* end;
    bool Put(const char* s, size_t n) {
        if (n > size_t(end - out)) return false;
        memcpy(out, s, n);
        out += n;
        return true;
    }
    bool Put(const char* s) { return Put(s, strlen(s)); }
    bool PutEscaped(const char* s) {
        for (; *s; ++s) {
            const unsigned char c = static_cast<unsigned char>(*s);
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", c);
            if (!(NeedsEscape(c) ? Put(hex, 3) : Put(s, 1))) return false;
        }
        return true;
    }
    bool PutField(const char* key, const char* path) {
        return Put(key) && Put(" ") && PutEscaped(path) && Put("\n");
    }
};

// Reads from a header, line by line.
struct Reader {
    const char* next;
    const char* end;
    // The value of the line "key value"; false when the next line is not that.
    bool Field(const char* key, const char** value, size_t* length) {
        const size_t k = strlen(key);
        const char* eol = static_cast<const char*>(memchr(next, '\n', size_t(end - next)));
        if (!eol || size_t(eol - next) < k + 1 || memcmp(next, key, k) != 0 || next[k] != ' ') return false;
        *value = next + k + 1;
        *length = size_t(eol - *value);
        next = eol + 1;
        return true;
    }
    bool Path(const char* key, char* out, size_t room) {
        const char* value;
        size_t length;
        if (!Field(key, &value, &length)) return false;
        size_t n = 0;
        for (size_t i = 0; i < length; ++i) {
            unsigned char c = static_cast<unsigned char>(value[i]);
            if (NeedsEscape(c) && c != '%') return false;
            if (c == '%') {
                char hex[3] = {0, 0, 0};
                if (i + 2 >= length) return false;
                hex[0] = value[i + 1];
                hex[1] = value[i + 2];
                char* stop;
                const unsigned long v = strtoul(hex, &stop, 16);
                if (stop != hex + 2 || v == 0 || !NeedsEscape(static_cast<unsigned char>(v))) return false;
                c = static_cast<unsigned char>(v);
                i += 2;
            }
            if (n + 1 >= room) return false;
            out[n++] = static_cast<char>(c);
        }
        out[n] = 0;
        return true;
    }
    // Unsigned decimal numbers separated by single blanks, all of the line.
    bool Numbers(const char* key, unsigned long long* values, int count) {
        const char* value;
        size_t length;
        if (!Field(key, &value, &length)) return false;
        const char* p = value;
        const char* stop = value + length;
        for (int i = 0; i < count; ++i) {
            if (i > 0 && (p >= stop || *p++ != ' ')) return false;
            if (p >= stop || *p < '0' || *p > '9') return false;
            unsigned long long v = 0;
            for (; p < stop && *p >= '0' && *p <= '9'; ++p) {
                if (v > (~0ULL - 9) / 10) return false;
                v = v * 10 + unsigned(*p - '0');
            }
            values[i] = v;
        }
        return p == stop;
    }
};

}  // namespace

BOOL EncodeRecoveryCopy(const RecoveryCopy& copy, char* out, size_t room, size_t* size) {
    Writer w{out, out + room};
    char numbers[96];
    const DocumentFile& f = copy.loaded;
    snprintf(numbers, sizeof numbers, "%llu %llu %llu %llu %llu", f.device, f.inode, f.size,
             static_cast<unsigned long long>(f.modified < 0 ? 0 : f.modified),
             static_cast<unsigned long long>(f.changed < 0 ? 0 : f.changed));
    char saved[24];
    snprintf(saved, sizeof saved, "%llu", static_cast<unsigned long long>(copy.saved < 0 ? 0 : copy.saved));
    char textSize[24];
    snprintf(textSize, sizeof textSize, "%llu", copy.textSize);
    const bool ok = w.Put(kMagic) && w.PutField("document", copy.documentPath) &&
                    w.PutField("folder", copy.folder) && w.PutField("emergency", copy.emergencyPath) &&
                    w.Put("saved ") && w.Put(saved) && w.Put("\nloaded ") && w.Put(numbers) &&
                    w.Put("\ntext ") && w.Put(textSize) && w.Put("\n\n") &&
                    w.Put(copy.text, static_cast<size_t>(copy.textSize));
    *size = ok ? size_t(w.out - out) : 0;
    return ok ? TRUE : FALSE;
}

BOOL DecodeRecoveryCopy(const char* bytes, size_t size, RecoveryCopy* copy) {
    const size_t magic = sizeof kMagic - 1;
    if (size < magic || memcmp(bytes, kMagic, magic) != 0) return FALSE;
    Reader r{bytes + magic, bytes + size};
    unsigned long long saved, loaded[5], textSize;
    if (!r.Path("document", copy->documentPath, sizeof copy->documentPath) ||
        !r.Path("folder", copy->folder, sizeof copy->folder) ||
        !r.Path("emergency", copy->emergencyPath, sizeof copy->emergencyPath) || !r.Numbers("saved", &saved, 1) ||
        !r.Numbers("loaded", loaded, 5) || !r.Numbers("text", &textSize, 1))
        return FALSE;
    // The empty line, then exactly the text the header announced.
    if (r.next >= r.end || *r.next != '\n') return FALSE;
    ++r.next;
    if (textSize != static_cast<unsigned long long>(r.end - r.next)) return FALSE;
    constexpr unsigned long long kLongest = 1ULL << 62;
    if (saved > kLongest || loaded[3] > kLongest || loaded[4] > kLongest) return FALSE;
    copy->saved = static_cast<long long>(saved);
    copy->loaded = DocumentFile{};
    strcpy(copy->loaded.hostPath, copy->documentPath);
    copy->loaded.device = loaded[0];
    copy->loaded.inode = loaded[1];
    copy->loaded.size = loaded[2];
    copy->loaded.modified = static_cast<long long>(loaded[3]);
    copy->loaded.changed = static_cast<long long>(loaded[4]);
    copy->textSize = textSize;
    copy->text = r.next;
    return TRUE;
}

BOOL EncodeDocumentText(char* out, size_t room, size_t* size) {
    *size = 0;
    if (lastLine < 0) return FALSE;
    char* end = out;
    for (SHORT line = 0; line <= lastLine; ++line) {
        const CHAR* text = LineBytes(line);
        // Every line at most doubles, with its CR LF.
        if (!text || 2u * lineTable[line].size > room - size_t(end - out)) return FALSE;
        end = EncodeTextLine(end, text);
    }
    *size = size_t(end - out);
    return TRUE;
}

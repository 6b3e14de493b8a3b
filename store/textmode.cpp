// The platform's text-mode stream rules, done by the store itself since the
// host's streams do no translation.
#include "textio.h"

namespace {

constexpr int kCtrlZ = 0x1A;

// The next translated byte, or EOF at the end of the data.
int NextByte(TextReader* r) {
    if (r->ended) return EOF;
    int c = getc_unlocked(r->file);
    if (c == kCtrlZ || c == EOF) {
        r->ended = true;
        return EOF;
    }
    if (c == '\r') {
        int next = getc_unlocked(r->file);
        if (next == '\n') return '\n';
        if (next != EOF) ungetc(next, r->file);
    }
    return c;
}

}  // namespace

int ReadRecord(TextReader* reader, char* buffer, int limit, bool* failed) {
    int count = 0;
    while (count < limit - 1) {
        int c = NextByte(reader);
        if (c == EOF) break;
        buffer[count++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[count] = 0;
    if (ferror(reader->file)) *failed = true;
    return count;
}

bool WriteTextLine(FILE* file, const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\n' && putc_unlocked('\r', file) == EOF) return false;
        if (putc_unlocked(*p, file) == EOF) return false;
    }
    return true;
}

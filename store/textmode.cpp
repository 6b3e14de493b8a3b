// The platform's text-mode stream rules, done by the store itself since the
// host's streams do no translation.
#include "textio.h"

#include <cstring>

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
    // Whole runs between line ends, so the stream is not fed byte by byte.
    for (;;) {
        const char* lf = strchr(text, '\n');
        size_t run = lf ? static_cast<size_t>(lf - text) : strlen(text);
        if (run && fwrite_unlocked(text, 1, run, file) != run) return false;
        if (!lf) return true;
        if (fwrite_unlocked("\r\n", 1, 2, file) != 2) return false;
        text = lf + 1;
    }
}

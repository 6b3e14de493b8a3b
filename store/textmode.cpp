// The platform's text-mode stream rules, done by the store itself since the
// host's streams do no translation.
#include "textio.h"

#include <cstring>

namespace {

constexpr int kCtrlZ = 0x1A;

// The next translated byte, or EOF at the end of the data.
int NextByte(TextReader* r) {
    if (r->hasPending) {
        r->hasPending = false;
        return r->pending;
    }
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
    // The line end of a full record belongs to it, not to an empty record of its own.
    if (count == limit - 1 && buffer[count - 1] != '\n') {
        int next = NextByte(reader);
        if (next == '\n') {
            buffer[count++] = '\n';
        } else if (next != EOF) {
            reader->pending = next;
            reader->hasPending = true;
        }
    }
    buffer[count] = 0;
    if (ferror(reader->file)) *failed = true;
    return count;
}

char* EncodeTextLine(char* out, const char* text) {
    for (; *text; ++text) {
        if (*text == '\n') *out++ = '\r';
        *out++ = *text;
    }
    return out;
}

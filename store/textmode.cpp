// The platform's text-mode stream rules, done by the store itself since the
// host's streams do no translation.
#include "textio.h"

#include <algorithm>
#include <cstring>

size_t TranslateText(char* data, size_t size) {
    constexpr char kCtrlZ = 0x1A;
    if (char* z = static_cast<char*>(std::memchr(data, kCtrlZ, size))) size = static_cast<size_t>(z - data);
    char* cr = static_cast<char*>(std::memchr(data, '\r', size));
    if (!cr) return size;
    char* out = cr;
    for (const char* in = cr; in < data + size; ++in)
        if (!(*in == '\r' && in + 1 < data + size && in[1] == '\n')) *out++ = *in;
    return static_cast<size_t>(out - data);
}

size_t NextRecord(TextReader* reader, const char** start, int limit) {
    const char* p = reader->next;
    *start = p;
    const size_t left = static_cast<size_t>(reader->end - p);
    const size_t most = std::min(left, static_cast<size_t>(limit - 1));
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', most));
    size_t count = lf ? static_cast<size_t>(lf - p) + 1 : most;
    // The line end of a full record belongs to it, not to an empty record of its own.
    if (!lf && count == static_cast<size_t>(limit - 1) && count < left && p[count] == '\n') ++count;
    reader->next = p + count;
    return count;
}

char* EncodeTextLine(char* out, const char* text) {
    for (; *text; ++text) {
        if (*text == '\n') *out++ = '\r';
        *out++ = *text;
    }
    return out;
}

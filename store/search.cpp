// Forward search through the document, the buffered line as it stands.
#include "store.h"

#include <cstring>

// The references change only on a match, so a failed search leaves the caller's position as it
// was.
BOOL FindText(const CHAR* pattern, SHORT& line, SHORT& col) {
    if (!pattern || line < 0 || line > lastLine) return FALSE;
    const size_t length = strlen(pattern);
    SHORT l = line;
    SHORT start = col < 0 ? 0 : col;
    // A match that takes in the LF ends past the visible text: "ab\n" gives col 3 on a line of
    // length 2, so searching on from there starts on the next line.
    if (start > LineLength(l)) {
        ++l;
        start = 0;
    }
    for (; l <= lastLine; ++l, start = 0) {
        const CHAR* text = LineBytes(l);
        if (!text) continue;
        // The LF is searched too; the NUL is not.
        const size_t scanned = static_cast<size_t>(lineTable[l].size) - 1;
        if (length == 0) {
            line = l;
            col = start;
            return TRUE;
        }
        size_t pos = static_cast<size_t>(start);
        while (pos + length <= scanned) {
            // Only starts that leave room for the whole pattern count: with scanned 4 and length
            // 3, offsets 0 and 1.
            const void* hit = memchr(text + pos, pattern[0], scanned - length + 1 - pos);
            if (!hit) break;
            pos = static_cast<size_t>(static_cast<const CHAR*>(hit) - text);
            if (memcmp(text + pos, pattern, length) == 0) {
                line = l;
                col = static_cast<SHORT>(pos + length);
                return TRUE;
            }
            // One byte, not length, since candidates may overlap: "aab" in "aaab" fails at 0 and
            // matches at 1.
            ++pos;
        }
    }
    return FALSE;
}

// Load, save and load again of arbitrary bytes. A load that succeeds leaves a
// whole store; the saved bytes are the document's lines, each ended by CR LF;
// the saved file reads back as the same lines; and a file of plain lines
// (no CR, NUL or Ctrl-Z, none longer than a line may be) reads as exactly
// those lines.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "store_check.h"

void FatalError(const char* text) { FuzzFailure(std::string("fatal error: ") + text); }

namespace {

// The lines a file of plain lines holds, or false when it is not one.
bool PlainLines(const uint8_t* data, size_t size, std::vector<std::string>* lines) {
    lines->clear();
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        if (b == '\r' || b == 0 || b == 0x1A) return false;
        if (b == '\n') {
            lines->push_back(line);
            line.clear();
        } else {
            line += char(b);
            if (line.size() > size_t(MAXLINELENGTH)) return false;
        }
    }
    if (!line.empty() || lines->empty()) lines->push_back(line);
    return lines->size() <= size_t(MAXLINES);
}

std::string CrLfBytes(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// Where two documents part: the line and the lengths from there.
std::string Difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    auto lengths = [i](const std::vector<std::string>& v) {
        std::string s;
        for (size_t j = i > 0 ? i - 1 : 0; j < v.size() && j < i + 3; ++j) s += " [" + std::to_string(v[j].size()) + "]";
        return s;
    };
    return std::to_string(a.size()) + " lines became " + std::to_string(b.size()) + ", from line " +
           std::to_string(i) + ": lengths" + lengths(a) + " became" + lengths(b);
}

void Check(const std::string& problem, const char* when) {
    if (!problem.empty()) FuzzFailure(std::string(when) + ": " + problem);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFuzzFolder("roundtrip");
    InitEditBufferPointer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteWholeFile("in.txt", data, size)) FuzzFailure("cannot write the input file");
    if (lastLine >= 0) DiscardDocument();

    const SHORT rc = LoadFile("in.txt");
    if (rc != LOAD_OK) {
        if (lastLine != -1) FuzzFailure("a failed load left lines");
        if (rc == LOAD_TOO_LARGE && size <= size_t(MAXFILESIZE)) FuzzFailure("a small file refused as too large");
        return 0;
    }
    if (size > size_t(MAXFILESIZE)) FuzzFailure("a file over the size limit was loaded");
    Check(StoreProblem(), "after the load");
    const std::vector<std::string> loaded = StoreLines();

    std::vector<std::string> plain;
    if (PlainLines(data, size, &plain) && plain != loaded)
        FuzzFailure("plain lines read as others: " + Difference(plain, loaded));

    if (!SaveFile("out.txt")) FuzzFailure("the save failed");
    const std::string saved = ReadWholeFile("out.txt");
    if (saved != CrLfBytes(loaded)) FuzzFailure("the saved bytes are not the document's lines");

    DiscardDocument();
    const SHORT again = LoadFile("out.txt");
    if (saved.size() > size_t(MAXFILESIZE)) {
        // The LF-only file gained its CRs: too large to be read again.
        if (again != LOAD_TOO_LARGE) FuzzFailure("a saved file over the limit loaded");
        return 0;
    }
    if (again != LOAD_OK) FuzzFailure(std::string("the saved file does not load: ") + ErrorText(again));
    Check(StoreProblem(), "after reading the saved file");
    const std::vector<std::string> reread = StoreLines();
    if (reread != loaded) FuzzFailure("the saved file reads back as other lines: " + Difference(loaded, reread));
    return 0;
}

// Load, save and load again of arbitrary bytes. A load that succeeds leaves a
// whole store; the saved bytes are the document's lines, each ended by CR LF;
// the saved file reads back as the same lines, with no notice of split
// lines; and a file of plain lines (no CR, NUL or Ctrl-Z, none longer than a
// line may be) reads as exactly those lines. A file is refused exactly when
// saving could not keep it: a NUL before its Ctrl-Z, anything but Ctrl-Z
// after it; it says that lines were split exactly when one was longer than
// a line may be, and otherwise reads as its lines, whatever the line ends.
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

// Where the data ends: at the first Ctrl-Z, if any.
size_t EndOfData(const uint8_t* data, size_t size) {
    const void* z = size ? std::memchr(data, 0x1A, size) : nullptr;
    return z ? size_t(static_cast<const uint8_t*>(z) - data) : size;
}

// What the text-mode rules make of the bytes: the data up to the first
// Ctrl-Z, lines ended by LF or CR LF (a lone CR is a character). Returns
// whether a line is longer than a line may be.
bool TextLines(const uint8_t* data, size_t size, std::vector<std::string>* lines) {
    const size_t end = EndOfData(data, size);
    lines->clear();
    std::string line;
    bool tooLong = false;
    for (size_t i = 0; i < end; ++i) {
        if (data[i] == '\r' && i + 1 < end && data[i + 1] == '\n') continue;
        if (data[i] == '\n') {
            tooLong |= line.size() > size_t(MAXLINELENGTH);
            lines->push_back(line);
            line.clear();
        } else {
            line += char(data[i]);
        }
    }
    tooLong |= line.size() > size_t(MAXLINELENGTH);
    if (!line.empty() || lines->empty()) lines->push_back(line);
    return tooLong;
}

// Which refusal the bytes call for, before the line count: a NUL before the
// first Ctrl-Z, then anything but Ctrl-Z after it.
SHORT RefusalOf(const uint8_t* data, size_t size) {
    const size_t end = EndOfData(data, size);
    if (end && std::memchr(data, 0, end)) return LOAD_NUL_BYTES;
    for (size_t i = end; i < size; ++i)
        if (data[i] != 0x1A) return LOAD_DATA_AFTER_EOF;
    return LOAD_OK;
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

    const SHORT checked = CheckLoadFile("in.txt");
    const SHORT rc = LoadFile("in.txt");
    if (checked != rc)
        FuzzFailure(std::string("the check said ") + ErrorText(checked) + ", the load " + ErrorText(rc));
    const SHORT refusal = size <= size_t(MAXFILESIZE) ? RefusalOf(data, size) : LOAD_OK;
    if (refusal != LOAD_OK && rc != refusal)
        FuzzFailure(std::string("bytes that call for \"") + ErrorText(refusal) + "\" gave \"" + ErrorText(rc) + "\"");
    if (rc != LOAD_OK) {
        if (lastLine != -1) FuzzFailure("a failed load left lines");
        if (fLongLinesSplit) FuzzFailure("a failed load tells of split lines");
        if (rc == LOAD_TOO_LARGE && size <= size_t(MAXFILESIZE)) FuzzFailure("a small file refused as too large");
        if ((rc == LOAD_NUL_BYTES || rc == LOAD_DATA_AFTER_EOF) && rc != refusal)
            FuzzFailure(std::string("refused for no cause: ") + ErrorText(rc));
        return 0;
    }
    if (size > size_t(MAXFILESIZE)) FuzzFailure("a file over the size limit was loaded");
    Check(StoreProblem(), "after the load");
    const std::vector<std::string> loaded = StoreLines();

    std::vector<std::string> plain;
    if (PlainLines(data, size, &plain) && plain != loaded)
        FuzzFailure("plain lines read as others: " + Difference(plain, loaded));

    std::vector<std::string> text;
    const bool tooLong = TextLines(data, size, &text);
    if ((fLongLinesSplit != FALSE) != tooLong)
        FuzzFailure(tooLong ? "long lines split without a notice" : "a notice of split lines for none");
    if (!tooLong && text != loaded) FuzzFailure("text lines read as others: " + Difference(text, loaded));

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
    if (fLongLinesSplit) FuzzFailure("the saved file tells of split lines");
    const std::vector<std::string> reread = StoreLines();
    if (reread != loaded) FuzzFailure("the saved file reads back as other lines: " + Difference(loaded, reread));
    return 0;
}

// PNG files from a surface: signature, IHDR, one IDAT of stored deflate
// blocks inside a zlib stream, IEND; CRC-32 per chunk and Adler-32 over the
// raw rows.
#include "png.h"

#include <array>
#include <cstdio>
#include <vector>

namespace {

// Builds the whole PNG in memory before touching the disk. WritePng turns the surface into raw RGB
// rows, wraps them in a zlib stream and hands each part to PutChunk, which frames it with a length
// and a Crc32. The CRC table is made once, on first use.
std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

// Inverting on entry and exit cancels out between calls, so an earlier result passed as crc
// continues the sum over further data.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBe32(std::vector<uint8_t>* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>* out, const char type[4], const std::vector<uint8_t>& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so start is taken after the length
    // is written.
    size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    PutBe32(out, Crc32(out->data() + start, out->size() - start));
}

}  // namespace

bool WritePng(const std::string& path, const gpi::Surface& surface) {
    if (surface.cx <= 0 || surface.cy <= 0) return false;
    // Raw rows, top first, each behind filter byte 0.
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(surface.cy) * (1 + 3 * static_cast<size_t>(surface.cx)));
    for (LONG y = surface.cy - 1; y >= 0; --y) {
        raw.push_back(0);
        const uint32_t* row = surface.Row(y);
        for (LONG x = 0; x < surface.cx; ++x) {
            raw.push_back(static_cast<uint8_t>(row[x] >> 16));
            raw.push_back(static_cast<uint8_t>(row[x] >> 8));
            raw.push_back(static_cast<uint8_t>(row[x]));
        }
    }
    std::vector<uint8_t> z{0x78, 0x01};
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        // A stored block has a 16-bit length, hence the 65535 limit. An 800 x 600 surface gives
        // 600 * 2401 = 1440600 raw bytes: 21 full blocks and a last one of 64365.
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n >= raw.size();
        z.push_back(last ? 1 : 0);
        // Length and complement go low byte first, unlike the big-endian PNG fields and Adler-32.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        if (last) break;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        // Reducing at each step keeps both sums below 65521, so they fit the two 16-bit halves.
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(&z, (b << 16) | a);

    std::vector<uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBe32(&header, static_cast<uint32_t>(surface.cx));
    PutBe32(&header, static_cast<uint32_t>(surface.cy));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
    PutChunk(&file, "IHDR", header);
    PutChunk(&file, "IDAT", z);
    PutChunk(&file, "IEND", {});

    // Written aside and renamed only when complete, so a failed write leaves the file at path as
    // it was.
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose comes first so it runs even after a short write; it can also report errors from
    // flushing buffered data.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

/*
 * Pixel rows are copied or filled with SSE2 streaming stores where the build has them, and with
 * plain library calls elsewhere. Lines splits a long row into head, whole cache lines and tail;
 * both writers stream the middle and write the ends normally. Streaming calls leave the fence to
 * the caller, so one can cover many rows.
 */
#include "stream_copy.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gpi {

#if defined(__SSE2__)

namespace {

// The bytes of `dst` before its first whole cache line and in its whole
// lines; false when it has none to stream.
bool Lines(const uint32_t* dst, size_t pixels, size_t* head, size_t* body) {
    constexpr uintptr_t kLine = 64;
    const uintptr_t at = reinterpret_cast<uintptr_t>(dst);
    // Start rounds up, end rounds down: 256 pixels at 0x1010 give 0x1040 and 0x1400, so head 48,
    // body 960, tail 16 bytes.
    const uintptr_t first = (at + kLine - 1) & ~(kLine - 1), end = (at + pixels * sizeof(uint32_t)) & ~(kLine - 1);
    if (pixels < kStreamPixels || end <= first) return false;
    *head = first - at;
    *body = end - first;
    return true;
}

}  // namespace

void StreamCopy(uint32_t* dst, const uint32_t* src, size_t pixels) {
    const size_t bytes = pixels * sizeof(uint32_t);
    size_t head = 0, body = 0;
    if (!Lines(dst, pixels, &head, &body)) {
        std::memcpy(dst, src, bytes);
        return;
    }
    auto* out = reinterpret_cast<unsigned char*>(dst);
    const auto* in = reinterpret_cast<const unsigned char*>(src);
    std::memcpy(out, in, head);
    // The streaming store faults unless its target is 16-byte aligned, which head ensures; src may
    // have any alignment, hence the unaligned load.
    for (size_t i = head; i < head + body; i += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    std::memcpy(out + head + body, in + head + body, bytes - head - body);
}

void StreamFill(uint32_t* dst, size_t pixels, uint32_t rgb) {
    size_t head = 0, body = 0;
    if (!Lines(dst, pixels, &head, &body)) {
        std::fill(dst, dst + pixels, rgb);
        return;
    }
    // Both divide exactly, as dst is aligned to whole pixels.
    const size_t lead = head / sizeof(uint32_t), lines = body / sizeof(uint32_t);
    std::fill(dst, dst + lead, rgb);
    const __m128i v = _mm_set1_epi32(static_cast<int>(rgb));
    for (size_t i = lead; i < lead + lines; i += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), v);
    std::fill(dst + lead + lines, dst + pixels, rgb);
}

void StreamFence() { _mm_sfence(); }

#else

void StreamCopy(uint32_t* dst, const uint32_t* src, size_t pixels) {
    std::memcpy(dst, src, pixels * sizeof(uint32_t));
}

void StreamFill(uint32_t* dst, size_t pixels, uint32_t rgb) { std::fill(dst, dst + pixels, rgb); }

// Nothing is streamed in this build, so no stores wait.
void StreamFence() {}

#endif

}  // namespace gpi

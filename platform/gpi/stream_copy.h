// Writes of pixels the display server reads next, on another processor.
// Written through the cache, each line would first be fetched from that
// processor's cache only to be handed back to it; these copies write whole
// lines around the cache instead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gpi {

// Shorter writes gain nothing from it and go through the cache as usual.
constexpr size_t kStreamPixels = 256;

// Copies `pixels` from `src` to `dst`, which may not overlap: the whole
// cache lines of `dst` around the cache, the partial ones at either end
// through it.
void StreamCopy(uint32_t* dst, const uint32_t* src, size_t pixels);
// Sets the `pixels` pixels from `dst` to `rgb`, in the same way.
void StreamFill(uint32_t* dst, size_t pixels, uint32_t rgb);
// Streamed stores are ordered with nothing else: what the copies since the
// last fence wrote is in memory once this returns, before the display is
// asked to read it.
void StreamFence();

}  // namespace gpi

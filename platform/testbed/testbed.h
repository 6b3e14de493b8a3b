// What tests run on the headless host, above the whole window system: the
// loop run until nothing is left to do, and the desktop read back (pixels,
// PNG snapshots, text in character cells, text of the system font).
#pragma once

#include <cstdint>
#include <string>

#include "../host/headless/headless.h"
#include "../include/pm_types.h"

// Dispatches posted messages, queued input and paints until nothing is left.
void HeadlessRunUntilIdle();

LONG        HeadlessWidth();
LONG        HeadlessHeight();
uint32_t    HeadlessPixel(LONG x, LONG y);                // 0x00RRGGBB, origin bottom left
bool        HeadlessSavePng(const std::string& path);

// Reads text back from the screen: the row of cells of the given size whose
// lower left corner is (x, y), `count` cells, drawn in the named font face at
// the size that gives that cell. Each cell is matched against the font's
// glyphs as the layer draws them; an unmatched cell reads as '?', an empty
// one as ' '.
std::string HeadlessReadCells(LONG x, LONG y, LONG cxCell, LONG cyCell, int count, const char* face = "Courier");
// True when the text, drawn in the system font with its baseline at y from x,
// is on the screen there (for dialogs, menus and message boxes).
bool HeadlessFindText(const std::string& cp850, LONG* px = nullptr, LONG* py = nullptr);

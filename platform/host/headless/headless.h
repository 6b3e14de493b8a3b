// The headless host's controls for tests: scripted input and what the
// program showed (title, message boxes, alarms). The desktop's pixels, and
// running the loop until idle, are the testbed's (platform/testbed).
//
// A test either drives the window system itself (HeadlessRunUntilIdle) or
// runs a program's own message loop with a script: whenever the program waits
// for input and none is queued, the next step of the script runs; a step can
// look at the screen and queue more input. When the script is over and the
// program still waits, HeadlessScriptOver is thrown.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pm_types.h"

struct HeadlessScriptOver : std::runtime_error {
    HeadlessScriptOver() : std::runtime_error("the program waits for input, but the script is over") {}
};

// Desktop size for the next host::Open (default 800 x 600).
void HeadlessSetDesktopSize(LONG cx, LONG cy);
// Resizes the open host window, as a user dragging its border would.
void HeadlessResize(LONG cx, LONG cy);

// ---- Input ------------------------------------------------------------------
// Keys as the X11 host would deliver them: one event per keystroke, press
// then release. fsShift is any of KC_SHIFT, KC_CTRL, KC_ALT.
void HeadlessKey(USHORT vk, USHORT fsShift = 0);         // a virtual key (VK_F2, VK_LEFT...)
void HeadlessChar(UCHAR ch, USHORT fsShift = 0);         // a typed character, code page 850
void HeadlessText(const std::string& cp850);             // each byte typed; '\r' Enter, '\t' Tab, '\b' Backspace
void HeadlessCtrl(char letter);                          // Ctrl+letter
void HeadlessAlt(char letter);                           // Alt+letter
void HeadlessKeyRelease(USHORT vk, UCHAR ch = 0);        // a lone release, with nothing pressed
// Mouse, desktop pixels, origin bottom left.
void HeadlessMouseMove(LONG x, LONG y);
void HeadlessClick(LONG x, LONG y, int button = 1);
void HeadlessDoubleClick(LONG x, LONG y);
void HeadlessMouseDown(LONG x, LONG y, int button = 1);
void HeadlessMouseUp(LONG x, LONG y, int button = 1);
void HeadlessWheel(LONG x, LONG y, int lines, bool horizontal = false);
void HeadlessCloseWindow();                              // the user closes the host window
void HeadlessLoseDisplay();                              // the display goes away, as a killed X server
void HeadlessAdvanceTime(ULONG ms);                      // timers due by then fire
bool HeadlessInputPending();

// ---- Scripts ----------------------------------------------------------------
// Steps run one at a time whenever the program waits for input.
void HeadlessSetScript(std::vector<std::function<void()>> steps);

// ---- What the program shows -------------------------------------------------
std::string HeadlessTitle();                              // code page 850

struct HeadlessMessageBox {
    std::string caption;
    std::string text;
    USHORT      style;
};
const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes();
const std::vector<USHORT>&             HeadlessAlarms();  // WA_* in order
void HeadlessClearRecords();

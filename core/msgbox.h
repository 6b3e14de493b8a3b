// How the editor's message boxes look: one caption, three styles.
#pragma once

#include "pm.h"

constexpr USHORT MB_EDITOR_INFO     = MB_OK | MB_ICONASTERISK;      // 0x0030
constexpr USHORT MB_EDITOR_QUESTION = MB_YESNO | MB_ICONQUESTION;   // 0x0014
constexpr USHORT MB_EDITOR_FATAL    = MB_OK | MB_ICONHAND;          // 0x0040

// The caption of every message box.
constexpr PCSZ szAppName = "Velmar";

// What WinCreateStdWindow and the frame class share.
#pragma once

#include "pm_win.h"

namespace frame {

// The frame keeps its record here and leaves QWL_USER to the program, as a
// dialog procedure keeps its own data there.
constexpr SHORT kFrameWord = sizeof(void*);
constexpr USHORT kFrameWindowData = 2 * sizeof(void*);

// Creation data (WM_CREATE mp1) of a frame made by WinCreateStdWindow: the
// frame makes the controls the flags ask for.
struct CreateData {
    static constexpr ULONG kMagic = 0x46524D45;
    ULONG   magic = kMagic;
    ULONG   flCreateFlags = 0;   // FCF_*
    HMODULE hmod = NULLHANDLE;
    USHORT  idResources = 0;
};

// The thickness of the frame's scroll bars.
LONG VertScrollWidth();
LONG HorzScrollHeight();

// Places the menu bar, the scroll bars and the client inside the frame.
void Layout(HWND hwndFrame);

}  // namespace frame

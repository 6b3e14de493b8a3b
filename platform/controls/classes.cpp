// WinInitialize: the window manager brought up, then the built-in window
// classes, every one of them registered here.
#include "controls/classes.h"
#include "controls/controls_internal.h"
#include "controls/frame_internal.h"
#include "pm/pm_internal.h"

namespace {

struct BuiltinClass {
    PCSZ   name;
    PFNWP  proc;
    ULONG  style;
    USHORT cbWindowData;
};

// The window words: a control keeps its record at QWL_USER; a frame keeps
// its own after QWL_USER, and a dialog its own apart, since QWL_USER of a
// frame or a dialog is the program's.
const BuiltinClass kBuiltinClasses[] = {
    {WC_FRAME,       frame::FrameWndProc,     CS_FRAME,    frame::kFrameWindowData},
    {WC_MENU,        menu::MenuWndProc,       0,           sizeof(void*)},
    {WC_SCROLLBAR,   ctl::ScrollBarWndProc,   0,           sizeof(void*)},
    {WC_STATIC,      ctl::StaticWndProc,      0,           8},
    {WC_BUTTON,      ctl::ButtonWndProc,      0,           8},
    {WC_ENTRYFIELD,  ctl::EntryFieldWndProc,  0,           8},
    {WC_LISTBOX,     ctl::ListBoxWndProc,     0,           8},
    {WC_DIALOGFRAME, ctl::DialogFrameWndProc, CS_SAVEBITS, 8},
};

}  // namespace

HAB WinInitialize(USHORT /*fsOptions*/) {
    // Once only: a class the program registered again keeps its procedure.
    if (const HAB hab = pm::AnchorBlock()) return hab;
    const HAB hab = pm::Initialize();
    if (hab == NULLHANDLE) return NULLHANDLE;
    for (const BuiltinClass& c : kBuiltinClasses) WinRegisterClass(hab, c.name, c.proc, c.style, c.cbWindowData);
    return hab;
}

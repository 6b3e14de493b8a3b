// Accelerator tables: loaded from the program's resources, attached to a
// frame (or to the queue), and matched against keys by WinTranslateAccel.
//
// Matching: Ctrl, Alt and Shift must be as the entry says, except that an
// AF_CHAR entry without AF_SHIFT ignores Shift (Shift already chose the
// character). With Ctrl or Alt held, an AF_CHAR entry matches its letter in
// either case, so Ctrl+f works with Caps Lock on.
#include "window_table.h"

namespace pm {

namespace {

struct Table {
    USHORT generation = 0;
    bool   used = false;
    std::vector<ACCEL> entries;
};

std::vector<Table> tables(1);  // index 0 unused
HACCEL queueTable = NULLHANDLE;

Table* Find(HACCEL h) {
    USHORT index = LOUSHORT(h);
    if (!h || index == 0 || index >= tables.size()) return nullptr;
    Table& t = tables[index];
    return t.used && t.generation == HIUSHORT(h) ? &t : nullptr;
}

HACCEL NewTable(const ACCEL* a, USHORT count) {
    size_t index = 1;
    while (index < tables.size() && tables[index].used) ++index;
    if (index >= 0xFFFF) return NULLHANDLE;
    if (index == tables.size()) tables.emplace_back();
    Table& t = tables[index];
    t.used = true;
    t.generation = static_cast<USHORT>(t.generation + 1);
    if (t.generation == 0) t.generation = 1;
    t.entries.assign(a, a + count);
    return MAKEULONG(index, t.generation);
}

USHORT Lower(USHORT c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<USHORT>(c + 32) : c;
}

bool Matches(const ACCEL& e, USHORT fs, USHORT ch, USHORT vk, UCHAR scan) {
    bool ctrl = fs & KC_CTRL, alt = fs & KC_ALT, shift = fs & KC_SHIFT;
    if (((e.fs & AF_CONTROL) != 0) != ctrl || ((e.fs & AF_ALT) != 0) != alt) return false;
    if (e.fs & AF_VIRTUALKEY) return (fs & KC_VIRTUALKEY) && vk == e.key && ((e.fs & AF_SHIFT) != 0) == shift;
    if (e.fs & AF_SCANCODE) return (fs & KC_SCANCODE) && scan == e.key && ((e.fs & AF_SHIFT) != 0) == shift;
    if (!ch) return false;
    // Ctrl+letter and Alt+letter carry the letter without KC_CHAR.
    if (!(fs & KC_CHAR) && !ctrl && !alt) return false;
    if ((e.fs & AF_SHIFT) && !shift) return false;
    return (ctrl || alt) ? Lower(ch) == Lower(e.key) : ch == e.key;
}

}  // namespace

HACCEL QueryAccel(HWND hwndFrame) {
    if (!hwndFrame) return Find(queueTable) ? queueTable : NULLHANDLE;
    Window* w = Lookup(hwndFrame);
    return w && Find(w->accel) ? w->accel : NULLHANDLE;
}

void AccelWindowDestroyed(Window* w) {
    // The table a frame was given goes with the frame.
    if (Table* t = Find(w->accel)) {
        HACCEL h = w->accel;
        bool sharedElsewhere = false;
        ForEachWindow([&](Window* o) {
            if (o != w && o->accel == h) sharedElsewhere = true;
        });
        if (!sharedElsewhere && h != queueTable) {
            t->used = false;
            t->entries.clear();
        }
    }
    w->accel = NULLHANDLE;
}

void ResetAccel() {
    for (Table& t : tables) {
        t.used = false;
        t.entries.clear();
    }
    queueTable = NULLHANDLE;
}

}  // namespace pm

HACCEL WinLoadAccelTable(HAB /*hab*/, HMODULE /*hmod*/, USHORT idAccelTable) {
    auto* t = static_cast<const ACCELTABLE*>(pm::FindResource(RT_ACCELTABLE, idAccelTable));
    if (!t || (t->cAccel && !t->aaccel)) return NULLHANDLE;
    return pm::NewTable(t->aaccel, t->cAccel);
}

BOOL WinSetAccelTable(HAB /*hab*/, HACCEL haccel, HWND hwndFrame) {
    if (haccel && !pm::Find(haccel)) return FALSE;
    if (!hwndFrame) {
        pm::queueTable = haccel;
        return TRUE;
    }
    pm::Window* w = pm::Lookup(hwndFrame);
    if (!w || pm::IsRoot(w)) return FALSE;
    w->accel = haccel;
    return TRUE;
}

BOOL WinTranslateAccel(HAB /*hab*/, HWND hwnd, HACCEL haccel, PQMSG pqmsg) {
    pm::Table* t = pm::Find(haccel);
    if (!t || !pqmsg || pqmsg->msg != WM_CHAR) return FALSE;
    USHORT fs = SHORT1FROMMP(pqmsg->mp1);
    if (fs & KC_KEYUP) return FALSE;
    USHORT ch = SHORT1FROMMP(pqmsg->mp2), vk = SHORT2FROMMP(pqmsg->mp2);
    UCHAR scan = CHAR4FROMMP(pqmsg->mp1);
    for (const ACCEL& e : t->entries) {
        if (!pm::Matches(e, fs, ch, vk, scan)) continue;
        USHORT msg = (e.fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND : (e.fs & AF_HELP) ? WM_HELP : WM_COMMAND;
        pqmsg->hwnd = hwnd;
        pqmsg->msg = msg;
        pqmsg->mp1 = MPFROMSHORT(e.cmd);
        pqmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
        return TRUE;
    }
    return FALSE;
}

BOOL WinDestroyAccelTable(HACCEL haccel) {
    pm::Table* t = pm::Find(haccel);
    if (!t) return FALSE;
    t->used = false;
    t->entries.clear();
    pm::ForEachWindow([&](pm::Window* w) {
        if (w->accel == haccel) w->accel = NULLHANDLE;
    });
    if (pm::queueTable == haccel) pm::queueTable = NULLHANDLE;
    return TRUE;
}

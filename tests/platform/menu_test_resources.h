// The menu the menu tests drive: three pull-downs with hints, a separator,
// a pull-down inside a pull-down, and a help item at the right end of the bar.
#pragma once

#include "pm_win.h"

namespace menutest {

// Constant tables for a menu and an accelerator table, linked by pointers from the resource list
// down to the rows. The ids join the parts: a row or key carries one, and the tests expect it back
// in the message.
enum : USHORT {
    kTools = 100, kHammer = 101, kSaw = 102, kDrill = 103,
    kColour = 200, kRed = 201, kGreen = 202, kBlue = 203,
    kView = 300, kZoom = 301, kLayout = 310, kColumns = 311, kRows = 312,
    kHelp = 900,
};

// The first value is the depth, and a row belongs to the nearest row above with a smaller depth,
// so order matters: Columns and Rows, at 2, hang under Layout, at 1.
inline constexpr MENUITEMTEMPLATE kTemplateRows[] = {
    {0, MIS_TEXT | MIS_SUBMENU, 0, kTools, "~Tools"},
    {1, MIS_TEXT, 0, kHammer, "~Hammer\tCtrl+H"},
    {1, MIS_TEXT, 0, kSaw, "~Saw"},
    {1, MIS_SEPARATOR, MIA_DISABLED, 0xFFFF, nullptr},
    {1, MIS_TEXT, 0, kDrill, "~Drill\tF5"},
    {0, MIS_TEXT | MIS_SUBMENU, 0, kColour, "~Colour"},
    {1, MIS_TEXT, 0, kRed, "~Red"},
    {1, MIS_TEXT, 0, kGreen, "~Green"},
    {1, MIS_TEXT, 0, kBlue, "~Blue"},
    {0, MIS_TEXT | MIS_SUBMENU, 0, kView, "~View"},
    {1, MIS_TEXT, 0, kZoom, "~Zoom"},
    {1, MIS_TEXT | MIS_SUBMENU, 0, kLayout, "~Layout"},
    {2, MIS_TEXT, 0, kColumns, "~Columns"},
    {2, MIS_TEXT, 0, kRows, "~Rows"},
    {0, MIS_HELP | MIS_BUTTONSEPARATOR, 0, kHelp, "Help!"},
};
inline constexpr MENUTEMPLATE kMenu = {850, sizeof kTemplateRows / sizeof kTemplateRows[0], kTemplateRows};

inline constexpr ACCEL kKeys[] = {{AF_VIRTUALKEY, VK_F5, kDrill}};
// The 1 is the number of keys and must grow with kKeys.
inline constexpr ACCELTABLE kAccel = {850, 1, kKeys};

}  // namespace menutest

// The array has external linkage, so use this once per program; the zero row ends the list.
#define MENUTEST_RESOURCES                                                                   \
    extern "C" const RESOURCE ModuleResources[] = {                                         \
        {RT_MENU, 1, &menutest::kMenu}, {RT_ACCELTABLE, 1, &menutest::kAccel}, {0, 0, nullptr}, \
    }

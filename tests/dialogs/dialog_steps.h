// What the dialog tests do with a dialog on the screen: find it, read its
// controls, click on what it shows.
#pragma once

#include <string>
#include <vector>

#include "harness.h"
#include "resources/ids.h"

// The dialog or message box in front, which has the focus.
HWND ActiveDialog();
// Whether the front window is the dialog with this control (an identifier
// only that dialog has).
bool DialogShows(USHORT idControl);

// A control's text and whether it can be used.
std::string ControlText(USHORT id);
bool ControlEnabled(USHORT id);

// The items of the Open dialog's list, in order.
std::vector<std::string> ListItems();

// True when the text is drawn on the screen in the system font.
bool OnScreen(const std::string& text);
// A click or a double click on the text where it is drawn on the screen;
// fails the test when it is not there.
void ClickOn(const std::string& text);
void DoubleClickOn(const std::string& text);

// A click in the middle of a control of the front dialog.
void ClickControl(USHORT id);

// Sends the client a menu command, as choosing it in the menu does.
void Command(USHORT cmd);

// Whether the Find Next item can be chosen (open the Search menu first).
bool FindNextItemEnabled();

// Position of a frame scroll bar's slider.
SHORT SliderPos(HWND hwndScroll);

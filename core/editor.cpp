// The program's handles and the client's font (core/editor.h).
#include "core/editor.h"

HAB  hab;
HMQ  hmq;
HWND hwndFrame, hwndClient, hwndMenu, hwndVScroll, hwndHScroll;

FATTRS fattrs;

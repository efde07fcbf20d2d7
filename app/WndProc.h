// The main window's procedure: focus, cursor, close box and the messages the game hands on.
#pragma once
#include "platform/win/WinTypes.h"

// The main window's procedure.
LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

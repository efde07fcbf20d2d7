// The window manager. Until the game windows exist it only passes messages on.
#pragma once
#include "platform/win/WinTypes.h"

class CWndMgr {
public:
    // 0 when the message was consumed; -1 when nothing took it.
    int OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Asks whether to quit; with no message box yet, the answer is yes.
    void AskQuit();
    bool IsPauseWndVisible();
};

extern CWndMgr* g_pWndMgr;

// The battle-map mouse input. Until the map can be clicked it takes nothing.
#pragma once
#include "platform/win/WinTypes.h"

class CCtlMgr {
public:
    bool Init();
    // -1 when not handled.
    int OnMouseMsg(UINT uMsg, WPARAM wParam, LPARAM lParam);
};

extern CCtlMgr* g_pCtlMgr;

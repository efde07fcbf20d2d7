// What things tell the windows: the monster info window shows the bars of the monsters that
// have one. The window manager implements it and registers itself when it starts; things sit
// below the windows and cannot see them otherwise. Without a host nobody is told.
#pragma once
#include <cstdint>

#include "world/WndMsgId.h"

class ICreature;
class IHuZhao;

// The bar of one monster: WND_MSG_OPEN with it to the monster info window adds it, WND_MSG_CLOSE
// with the creature or value object removes it.
struct ST_MstInfoMsg {
    int32_t lPicture = 0;
    ICreature* pCreature = nullptr;
    IHuZhao* pValueObj = nullptr;  // the shield whose strength the bar shows; none for monsters
};

class IWndMsgHost {
public:
    virtual int SendWndMsg(int nWndId, int nMsg, intptr_t a, intptr_t b) = 0;
    // Shows a tip of the tip table in the tip bar for that many seconds.
    virtual void SetTipID(int32_t lTipId, int32_t lSeconds) = 0;

protected:
    ~IWndMsgHost() = default;
};

// Never null: a do-nothing host until the window manager registers; the manager then stays
// for the whole run.
extern IWndMsgHost* g_pWndMsgHost;

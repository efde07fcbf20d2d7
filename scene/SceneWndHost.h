// What the scene asks of the windows: what the cursor carries, whether the mouse is over a
// control rather than the map, the tip bar's and the hand window's hints, and the windows it
// shows and tells. The window manager implements it and registers itself in g_pSceneWndHost;
// the scene sits below the windows and cannot see them otherwise, and reaches them through
// this host alone (the things below it have world/WndMsgHost.h). Until then the do-nothing
// host answers that the cursor carries nothing and no control is hovered, shows no tip or
// hand, and no window answers.
#pragma once
#include <cstdint>

// Told by the tip bar when the player clicks a fixed tip shown with it (or presses Enter or
// Space while it blinks), with that tip's id.
class ITipClickListener {
public:
    virtual void OnTipClick(int32_t lTipId) = 0;

protected:
    ~ITipClickListener() = default;
};

// One pointing-hand hint: 16 bytes, in this order.
struct ST_HandTip {
    int32_t lTipId = 0;      // a TipInfo.cse id; 0 or less: a hand without text
    int32_t lDirection = 0;  // 0..3 a hand pointing that way; 4 or more: no hand
    int32_t x = 0;           // the screen point the hand points at
    int32_t y = 0;
};
static_assert(sizeof(ST_HandTip) == 16);

class ISceneWndHost {
public:
    // CURSOR_ITEM_*; CURSOR_ITEM_NONE when nothing is carried.
    virtual int32_t GetCursorItemType();
    // A control of the desktop is under the mouse.
    virtual bool HasHoverCtrl();

    // The tip bar's tip that stays until cleared; with a listener a click on it is told.
    virtual void SetFixedTip(int32_t lTipId, ITipClickListener* pListener);
    virtual void ClearFixedTip();
    // How far above the screen's bottom the tip bar stands.
    virtual void SetInfoOffset(int32_t lPixels);
    // A hand at a screen point, with the text of a tip (none for 0) wrapped at that width.
    virtual void ShowHand(int32_t lDirection, int32_t x, int32_t y, int32_t lTipId, int32_t lWidth);
    virtual void AddHand(const ST_HandTip& hint, int32_t lWidth);
    virtual void ClearHand();

    // A game window of that id is shown; showing or hiding one, false when there is none.
    virtual bool IsWndVisible(int nWndId);
    virtual bool ShowWnd(int nWndId, bool bShow);
    // A window message (WND_MSG_*) to the window of that id; its answer, 0 when there is none.
    virtual int SendWndMsg(int nWndId, int nMsg, intptr_t a, intptr_t b);
    // Shows a tip of the tip table in the tip bar for that many seconds.
    virtual void SetTipID(int32_t lTipId, int32_t lSeconds);

protected:
    ~ISceneWndHost() = default;
};

// Never null.
extern ISceneWndHost* g_pSceneWndHost;

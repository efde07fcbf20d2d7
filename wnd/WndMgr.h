// The window manager: the game's windows by id, their event bus and keyboard routing.
// Each id's class comes from a table, which tests may change.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "common/EventSubs.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"
#include "scene/SceneWndHost.h"
#include "ui/Desktop.h"
#include "wnd/MsgBoxListener.h"
#include "wnd/ToolTipWnd.h"
#include "world/WndId.h"
#include "world/WndMsgHost.h"

class CCursorItem;
class CGoods;
class CWndHand;
class CWndInfo;
class IBitmap;
class IResNode;
class XControlBase;

// A game window of one class made from the window script's node of its id and attached to the
// desktop; null when its creation failed.
using PFN_MakeWnd = XControlBase* (*)(int nWndId);

class CWndMgr : public IEventResponse,
                public IXShowListener,
                public IMsgBoxListener,
                public IWndMsgHost,
                public ISceneWndHost {
public:
    // Registers itself as the things' and the scene's ways to the windows, makes the game
    // windows in their order, initialises them and makes the tooltip windows; false stops the
    // start-up.
    bool Init();
    // Before the interface shuts down (and before Init runs on another desktop): the carried
    // item goes, no more engine events or shows are heard, and the tooltip windows the desktop
    // does not own go.
    void Release();

    // The desktop's window of that id, else a new one of the id's class; null for an id that is
    // no game window (the tooltips included) or when creation fails.
    XControlBase* CreateWnd(int nWndId);
    XControlBase* GetWnd(int nWndId);
    // Tooltip windows 20, 21, 22; null before Init and for other ids.
    CToolTipWnd* GetToolTipWnd(int nWndId);
    // The two that show the equipped goods beside a goods tooltip.
    CToolTipWnd* GetToolTip2() { return m_pToolTips[1]; }
    CToolTipWnd* GetToolTip3() { return m_pToolTips[2]; }

    // The class an id's window is made with; answers the previous one, null for an id that is no
    // game window (nothing changes then).
    static PFN_MakeWnd SetWndClass(WndId eId, PFN_MakeWnd pfnMake);
    // A maker for class T, whose Create(id) builds the window from its node.
    template <class T>
    static XControlBase* MakeWnd(int nWndId)
    {
        T* pWnd = new T();
        if (pWnd->Create(nWndId))
            return pWnd;
        pWnd->Destroy();
        return nullptr;
    }
    // The first handler of every message; 0 when it was consumed. Enter, Esc and Space go to
    // the shown windows, the topmost first; an Esc none took opens the pause menu during a
    // level. A key release is a bus event, a right click only drops a carried item, and the
    // rest goes to the interface.
    int OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // A window waits for a bus event, each window at most once per event, in the order they
    // asked; events outside 0..9 are logged and ignored.
    void SubEvent(int nWndId, int nEvent);
    void UnSubEvent(int nWndId, int nEvent);
    // The event to its windows in order, hidden ones too; a window may subscribe or leave while
    // it runs. False when a window answered 0, which stops the rest, or for an unknown event.
    bool OnEvent(int nEvent, intptr_t a, intptr_t b);
    // The engine events the windows show (goods, user, hero, scene) as bus events.
    int OnResponse(IEvent* pEvent) override;

    // The window's answer; 0 when there is no such window.
    int SendWndMsg(int nWndId, int nMsg, intptr_t a, intptr_t b) override;
    // What was sent, the oldest first, while most windows cannot show it yet.
    struct SSentMsg {
        int nWndId;
        int nMsg;
        intptr_t a;
        intptr_t b;
    };
    const std::deque<SSentMsg>& GetSentMsgs() const { return m_SentMsgs; }
    void ClearSentMsgs() { m_SentMsgs.clear(); }
    void UpdateWnd(int nWndId, intptr_t a, intptr_t b);
    // Showing updates the window (0, 0) also when the show is refused, but not when it showed
    // already. False only when there is no such window.
    bool ShowWnd(int nWndId, bool bShow) override;
    // Hides a shown window, else shows and updates it.
    bool SwitchWnd(int nWndId);
    bool IsWndVisible(int nWndId) override;
    // The hand hints, the carried item, the tooltips and the tip bar's offset go, then every
    // window hides.
    void HideAllWnd();
    // The tooltip of an object (kind 1 a skill, 2 goods) beside the hovered control's screen
    // rectangle: to its left, or to its right where the left has no room; goods of the bag get
    // what the current hero wears beside them. Hidden when the object has no text. Nothing
    // before the tooltips are made.
    void ShowToolTip(const void* pObject, intptr_t lArg, const RECT& rcCtrl, int32_t lKind);
    void HideToolTip();

    // The tip bar (65) and the hand hints (68); nothing while their windows cannot take them.
    void SetInfoOffset(int32_t lPixels) override;
    void SetTipID(int32_t lTipId, int32_t lSeconds) override;
    void ClearTipID();
    void SetFixedTip(int32_t lTipId, ITipClickListener* pListener) override;
    void ClearFixedTip() override;
    // A fixed tip waits for the player's click.
    bool IsTipAwaitingClick() const { return m_bTipAwaitsClick; }
    void AddHand(const ST_HandTip& hint, int32_t lWidth) override;
    void ShowHand(int32_t lDirection, int32_t x, int32_t y, int32_t lTipId, int32_t lWidth) override;
    void ClearHand() override;

    // Asks the scene's story before a player's action (StoryEventId; a and b go as 16 bits);
    // 0 cancels it. While the world stands still a summon or a skill is refused unasked.
    int SendStoryEvent(int32_t lEvent, intptr_t a, intptr_t b);
    // Asks whether to quit in the message box; OK closes the main window, Cancel plays on.
    void AskQuit();
    int OnMsgBoxOK(intptr_t lTag) override;
    // The message box holds the quit prompt; it shows in every phase.
    bool IsQuitPromptOpen();
    // The chapter, hero or pause window is shown: the world stops behind it.
    bool IsPauseWndVisible();
    // Some shown window stops the battle map's input.
    bool HasOpBreakWnd();

    // The desktop's show listener: the camera going to the base and a battle's end refuse the
    // windows that would act on the level, but not the quit prompt. Every change but the tip bar's drops the carried
    // item, and the world's speed follows what is shown.
    int CanShow(int nId, bool bShow) override;
    void OnWndShown(int nId, bool bShow) override;

    // The item carried on the cursor, kept with the cursors so it stays when the cursor changes.
    // The manager owns it from here until it is replaced or cleared; without a current cursor
    // nothing is carried and the new item is deleted at once. Every game window is told.
    void SetCursorItem(IBitmap* pPicture, CCursorItem* pItem);
    // With the picture of that cursor (cursor 0 for an index out of range).
    void SetCursorItemByIndex(int nCursor, CCursorItem* pItem);
    CCursorItem* GetCursorItem();
    // CURSOR_ITEM_NONE when nothing is carried.
    int32_t GetCursorItemType() override;
    // A control of the desktop, not the map, is under the mouse.
    bool HasHoverCtrl() override;
    // The goods of a carried goods item whose data is a goods box adapter; else null.
    CGoods* GetCursorThing();
    void ClearCursorItem();

    // The gallery's page, talk and chat views get the texts of the files their nodes name
    // ("page"): the page view shows its page, the talk and the chat take every line.
    static void FillGallery(XControlBase* pGallery, IResNode* pNode);

private:
    static constexpr int TOOLTIP_COUNT = 3;
    static constexpr size_t SENT_MSGS_KEPT = 256;
    CToolTipWnd* CreateToolTip(int nWndId);
    // The key to the shown game windows, the last made first; true when one took it.
    bool OfferKey(int nKey);
    // The tip bar and the hand window.
    CWndInfo* InfoWnd();
    CWndHand* HandWnd();

    std::array<CToolTipWnd*, TOOLTIP_COUNT> m_pToolTips{};
    std::array<std::vector<int>, WND_EVENT_COUNT> m_Listeners;
    bool m_bEventsSubscribed = false;
    bool m_bTipAwaitsClick = false;
    std::deque<SSentMsg> m_SentMsgs;
    CEventSubs m_Subs{this};
};

extern CWndMgr* g_pWndMgr;

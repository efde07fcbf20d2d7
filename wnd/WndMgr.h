// The window manager: the game's windows by id, their event bus and keyboard routing.
// Until the game windows exist it passes every message on and opens no window.
#pragma once
#include <cstdint>

#include "platform/win/WinTypes.h"
#include "world/WndMsgHost.h"

class CCursorItem;
class CGoods;
class IBitmap;
class IResNode;
class XControlBase;

class CWndMgr : public IWndMsgHost {
public:
    // Registers itself as the things' way to the windows.
    bool Init();
    // 0 when the message was consumed; -1 when nothing took it.
    int OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Window events 0..9 to the windows subscribed to them; 0 when one refused.
    int OnEvent(int nEvent, intptr_t a, intptr_t b);
    int SendWndMsg(int nWndId, int nMsg, intptr_t a, intptr_t b) override;
    // Until the tip bar exists the last tip asked for is only kept.
    void SetTipID(int32_t lTipId, int32_t lSeconds) override;
    int32_t GetTipID() const { return m_lTipId; }
    int32_t GetTipSeconds() const { return m_lTipSeconds; }
    // Asks whether to quit; until the message box is one of the manager's windows, the answer
    // is yes.
    void AskQuit();
    bool IsPauseWndVisible();

    // The item carried on the cursor, kept with the cursors so it stays when the cursor changes.
    // The manager owns it from here until it is replaced or cleared; without a current cursor
    // nothing is carried and the new item is deleted at once. Every game window is told.
    void SetCursorItem(IBitmap* pPicture, CCursorItem* pItem);
    // With the picture of that cursor (cursor 0 for an index out of range).
    void SetCursorItemByIndex(int nCursor, CCursorItem* pItem);
    CCursorItem* GetCursorItem();
    // CURSOR_ITEM_NONE when nothing is carried.
    int32_t GetCursorItemType();
    // The goods of a carried goods item whose data is a goods box adapter; else null.
    CGoods* GetCursorThing();
    void ClearCursorItem();

    // The gallery's page, talk and chat views get the texts of the files their nodes name
    // ("page"): the page view shows its page, the talk and the chat take every line.
    static void FillGallery(XControlBase* pGallery, IResNode* pNode);

    // Until the chapter, hero and pause windows exist, tests say whether one is shown.
    void SetPauseWndVisible(bool bVisible) { m_bPauseWndVisible = bVisible; }

private:
    // The profile window's stand-in: selects the user "Player", adding it when absent.
    static void OpenProfileStandIn();

    bool m_bPauseWndVisible = false;
    int32_t m_lTipId = 0;
    int32_t m_lTipSeconds = 0;
};

extern CWndMgr* g_pWndMgr;

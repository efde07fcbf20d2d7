#include "wnd/WndUser.h"

#include <cstring>

#include "common/Color16.h"
#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "scene/UserMgr.h"
#include "ui/Button.h"
#include "ui/FontCreate.h"
#include "wnd/CtlFactory.h"
#include "wnd/WndMgr.h"
#include "wnd/WndTexts.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

constexpr int ROW_FONT_SIZE = 14;
constexpr uint32_t ROW_TEXT = 0xFFDD80;
constexpr uint32_t ROW_HOVER_TEXT = 0xFFFFFF;
constexpr uint32_t ROW_SELECTED_FILL = 0xC86000;
constexpr int OPAQUE_ALPHA = 255;

bool HasCurrentUser()
{
    return !g_GlobalSetting.m_CurUser.IsEmpty();
}

bool IsListFull()
{
    return g_pUserMgr->GetUser(CUserList::MAX_USERS - 1) != nullptr;
}

}  // namespace

bool CWndUser::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pList = find.Get<XListBoxEx>(CHILD_LIST);
    m_pSelect = find.Get<XButton>(CHILD_SELECT);
    m_pDelete = find.Get<XButton>(CHILD_DELETE);
    m_pClose = find.Get<XButton>(CHILD_CLOSE);
    if (!find.IsComplete())
        return false;
    m_pList->SetListener(this);
    m_pList->SetRowHeight(ROW_HEIGHT);
    m_pSelect->m_sigClick.connect(this, &CWndUser::OnSelect);
    m_pDelete->m_sigClick.connect(this, &CWndUser::OnDelete);
    m_pClose->m_sigClick.connect(this, &CWndUser::OnClose);
    Show(false);
    return true;
}

int CWndUser::OnWndEvent(int nEvent, intptr_t, intptr_t)
{
    if (nEvent != WND_MSG_OPEN)
        return 1;
    // A list on disk the game must leave as it is takes no new user: the profiles that could
    // be read are shown, and the player is told why.
    if (const char* szHeld = g_pUserMgr->GetListHeldReason(); *szHeld) {
        g_pWndMgr->ShowWnd(GetID(), true);
        ST_MsgBoxMsg msg;
        msg.pListener = this;
        msg.szText = szHeld;
        msg.lTag = TAG_NOTICE;
        g_pWndMgr->SendWndMsg(ToInt(WndId::MsgBox), WND_MSG_OPEN, reinterpret_cast<intptr_t>(&msg), 0);
        return 1;
    }
    // No slot for a new name: one of the five is chosen instead.
    if (IsListFull())
        g_pWndMgr->ShowWnd(GetID(), true);
    else
        AskName();
    return 1;
}

void CWndUser::AskName()
{
    g_pWndMgr->SendWndMsg(ToInt(WndId::InputBox), WND_MSG_OPEN,
                          reinterpret_cast<intptr_t>(static_cast<IInputBoxListener*>(this)),
                          reinterpret_cast<intptr_t>(GetWndText(WndTextId::NamePrompt)));
}

void CWndUser::OnUpdateWnd(intptr_t, intptr_t)
{
    if (IsVisible())
        Refresh();
}

void CWndUser::Refresh()
{
    m_pList->ResetContent();
    m_nSelected = 0;
    // The rows may have moved under the mouse; the next move says which one it is on.
    m_nHover = -1;
    const uint16_t wCurrent = g_GlobalSetting.m_CurUser.m_wUserId;
    int nUsers = 0;
    for (; nUsers < CUserList::MAX_USERS; ++nUsers) {
        const ST_UserSlot* pUser = g_pUserMgr->GetUser(nUsers);
        if (!pUser)
            break;
        m_pList->AddItem(pUser->m_szName, ROW_USER);
        if (wCurrent != 0 && pUser->m_wUserId == wCurrent)
            m_nSelected = nUsers;
    }
    if (nUsers < CUserList::MAX_USERS)
        m_pList->AddItem(GetWndText(WndTextId::NewUserRow), ROW_CREATE);
    m_pList->UpdateScroll(0);
}

const char* CWndUser::SelectedUser()
{
    if (m_nSelected < 0 || m_nSelected >= m_pList->GetCount() || m_pList->GetItemData(m_nSelected) != ROW_USER)
        return nullptr;
    return m_pList->GetText(m_nSelected);
}

void CWndUser::OnSelect()
{
    const char* szName = SelectedUser();
    // The new-user row stands alone in an empty list: choosing it asks for the name.
    if (!szName) {
        if (m_nSelected >= 0 && m_nSelected < m_pList->GetCount())
            AskName();
        return;
    }
    // The user manager ends the program for a name it does not hold.
    if (!g_pUserMgr->FindUser(szName))
        return;
    char szCopy[ST_UserSlot::NAME_SIZE] = {};
    std::strncpy(szCopy, szName, sizeof(szCopy) - 1);
    g_pUserMgr->SelectUser(szCopy);
    g_pWndMgr->ShowWnd(GetID(), false);
}

void CWndUser::OnDelete()
{
    if (!SelectedUser())
        return;
    ST_MsgBoxMsg msg;
    msg.pListener = this;
    msg.szText = GetWndText(WndTextId::DeleteUserAsk);
    msg.lTag = TAG_DELETE;
    g_pWndMgr->SendWndMsg(ToInt(WndId::MsgBox), WND_MSG_OPEN, reinterpret_cast<intptr_t>(&msg), 0);
}

void CWndUser::OnClose()
{
    g_pWndMgr->ShowWnd(GetID(), false);
}

int CWndUser::OnEnterKey()
{
    OnSelect();
    return 1;
}

int CWndUser::OnEscapeKey()
{
    OnClose();
    return 1;
}

void CWndUser::OnListBoxDrawRow(ICanvas* pCanvas, const RECT& rcRow, int nRow, int)
{
    uint32_t dwText = ROW_TEXT;
    if (nRow == m_nSelected)
        pCanvas->FillRect(&rcRow, CColor16(ROW_SELECTED_FILL).GetWord(), DRAW_MODE_OPAQUE, OPAQUE_ALPHA);
    else if (nRow == m_nHover)
        dwText = ROW_HOVER_TEXT;
    ITTFont* pFont = XFontCreate::Get()->GetFont(ROW_FONT_SIZE);
    const char* szText = m_pList->GetText(nRow);
    if (!pFont || !szText)
        return;
    const int x = rcRow.left + (rcRow.right - rcRow.left - pFont->GetTextWidth(szText)) / 2;
    const int y = rcRow.top + (rcRow.bottom - rcRow.top - pFont->GetHeight()) / 2;
    pCanvas->DrawTextFont(pFont, x, y, szText, CColor16(dwText).GetWord(), 0);
}

void CWndUser::OnListBoxDblClick(int, int nRow, int nData)
{
    if (nData == ROW_CREATE)
        return;
    m_nSelected = nRow;
    OnSelect();
}

void CWndUser::OnListBoxClick(int, int nRow, int nData)
{
    if (nData == ROW_CREATE) {
        AskName();
        return;
    }
    m_nSelected = nRow;
}

void CWndUser::OnListBoxHover(int nRow, int)
{
    m_nHover = nRow;
}

int CWndUser::OnMsgBoxOK(intptr_t lTag)
{
    if (lTag != TAG_DELETE)
        return 1;
    const char* szName = SelectedUser();
    if (!szName || !g_pUserMgr->FindUser(szName))
        return 1;
    // The list is read again below, and its texts with it.
    char szCopy[ST_UserSlot::NAME_SIZE] = {};
    std::strncpy(szCopy, szName, sizeof(szCopy) - 1);
    g_pUserMgr->DeleteUser(szCopy);
    Refresh();
    if (!HasCurrentUser())
        g_pWndMgr->SendWndMsg(GetID(), WND_MSG_OPEN, 0, 0);
    return 1;
}

int CWndUser::OnInputOK(const char* szText)
{
    if (!szText || !*szText)
        return 0;
    // The list keeps 12 characters; a longer name would be looked up whole and not found.
    if (std::strlen(szText) > static_cast<size_t>(ST_UserSlot::NAME_SIZE - 1))
        return 0;
    if (g_pUserMgr->FindUser(szText)) {
        ST_MsgBoxMsg msg;
        msg.pListener = this;
        msg.szText = GetWndText(WndTextId::UserExists);
        msg.lTag = TAG_NOTICE;
        g_pWndMgr->SendWndMsg(ToInt(WndId::MsgBox), WND_MSG_OPEN, reinterpret_cast<intptr_t>(&msg), 0);
        return 0;
    }
    // A sixth user would end the program.
    if (IsListFull())
        return 0;
    // No user could be made (no id left, or no save written): one of the list is chosen, as
    // when it is full.
    if (!g_pUserMgr->AddUser(szText)) {
        g_pWndMgr->ShowWnd(GetID(), true);
        return 1;
    }
    g_pWndMgr->ShowWnd(GetID(), false);
    return 1;
}

int CWndUser::OnInputCancel()
{
    if (HasCurrentUser())
        return 1;
    if (!IsListFull())
        return 0;
    g_pWndMgr->ShowWnd(GetID(), true);
    return 1;
}

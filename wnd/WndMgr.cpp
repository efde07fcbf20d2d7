#include "wnd/WndMgr.h"

#include <cstdlib>
#include <cstring>

#include "app/GameApp.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "ui/ControlBase.h"
#include "ui/Desktop.h"
#include "ui/WndSysHelper.h"

CWndMgr* g_pWndMgr = new CWndMgr;

namespace {
const int WND_SPLASH = 86;
const int WND_MSG_OPEN = 256;
const int LAST_EVENT = 9;
// The sample windows that show every control the toolkit has.
const int WND_UI_GALLERY = 900;
const int WND_UI_NOTE = 901;
const int GALLERY_ANI_MS = 120;

bool GalleryWanted()
{
    const char* sz = std::getenv("CORVANE_UI_GALLERY");
    return sz && std::strcmp(sz, "1") == 0;
}

// Builds a window of the script with its controls and shows it, its strips running.
void ShowScriptWnd(int nWndId)
{
    IResNode* pNode = g_pScript_Wnd ? g_pScript_Wnd->GetNode(nWndId) : nullptr;
    XControlBase* pWnd = pNode ? CWndSysHelper::CreateDialogByResObject(g_pDesktop, pNode, nWndId) : nullptr;
    if (!pWnd) {
        KX_ERROR("[CWndMgr] window %d false", nWndId);
        return;
    }
    for (XControlBase* pChild : pWnd->GetChildren())
        pChild->StartAnimation(GALLERY_ANI_MS);
    pWnd->Show(true);
}

}  // namespace

bool CWndMgr::Init()
{
    KX_LOG("[CWndMgr] Create...");
    g_pWndMsgHost = this;
    if (GalleryWanted() && g_pDesktop) {
        ShowScriptWnd(WND_UI_GALLERY);
        ShowScriptWnd(WND_UI_NOTE);
    }
    KX_LOG("[CWndMgr] Over");
    return true;
}

int CWndMgr::OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // No game window takes anything yet: the interface has every message, painting included.
    return CWndSysHelper::OnMessage(uMsg, wParam, lParam);
}

int CWndMgr::OnEvent(int nEvent, intptr_t, intptr_t)
{
    if (nEvent < 0 || nEvent > LAST_EVENT) {
        KX_ERROR("OnEvent FALSE %d", nEvent);
        return 0;
    }
    return 1;
}

int CWndMgr::SendWndMsg(int nWndId, int nMsg, intptr_t, intptr_t)
{
    // The splash window has no pictures to show yet: it is done as soon as it opens.
    if (nWndId == WND_SPLASH && nMsg == WND_MSG_OPEN)
        return g_GameApp.StartGame() ? 1 : 0;
    return 0;
}

void CWndMgr::SetTipID(int32_t lTipId, int32_t lSeconds)
{
    m_lTipId = lTipId;
    m_lTipSeconds = lSeconds;
}

void CWndMgr::AskQuit()
{
    PostMessage(g_GlobalSetting.m_hWnd, WM_CLOSE, 0, 0);
}

bool CWndMgr::IsPauseWndVisible()
{
    return m_bPauseWndVisible;
}

CCursorItem* CWndMgr::GetCursorItem()
{
    return nullptr;
}

#include "wnd/WndMgr.h"

#include "app/GameApp.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"
#include "platform/win/WinApi.h"

CWndMgr* g_pWndMgr = new CWndMgr;

namespace {
const int WND_SPLASH = 86;
const int WND_MSG_OPEN = 256;
const int LAST_EVENT = 9;
}  // namespace

bool CWndMgr::Init()
{
    KX_LOG("[CWndMgr] Create...");
    KX_LOG("[CWndMgr] Over");
    return true;
}

int CWndMgr::OnMessage(UINT, WPARAM, LPARAM)
{
    return -1;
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

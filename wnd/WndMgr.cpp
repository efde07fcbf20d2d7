#include "wnd/WndMgr.h"

#include "common/GlobalSetting.h"
#include "platform/win/WinApi.h"

CWndMgr* g_pWndMgr = new CWndMgr;

int CWndMgr::OnMessage(UINT, WPARAM, LPARAM)
{
    return -1;
}

void CWndMgr::AskQuit()
{
    PostMessage(g_GlobalSetting.m_hWnd, WM_CLOSE, 0, 0);
}

bool CWndMgr::IsPauseWndVisible()
{
    return false;
}

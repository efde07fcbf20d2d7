#include "wnd/CtlMgr.h"

CCtlMgr* g_pCtlMgr = new CCtlMgr;

int CCtlMgr::OnMouseMsg(UINT, WPARAM, LPARAM)
{
    return -1;
}

#include "wnd/CtlMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"

CCtlMgr* g_pCtlMgr = new CCtlMgr;

bool CCtlMgr::Init()
{
    KX_LOG("[CCtlMgr] Create...");
    KX_LOG("[CCtlMgr] Over");
    return true;
}

int CCtlMgr::OnMouseMsg(UINT, WPARAM, LPARAM)
{
    return -1;
}

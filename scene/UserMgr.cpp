#include "scene/UserMgr.h"

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"

CUserMgr* g_pUserMgr = new CUserMgr;

bool CUserMgr::Init()
{
    KX_LOG("[CUserMgr] Create...");
    KX_LOG("[CUserMgr] Over");
    return true;
}

int CUserMgr::LoadUserSave(int)
{
    // No profile can be stored yet.
    g_GlobalSetting.m_bUserLoaded = 0;
    return 0;
}

int CUserMgr::SaveUserData()
{
    if (g_GlobalSetting.m_bQuitting)
        return 1;
    if (g_GlobalSetting.m_szSaveName[0] == '\0')
        return 0;
    return 0;
}

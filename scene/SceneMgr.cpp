#include "scene/SceneMgr.h"

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"

CSceneMgr* g_pSceneMgr = new CSceneMgr;

namespace {
const int PHASE_TITLE = 1;
const int PHASE_LAST_BEFORE_LEVEL = 7;
}  // namespace

bool CSceneMgr::Init()
{
    KX_LOG("[CSceneMgr] Create...");
    KX_LOG("[CSceneMgr] Over");
    return true;
}

void CSceneMgr::GotoMainScene()
{
    g_GlobalSetting.m_lScenePhase = PHASE_TITLE;
}

bool CSceneMgr::IsInLevel() const
{
    return g_GlobalSetting.m_lScenePhase > PHASE_LAST_BEFORE_LEVEL;
}

void CSceneMgr::Release()
{
    g_GlobalSetting.m_lScenePhase = 0;
}

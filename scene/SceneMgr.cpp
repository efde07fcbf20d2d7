#include "scene/SceneMgr.h"

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"
#include "map/MapMgr.h"

CSceneMgr* g_pSceneMgr = new CSceneMgr;

namespace {
const int PHASE_TITLE = 1;
const int PHASE_LAST_BEFORE_LEVEL = 7;
}  // namespace

CSceneMgr::CSceneMgr()
{
    m_pPrevHost = g_pMapSceneHost;
    g_pMapSceneHost = this;
}

CSceneMgr::~CSceneMgr()
{
    if (g_pMapSceneHost == this)
        g_pMapSceneHost = m_pPrevHost;
}

bool CSceneMgr::Init()
{
    KX_LOG("[CSceneMgr] Create...");
    KX_LOG("[CSceneMgr] Over");
    return true;
}

void CSceneMgr::GotoMainScene()
{
    g_GlobalSetting.m_lScenePhase = PHASE_TITLE;
    // Until the scenes read their own records, the title shows the sample battle map.
    SMapLoadInfo info{"Battle01.map", "Battle01.mai", 0, RECT{0, 0, 1024, 600}};
    g_pMapMgr->LoadMap(info);
}

bool CSceneMgr::IsInLevel() const
{
    return g_GlobalSetting.m_lScenePhase > PHASE_LAST_BEFORE_LEVEL;
}

void CSceneMgr::Release()
{
    g_pMapMgr->UnloadMap();
    g_GlobalSetting.m_lScenePhase = 0;
}

void CSceneMgr::DrawTile(ICanvas*) {}

#include "scene/SceneMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"
#include "map/MapMgr.h"
#include "scene/SceneMgrCamera.h"
#include "scene/SceneMgrScript.h"
#include "scene/SceneMgrThing.h"
#include "scene/SceneMgrTile.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/MapThing.h"

CSceneMgr* g_pSceneMgr = new CSceneMgr;

namespace {

// The sample battle the manager plays on until the scenes load their own records.
void MakeStandInScene(SceneInfo& info)
{
    info = SceneInfo{};
    info.m_lChapter = 1;  // the monster level row the sample battle has always had
    std::snprintf(info.m_szMapFile, sizeof(info.m_szMapFile), "Battle01.map");
    std::snprintf(info.m_szMapData, sizeof(info.m_szMapData), "Battle01.mai");
    info.m_ptView = POINT{66, 95};
    info.m_ptBase = POINT{96, 95};
    info.m_rcBattle = RECT{87, 91, 105, 99};
    info.m_lBaseColumn = 107;
}
}  // namespace

CSceneMgr::CSceneMgr()
{
    // The modules are made with the manager and kept for the run: things register with the
    // registry before start-up has read a table.
    g_pSceneMgrScript = new CSceneMgrScript;
    g_pSceneMgrTile = new CSceneMgrTile;
    g_pSceneMgrCamera = new CSceneMgrCamera;
    g_pSceneMgrThing = new CSceneMgrThing;
    m_vModules = {g_pSceneMgrScript, g_pSceneMgrTile, g_pSceneMgrCamera, g_pSceneMgrThing};
    m_vModuleNames = {"CSceneMgrScript", "CSceneMgrTile", "CSceneMgrCamera", "CSceneMgrThing"};
    MakeStandInScene(m_SceneInfo);
    m_pPrevHost = g_pMapSceneHost;
    g_pMapSceneHost = this;
    m_pPrevThingHost = g_pThingSceneHost;
    g_pThingSceneHost = this;
    m_pPrevEffectHost = g_pEffectSceneHost;
    g_pEffectSceneHost = this;
}

CSceneMgr::~CSceneMgr()
{
    if (g_pMapSceneHost == this)
        g_pMapSceneHost = m_pPrevHost;
    if (g_pThingSceneHost == this)
        g_pThingSceneHost = m_pPrevThingHost;
    if (g_pEffectSceneHost == this)
        g_pEffectSceneHost = m_pPrevEffectHost;
}

void CSceneMgr::GetThings(std::vector<IMapThing*>& vecOut)
{
    for (const auto& [lUID, pThing] : g_pSceneMgrThing->GetThings())
        vecOut.push_back(pThing);
}

bool CSceneMgr::Init()
{
    KX_LOG("[CSceneMgr] Create...");
    for (ISceneModule* pModule : m_vModules) {
        if (!pModule->Init())
            return false;
    }
    KX_LOG("[CSceneMgr] Over");
    return true;
}

const SceneInfo* CSceneMgr::FindScene(int32_t lId) const
{
    return g_pSceneMgrScript ? g_pSceneMgrScript->FindScene(lId) : nullptr;
}

const CageInfo* CSceneMgr::FindCage(int32_t lId) const
{
    return g_pSceneMgrScript ? g_pSceneMgrScript->FindCage(lId) : nullptr;
}

void CSceneMgr::ResetSceneInfo()
{
    MakeStandInScene(m_SceneInfo);
}

void CSceneMgr::GotoMainScene()
{
    g_GlobalSetting.SetScenePhase(ScenePhase::TitleMenu);
    // Until the scenes load their own records, the title shows the copy's map.
    SMapLoadInfo info{m_SceneInfo.m_szMapFile, m_SceneInfo.m_szMapData, 0, RECT{0, 0, 1024, 600}};
    m_bSceneLoaded = g_pMapMgr->LoadMap(info);
    // Without its map no module can set up the scene: no tiles for the cells, nothing to stand on.
    if (!m_bSceneLoaded) {
        KX_ERROR("CSceneMgr::LoadScene false, LoadMap %s!", m_SceneInfo.m_szMapFile);
        return;
    }
    TellModules(true);
}

void CSceneMgr::TellModules(bool bLoad)
{
    for (size_t i = 0; i < m_vModules.size(); ++i) {
        ISceneModule* pModule = m_vModules[i];
        if (bLoad ? pModule->OnLoadScene() : pModule->OnCloseScene())
            continue;
        // A scene half loaded or half closed is not one the game can go on with.
        KX_ERROR("CSceneMgr::%s, %s false, scene %d!", bLoad ? "LoadScene" : "CloseScene", m_vModuleNames[i],
                 m_SceneInfo.m_lId);
        std::abort();
    }
}

bool CSceneMgr::IsInLevel() const
{
    return g_GlobalSetting.GetScenePhase() > ScenePhase::Intro;
}

void CSceneMgr::Release()
{
    TellModules(false);
    g_pMapMgr->UnloadMap();
    m_bSceneLoaded = false;
    m_bBattleHalt = false;
    g_GlobalSetting.SetScenePhase(ScenePhase::None);
}

void CSceneMgr::DrawTile(ICanvas* pCanvas)
{
    g_pSceneMgrTile->DrawTile(pCanvas);
}

bool CSceneMgr::IsInBattleRect(int32_t lTileX, int32_t lTileY) const
{
    return g_pSceneMgrTile->IsInBattleRect(lTileX, lTileY);
}

bool CSceneMgr::GetLineTile(int32_t lLine, POINT& ptTile) const
{
    return g_pSceneMgrTile->GetLineTile(lLine, ptTile);
}

const std::vector<POINT>& CSceneMgr::GetPlaceTiles() const
{
    return g_pSceneMgrTile->GetPlaceTiles();
}

bool CSceneMgr::GetFreeHeroTile(POINT& ptTile) const
{
    return g_pSceneMgrTile->GetFreeHeroTile(ptTile);
}

bool CSceneMgr::GetRandFreeHeroTile(POINT& ptTile) const
{
    return g_pSceneMgrTile->GetRandFreeHeroTile(ptTile);
}

bool CSceneMgr::GetCursorCell(POINT& ptCell) const
{
    return g_pSceneMgrTile->GetCursorCell(ptCell);
}

void CSceneMgr::WinBattle()
{
    if (g_GlobalSetting.GetScenePhase() == ScenePhase::Battle)
        g_GlobalSetting.SetScenePhase(ScenePhase::BattleWon);
}

void CSceneMgr::LoseBattle()
{
    if (g_GlobalSetting.GetScenePhase() == ScenePhase::Battle)
        g_GlobalSetting.SetScenePhase(ScenePhase::BattleLost);
}

void CSceneMgr::EnterNextScene()
{
    // The scene selection opens with the chapter windows.
    g_GlobalSetting.m_lChapter = (m_SceneInfo.m_lId + 1) / 100 - 1;
}

void CSceneMgr::MoveCamera(int32_t lTileX, int32_t lTileY, bool bSmooth)
{
    const POINT ptWorld = g_pMapMgr->TileToWorld(POINT{lTileX, lTileY});
    g_pSceneMgrCamera->MoveSceneMgrCamera(ptWorld.x - g_GlobalSetting.m_lWidth / 2,
                                          ptWorld.y - g_GlobalSetting.m_lHeight / 2,
                                          bSmooth ? 5 : CSceneMgrCamera::SPEED_JUMP);
}

void CSceneMgr::OnCameraMoveEnd()
{
    if (g_GlobalSetting.GetScenePhase() == ScenePhase::OpeningCamera)
        g_GlobalSetting.SetScenePhase(ScenePhase::OpeningDone);
    else if (g_GlobalSetting.GetScenePhase() == ScenePhase::CameraToBase)
        g_GlobalSetting.SetScenePhase(ScenePhase::AtBase);
}

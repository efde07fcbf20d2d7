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
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/MapThing.h"

CSceneMgr* g_pSceneMgr = new CSceneMgr;

namespace {

// The sample battle the manager plays on until the scenes load their own records.
void MakeStandInScene(SceneInfo& info, SceneTiles& tiles)
{
    info = SceneInfo{};
    info.m_lChapter = 1;  // the monster level row the sample battle has always had
    std::snprintf(info.m_szMapFile, sizeof(info.m_szMapFile), "Battle01.map");
    std::snprintf(info.m_szMapData, sizeof(info.m_szMapData), "Battle01.mai");
    info.m_ptView = POINT{66, 95};
    info.m_ptBase = POINT{96, 95};
    info.m_rcBattle = RECT{87, 91, 105, 99};
    info.m_lBaseColumn = 107;
    // The battle's left column, every second row from the top.
    for (int32_t i = 0; i < BATTLE_LINE_NUM; ++i)
        tiles.m_ptLines[i] = POINT{info.m_rcBattle.left, info.m_rcBattle.top + 2 * i};
    tiles.m_vHeroTiles.clear();
}
}  // namespace

CSceneMgr::CSceneMgr()
{
    // The modules are made with the manager and kept for the run: things register with the
    // registry before start-up has read a table.
    g_pSceneMgrScript = new CSceneMgrScript;
    g_pSceneMgrCamera = new CSceneMgrCamera;
    g_pSceneMgrThing = new CSceneMgrThing;
    m_vModules = {g_pSceneMgrScript, g_pSceneMgrCamera, g_pSceneMgrThing};
    m_vModuleNames = {"CSceneMgrScript", "CSceneMgrCamera", "CSceneMgrThing"};
    MakeStandInScene(m_SceneInfo, m_Tiles);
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
    MakeStandInScene(m_SceneInfo, m_Tiles);
}

void CSceneMgr::GotoMainScene()
{
    g_GlobalSetting.SetScenePhase(ScenePhase::TitleMenu);
    // Until the scenes load their own records, the title shows the copy's map.
    SMapLoadInfo info{m_SceneInfo.m_szMapFile, m_SceneInfo.m_szMapData, 0, RECT{0, 0, 1024, 600}};
    m_bSceneLoaded = g_pMapMgr->LoadMap(info);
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

void CSceneMgr::DrawTile(ICanvas*) {}

bool CSceneMgr::IsInBattleRect(int32_t lTileX, int32_t lTileY) const
{
    if (!m_bSceneLoaded)
        return false;
    const RECT& rc = m_SceneInfo.m_rcBattle;
    return lTileX >= rc.left && lTileX <= rc.right && lTileY >= rc.top && lTileY <= rc.bottom;
}

bool CSceneMgr::GetLineTile(int32_t lLine, POINT& ptTile) const
{
    if (!m_bSceneLoaded || lLine < 0 || lLine >= BATTLE_LINE_NUM) {
        ptTile = POINT{0, 0};
        return false;
    }
    ptTile = m_Tiles.m_ptLines[lLine];
    return true;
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

bool CSceneMgr::GetRandFreeHeroTile(POINT& ptTile)
{
    std::vector<POINT> vecFree;
    if (m_bSceneLoaded && g_pMapMgr) {
        for (const POINT& pt : m_Tiles.m_vHeroTiles) {
            if (g_pMapMgr->IsValidTile(pt) && Fun_IsTileFreeOfMonster(&g_pMapMgr->GetTile(pt)))
                vecFree.push_back(pt);
        }
    }
    if (vecFree.empty())
        return false;
    ptTile = vecFree[static_cast<size_t>(Fun_Random(static_cast<uint32_t>(vecFree.size())))];
    return true;
}

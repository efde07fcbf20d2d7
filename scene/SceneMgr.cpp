#include "scene/SceneMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/GlobalSetting.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "map/MapMgr.h"
#include "scene/SceneMgrCamera.h"
#include "scene/SceneMgrControl.h"
#include "scene/SceneMgrScript.h"
#include "scene/SceneMgrThing.h"
#include "scene/SceneMgrTile.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"

CSceneMgr* g_pSceneMgr = new CSceneMgr;

namespace {

// The battle stage and the story are still the interface's defaults.
class CPlainSceneModule : public ISceneModule {};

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
    g_pSceneMgrControl = new CSceneMgrControl;
    m_vModules = {g_pSceneMgrScript,     g_pSceneMgrTile,       g_pSceneMgrCamera, g_pSceneMgrThing,
                  new CPlainSceneModule, new CPlainSceneModule, g_pSceneMgrControl};
    m_vModuleNames = {"CSceneMgrScript", "CSceneMgrTile",  "CSceneMgrCamera", "CSceneMgrThing",
                      "CSceneMgrCage",   "CSceneMgrStory", "CSceneMgrControl"};
    MakeStandInScene(m_SceneInfo);
    m_pPrevHost = g_pMapSceneHost;
    g_pMapSceneHost = this;
    m_pPrevThingHost = g_pThingSceneHost;
    g_pThingSceneHost = this;
}

CSceneMgr::~CSceneMgr()
{
    if (g_pMapSceneHost == this)
        g_pMapSceneHost = m_pPrevHost;
    if (g_pThingSceneHost == this)
        g_pThingSceneHost = m_pPrevThingHost;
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
    // Until the scenes load their own records, the title shows the copy's map.
    SMapLoadInfo info{m_SceneInfo.m_szMapFile, m_SceneInfo.m_szMapData, 0, RECT{0, 0, 1024, 600}};
    m_bSceneLoaded = g_pMapMgr->LoadMap(info);
    // Without its map no module can set up the scene: no tiles for the cells, nothing to stand on.
    if (!m_bSceneLoaded) {
        KX_ERROR("CSceneMgr::LoadScene false, LoadMap %s!", m_SceneInfo.m_szMapFile);
        return;
    }
    TellModules(true);
    ChangeSceneModule(ScenePhase::TitleMenu);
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
    ChangeSceneModule(ScenePhase::None);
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

void CSceneMgr::ChangeSceneModule(ScenePhase ePhase)
{
    g_GlobalSetting.SetScenePhase(ePhase);
    if (g_pEventServer)
        g_pEventServer->PostEvent(GameEvtType::Scene, SceneEvt::PhaseChanged, nullptr, nullptr, 0);
    // By index: a module's handler may change the phase again, and every module hears that
    // change before this loop goes on.
    for (size_t i = 0; i < m_vModules.size(); ++i)
        m_vModules[i]->OnChangeSceneModule(static_cast<int32_t>(ePhase));
}

ISceneModule* CSceneMgr::SwapModule(size_t nIndex, ISceneModule* pModule)
{
    ISceneModule* pOld = m_vModules.at(nIndex);
    m_vModules[nIndex] = pModule;
    return pOld;
}

bool CSceneMgr::Step(ScenePhase eFrom, ScenePhase eTo)
{
    if (!m_bSceneLoaded || g_GlobalSetting.GetScenePhase() != eFrom)
        return false;
    ChangeSceneModule(eTo);
    return true;
}

bool CSceneMgr::OpenSceneView()
{
    return Step(ScenePhase::SceneStart, ScenePhase::OpeningCamera);
}

bool CSceneMgr::StartSceneView(bool bSmooth)
{
    if (!Step(ScenePhase::SceneLoaded, ScenePhase::Intro))
        return false;
    MoveCamera(m_SceneInfo.m_ptView.x, m_SceneInfo.m_ptView.y, bSmooth);
    return true;
}

bool CSceneMgr::EndSceneView()
{
    return Step(ScenePhase::Intro, ScenePhase::CameraToBase);
}

bool CSceneMgr::SkipSceneView()
{
    if (!m_bSceneLoaded || g_GlobalSetting.GetScenePhase() >= ScenePhase::BattleReady)
        return false;
    Step(ScenePhase::SceneLoaded, ScenePhase::Intro);
    Step(ScenePhase::Intro, ScenePhase::CameraToBase);
    // A jump arrives before it returns, and its arrival gives 9.
    if (g_GlobalSetting.GetScenePhase() == ScenePhase::CameraToBase)
        MoveCamera(m_SceneInfo.m_ptBase.x, m_SceneInfo.m_ptBase.y, false);
    return true;
}

bool CSceneMgr::StartBattle()
{
    return Step(ScenePhase::BattleReady, ScenePhase::Battle);
}

bool CSceneMgr::WinBattle()
{
    return Step(ScenePhase::Battle, ScenePhase::BattleWon);
}

bool CSceneMgr::LoseBattle()
{
    return Step(ScenePhase::Battle, ScenePhase::BattleLost);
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
    if (!Step(ScenePhase::OpeningCamera, ScenePhase::OpeningDone))
        Step(ScenePhase::CameraToBase, ScenePhase::AtBase);
}

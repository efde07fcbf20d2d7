#include "scene/SceneMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/FunSound.h"
#include "common/FunText.h"
#include "common/GlobalSetting.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "map/MapMgr.h"
#include "scene/SceneId.h"
#include "scene/SceneMgrCage.h"
#include "scene/SceneMgrCamera.h"
#include "scene/SceneMgrControl.h"
#include "scene/SceneMgrScript.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneMgrThing.h"
#include "scene/SceneMgrTile.h"
#include "scene/UserMgr.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"

CSceneMgr* g_pSceneMgr = new CSceneMgr;

namespace {

// What the current scene reads while there is none.
const SceneInfo NO_SCENE{};

constexpr RECT SCENE_VIEW{0, 0, 1024, 600};
}  // namespace

CSceneMgr::CSceneMgr()
{
    // The modules are made with the manager and kept for the run: things register with the
    // registry before start-up has read a table.
    g_pSceneMgrScript = new CSceneMgrScript;
    g_pSceneMgrTile = new CSceneMgrTile;
    g_pSceneMgrCamera = new CSceneMgrCamera;
    g_pSceneMgrThing = new CSceneMgrThing;
    g_pSceneMgrCage = new CSceneMgrCage;
    g_pSceneMgrStory = new CSceneMgrStory;
    g_pSceneMgrControl = new CSceneMgrControl;
    m_vModules = {g_pSceneMgrScript, g_pSceneMgrTile,  g_pSceneMgrCamera, g_pSceneMgrThing,
                  g_pSceneMgrCage,   g_pSceneMgrStory, g_pSceneMgrControl};
    m_vModuleNames = {"CSceneMgrScript", "CSceneMgrTile",  "CSceneMgrCamera", "CSceneMgrThing",
                      "CSceneMgrCage",   "CSceneMgrStory", "CSceneMgrControl"};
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
    // The script module reads its tables anew, and the current scene is one of their records.
    CloseScene();
    for (ISceneModule* pModule : m_vModules) {
        if (!pModule->Init())
            return false;
    }
    KX_LOG("[CSceneMgr] Over");
    return true;
}

const SceneInfo* CSceneMgr::FindScene(int32_t lId) const
{
    return g_pSceneMgrScript->FindScene(lId);
}

const CageInfo* CSceneMgr::FindCage(int32_t lId) const
{
    return g_pSceneMgrScript->FindCage(lId);
}

const SceneInfo& CSceneMgr::GetSceneInfo() const
{
    return m_pScene ? *m_pScene : NO_SCENE;
}

bool CSceneMgr::LoadScene(int32_t lId)
{
    CloseScene();
    const SceneInfo* pScene = FindScene(lId);
    if (!pScene) {
        KX_ERROR("CSceneMgr::LoadScene false, no Find Scene %d!", lId);
        return false;
    }
    m_pScene = pScene;
    KX_LOG(">>>>>>>>>>>>>>>>>>>>Scene load:(%s)<<<<<<<<<<<<<<<<", pScene->m_szName);
    SMapLoadInfo info{pScene->m_szMapFile, pScene->m_szMapData, 0, SCENE_VIEW};
    // Without its map no module can set the scene up: no tiles for the cells, nothing to stand on.
    if (!g_pMapMgr->LoadMap(info)) {
        KX_ERROR("CSceneMgr::LoadScene false, LoadMap %s!", pScene->m_szMapFile);
        m_pScene = nullptr;
        return false;
    }
    Fun_PlayMusic(pScene->m_lMusic, 1);
    // Before the modules set anything down: the first status or hit shown finds its picture loaded.
    m_LevelPreload.Hold(*pScene);
    TellModules(true);
    return true;
}

bool CSceneMgr::CloseScene()
{
    const ScenePhase ePhase = g_GlobalSetting.GetScenePhase();
    // A scene loaded but not yet entered is still at 0, and it is closed all the same.
    if (ePhase == ScenePhase::None && !m_pScene)
        return false;
    // Souls still landing after the end windows saved would be lost with the next level.
    if (ePhase == ScenePhase::BattleWon && !SaveWonLevel())
        KX_ERROR("CSceneMgr::CloseScene, the won level was not saved");
    if (ePhase == ScenePhase::BattleReady || ePhase == ScenePhase::Battle || ePhase == ScenePhase::BattleLost) {
        // Only a won battle keeps what it gave. The reload writes the current save name from
        // the one it is given, so it gets a copy, not that very buffer.
        char szSaveName[sizeof(g_GlobalSetting.m_szSaveName)];
        Fun_StrCopy(szSaveName, g_GlobalSetting.m_szSaveName, sizeof(szSaveName));
        g_pUserMgr->LoadUser(szSaveName);
    }
    KX_LOG(">>>>>>>>>>>>>>>>>>>>Scene Close<<<<<<<<<<<<<<<<");
    const bool bWasClosing = m_bClosing;
    m_bClosing = true;
    TellModules(false);
    m_bClosing = bWasClosing;
    g_pMapMgr->UnloadMap();
    m_LevelPreload.Drop();
    m_pScene = nullptr;
    Fun_StopAllSound();
    ChangeSceneModule(ScenePhase::None);
    return true;
}

bool CSceneMgr::EnterScene(int32_t lId)
{
    if (!LoadScene(lId))
        return false;
    ChangeSceneModule(ScenePhase::SceneLoaded);
    return true;
}

bool CSceneMgr::GotoTitle(ScenePhase ePhase)
{
    if (!m_pScene || m_pScene->m_lId != ToInt(SceneId::Title)) {
        // The table has a title scene or start-up stopped; its map may still fail.
        if (!LoadScene(ToInt(SceneId::Title)))
            return false;
        MoveCamera(m_pScene->m_ptView.x, m_pScene->m_ptView.y, false);
    }
    ChangeSceneModule(ePhase);
    return true;
}

bool CSceneMgr::GotoMainScene()
{
    return GotoTitle(ScenePhase::TitleMenu);
}

bool CSceneMgr::GotoSceneSelect()
{
    return GotoTitle(ScenePhase::ChapterSelect);
}

void CSceneMgr::RestartScene()
{
    if (m_pScene && m_pScene->m_lId != ToInt(SceneId::Title))
        EnterScene(m_pScene->m_lId);
}

void CSceneMgr::EnterNextScene()
{
    if (!m_pScene || m_pScene->m_lId == ToInt(SceneId::Title))
        return;
    const int32_t lNext = m_pScene->m_lId + 1;
    if (FindScene(lNext)) {
        EnterScene(lNext);
        return;
    }
    // After a chapter's last level the chapters open on the next one.
    g_GlobalSetting.m_lChapter = lNext / 100 - 1;
    GotoSceneSelect();
}

void CSceneMgr::TellModules(bool bLoad)
{
    for (size_t i = 0; i < m_vModules.size(); ++i) {
        ISceneModule* pModule = m_vModules[i];
        if (bLoad ? pModule->OnLoadScene() : pModule->OnCloseScene())
            continue;
        // A scene half loaded or half closed is not one the game can go on with.
        KX_ERROR("CSceneMgr::%s, %s false, scene %d!", bLoad ? "LoadScene" : "CloseScene", m_vModuleNames[i],
                 GetSceneInfo().m_lId);
        std::abort();
    }
}

bool CSceneMgr::IsInLevel() const
{
    return g_GlobalSetting.GetScenePhase() > ScenePhase::Intro;
}

bool CSceneMgr::SaveWonLevel()
{
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::BattleWon || !m_pScene)
        return false;
    // As the notices that come before the end windows give them.
    const int32_t lHero = m_pScene->m_lNewHero;
    if (lHero >= 0 && lHero < HERO_CLASSES && g_pUserMgr->GetHeroLv(lHero) < 1)
        g_pUserMgr->SetHeroLv(lHero, 1);
    const int32_t lSkill = m_pScene->m_lNewSkill;
    if (lSkill > 0 && g_pUserMgr->GetSkillLv(lSkill) < 1)
        g_pUserMgr->SetSkillLv(lSkill, 1);
    return g_pUserMgr->SaveUserData();
}

void CSceneMgr::Release()
{
    if (!m_vModules.empty())
        CloseScene();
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
    // Where a player's report of a stuck scene starts.
    KX_LOG("CSceneMgr::ChangeSceneModule, phase %d", static_cast<int>(ePhase));
    PostEvt(GameEvtType::Scene, SceneEvt::PhaseChanged);
    // By index: a module's handler may change the phase again, and every module hears that
    // change before this loop goes on.
    for (size_t i = 0; i < m_vModules.size(); ++i)
        m_vModules[i]->OnChangeSceneModule(static_cast<int32_t>(ePhase));
}

int CSceneMgr::SendStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2)
{
    return g_pSceneMgrStory->OnStoryEvent(lEvent, nValue1, nValue2);
}

ISceneModule* CSceneMgr::SwapModule(size_t nIndex, ISceneModule* pModule)
{
    ISceneModule* pOld = m_vModules.at(nIndex);
    m_vModules[nIndex] = pModule;
    return pOld;
}

bool CSceneMgr::Step(ScenePhase eFrom, ScenePhase eTo)
{
    if (!m_pScene || g_GlobalSetting.GetScenePhase() != eFrom)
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
    // What heard of the intro may have closed the scene or gone on to another phase.
    if (m_pScene && g_GlobalSetting.GetScenePhase() == ScenePhase::Intro)
        MoveCamera(m_pScene->m_ptView.x, m_pScene->m_ptView.y, bSmooth);
    return true;
}

bool CSceneMgr::EndSceneView()
{
    return Step(ScenePhase::Intro, ScenePhase::CameraToBase);
}

bool CSceneMgr::SkipSceneView()
{
    if (!m_pScene || g_GlobalSetting.GetScenePhase() >= ScenePhase::BattleReady)
        return false;
    Step(ScenePhase::SceneLoaded, ScenePhase::Intro);
    Step(ScenePhase::Intro, ScenePhase::CameraToBase);
    // A jump arrives before it returns, and its arrival gives 9.
    if (m_pScene && g_GlobalSetting.GetScenePhase() == ScenePhase::CameraToBase)
        MoveCamera(m_pScene->m_ptBase.x, m_pScene->m_ptBase.y, false);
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

#include "scene/SceneMgr.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"
#include "map/MapMgr.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/MapThing.h"

CSceneMgr* g_pSceneMgr = new CSceneMgr;

CSceneMgr::CSceneMgr()
{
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
    const size_t nFirst = vecOut.size();
    for (const auto& [lUID, pThing] : m_Things.GetThings())
        vecOut.push_back(pThing);
    std::sort(vecOut.begin() + static_cast<std::ptrdiff_t>(nFirst), vecOut.end(),
              [](IMapThing* a, IMapThing* b) { return a->GetUID() < b->GetUID(); });
}

ICreature* CSceneMgr::GetWeakestHero()
{
    // By UID, so equally hurt heroes always give the same one.
    std::vector<IMapThing*> vecThings;
    GetThings(vecThings);
    ICreature* pWeakest = nullptr;
    int64_t llLowest = 1000;
    for (IMapThing* pThing : vecThings) {
        if (pThing->GetKind() != ThingKind::Actor)
            continue;
        auto* pHero = static_cast<ICreature*>(pThing);
        const int64_t llMax = pHero->GetCrtPropNum(CrtProp::MaxHP);
        if (llMax <= 0)
            continue;
        const int64_t llPermille = int64_t{pHero->GetCrtPropNum(CrtProp::HP)} * 1000 / llMax;
        if (llPermille < llLowest) {
            llLowest = llPermille;
            pWeakest = pHero;
        }
    }
    return pWeakest;
}

bool CSceneMgr::Init()
{
    KX_LOG("[CSceneMgr] Create...");
    KX_LOG("[CSceneMgr] Over");
    return true;
}

void CSceneMgr::GotoMainScene()
{
    g_GlobalSetting.SetScenePhase(ScenePhase::TitleMenu);
    m_Things.DeleteSceneThings();
    // Until the scenes read their own records, the title shows the sample battle map.
    SMapLoadInfo info{"Battle01.map", "Battle01.mai", 0, RECT{0, 0, 1024, 600}};
    m_bSceneLoaded = g_pMapMgr->LoadMap(info);
    m_Things.StartSweep();
}

bool CSceneMgr::IsInLevel() const
{
    return g_GlobalSetting.GetScenePhase() > ScenePhase::Intro;
}

void CSceneMgr::Release()
{
    m_Things.DeleteSceneThings();
    m_Things.StopSweep();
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
    if (!m_bSceneLoaded || lLine < 0 || lLine >= SceneInfo::LINE_COUNT) {
        ptTile = POINT{0, 0};
        return false;
    }
    ptTile = m_SceneInfo.m_ptLines[lLine];
    return true;
}

void CSceneMgr::StopBattleThings()
{
    std::vector<IMapThing*> vecThings;
    GetThings(vecThings);
    std::vector<int32_t> vecDoomed;
    for (IMapThing* pThing : vecThings) {
        const ThingKind eKind = pThing->GetKind();
        if (eKind == ThingKind::MagicEle || eKind == ThingKind::Box || eKind == ThingKind::SoulExp ||
            eKind == ThingKind::MgcEleMakeTh)
            vecDoomed.push_back(pThing->GetUID());
    }
    // By UID: a deletion may take others with it.
    for (int32_t lUID : vecDoomed)
        IMapThing::Destroy(GetThing(lUID));

    vecThings.clear();
    GetThings(vecThings);
    for (IMapThing* pThing : vecThings) {
        if (!pThing->IsCreature())
            continue;
        auto* pCreature = static_cast<ICreature*>(pThing);
        if (pCreature->GetCamp() != CrtCamp::Enemy)
            pCreature->PauseAI(true);
    }
}

void CSceneMgr::FreezeEnemies()
{
    std::vector<IMapThing*> vecThings;
    GetThings(vecThings);
    for (IMapThing* pThing : vecThings) {
        if (pThing->GetKind() != ThingKind::Monster)
            continue;
        auto* pMonster = static_cast<ICreature*>(pThing);
        if (pMonster->GetCamp() == CrtCamp::Enemy)
            pMonster->PauseAI(true);
    }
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

bool CSceneMgr::GetRandFreeHeroTile(POINT& ptTile)
{
    std::vector<POINT> vecFree;
    if (m_bSceneLoaded && g_pMapMgr) {
        for (const POINT& pt : m_SceneInfo.m_vHeroTiles) {
            if (g_pMapMgr->IsValidTile(pt) && Fun_IsTileFreeOfMonster(&g_pMapMgr->GetTile(pt)))
                vecFree.push_back(pt);
        }
    }
    if (vecFree.empty())
        return false;
    ptTile = vecFree[static_cast<size_t>(Fun_Random(static_cast<uint32_t>(vecFree.size())))];
    return true;
}

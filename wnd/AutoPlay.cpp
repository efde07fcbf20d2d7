#include "wnd/AutoPlay.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/MapItem.h"
#include "engine/EventServer.h"
#include "map/MapMgr.h"
#include "scene/HeroMgr.h"
#include "scene/HeroMgrHead.h"
#include "scene/SceneMgr.h"
#include "scene/StoryEvent.h"
#include "scene/UserMgr.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/MagicEle.h"
#include "world/MapThing.h"
#include "world/ResCreateMgr.h"
#include "wnd/WndMgr.h"

namespace {

bool s_bWindows = CAutoPlay::Wanted();
bool s_bMap = CAutoPlay::Wanted();

// The hero heads from the left, the special head first.
constexpr int32_t HEAD_ORDER[] = {FIFTH_HEAD, 2, 0, 3, 1};

// The head's own refusal comes first: a story may hold the summons back.
bool StoryAllowsSummon()
{
    return g_pWndMgr->SendStoryEvent(static_cast<int32_t>(StoryEventId::SummonDrag), 0, 0) != 0;
}

bool HeadReady(int32_t lHead, int32_t lCost)
{
    return g_pHeroMgr->GetHeadColdTimeLeft(lHead) < 1 && lCost <= g_pHeroMgr->GetEnergy();
}

}  // namespace

bool CAutoPlay::Wanted()
{
    const char* sz = std::getenv("CORVANE_AUTOPLAY");
    return sz && std::strcmp(sz, "1") == 0;
}

bool CAutoPlay::IsWindows()
{
    return s_bWindows;
}

void CAutoPlay::SetWindows(bool bOn)
{
    s_bWindows = bOn;
}

bool CAutoPlay::IsMap()
{
    return s_bMap;
}

void CAutoPlay::SetMap(bool bOn)
{
    s_bMap = bOn;
}

void CAutoPlayer::Step()
{
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle || g_GlobalSetting.m_bWorldPaused)
        return;
    // A tip that asks for a click is read first, as a patient player would.
    if (g_pWndMgr->IsTipAwaitingClick())
        return;
    TouchMagicElement();
    // A touch cannot end the battle, but a summon's story may.
    if (g_GlobalSetting.GetScenePhase() == ScenePhase::Battle)
        Summon();
}

bool CAutoPlayer::TouchMagicElement()
{
    std::vector<IMapThing*> vecThings;
    g_pSceneMgr->GetThings(vecThings);
    for (IMapThing* pThing : vecThings) {
        if (pThing->GetKind() != ThingKind::MagicEle)
            continue;
        // One already flying has lost the flag.
        CMapItem* pView = pThing->GetView();
        if (!pView || !pView->TestFlag(MAP_ITEM_FLAG_PICKABLE))
            continue;
        pThing->OnPick();
        return true;
    }
    return false;
}

bool CAutoPlayer::Summon()
{
    for (int32_t lHead : HEAD_ORDER) {
        if (lHead == FIFTH_HEAD) {
            if (!g_pSceneMgr->GetSceneInfo().m_bNoSpecialHead && SummonSpecial())
                return true;
        } else if (g_pUserMgr->GetHeroLv(lHead) >= 1 && SummonHero(lHead)) {
            return true;
        }
    }
    return false;
}

bool CAutoPlayer::SummonSpecial()
{
    const int32_t lCost = g_FifthSummonInfo.lCost;
    POINT ptTile{};
    if (!HeadReady(FIFTH_HEAD, lCost) || !g_pSceneMgr->GetFreeHeroTile(ptTile) || !StoryAllowsSummon())
        return false;
    g_pHeroMgr->StartHeadColdTime(FIFTH_HEAD);
    g_pHeroMgr->AddEnergy(-lCost);
    g_pSceneMgr->GetRandFreeHeroTile(ptTile);
    // The cost flies to the tile as elements of an energy element's worth.
    ST_MgcEleMakeParam param;
    param.lCount = lCost / CMagicEle::ENERGY;
    param.ptTile = ptTile;
    param.lSummon = FIFTH_HEAD;
    g_pResCreateMgr->CreateMgcEleMakeTh(param);
    Fun_PlaySound(SUMMON_SOUND, 0);
    return true;
}

bool CAutoPlayer::SummonHero(int32_t lClass)
{
    ICreature* pHero = g_pHeroMgr->GetHero(lClass);
    if (!pHero)
        return false;
    const int32_t lCost = pHero->GetCrtPropNum(CrtProp::SummonCost);
    POINT ptCell{};
    if (!HeadReady(lClass, lCost) || !RandFreeCell(ptCell) || !StoryAllowsSummon())
        return false;
    // What the drop of a carried hero does from here.
    if (g_pEventServer &&
        !g_pEventServer->QueryEvent(GameEvtType::Summon, SummonEvt::Ask, this, &ptCell,
                                    static_cast<int>(sizeof(ptCell))))
        return false;
    g_pHeroMgr->StartHeadColdTime(lClass);
    g_pHeroMgr->AddEnergy(-lCost);
    ST_MgcEleMakeParam param;
    param.lCount = lCost / CMagicEle::ENERGY;
    param.ptTile = ptCell;
    param.lSummon = lClass;
    g_pResCreateMgr->CreateMgcEleMakeTh(param);
    Fun_PlaySound(SUMMON_SOUND, 0);
    return true;
}

bool CAutoPlayer::RandFreeCell(POINT& ptCell)
{
    std::vector<POINT> vecFree;
    for (const POINT& pt : g_pSceneMgr->GetPlaceTiles())
        if (Fun_IsTileFreeOfActor(&g_pMapMgr->GetTile(pt)))
            vecFree.push_back(pt);
    if (vecFree.empty())
        return false;
    ptCell = vecFree[static_cast<size_t>(Fun_Random(static_cast<uint32_t>(vecFree.size())))];
    return true;
}

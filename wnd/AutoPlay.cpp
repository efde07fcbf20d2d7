#include "wnd/AutoPlay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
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
    if (!HeadReady(lClass, lCost))
        return false;
    std::vector<POINT> vecCells = FreeCellsByNeed();
    if (vecCells.empty() || !StoryAllowsSummon())
        return false;
    // A refused cell is not tried again in this summon; the next one is, as a player drags the
    // hero elsewhere until the drop is taken.
    const auto itCell = std::find_if(vecCells.begin(), vecCells.end(), [this](POINT& pt) {
        return !g_pEventServer ||
            g_pEventServer->QueryEvent(GameEvtType::Summon, SummonEvt::Ask, this, &pt, static_cast<int>(sizeof(pt)));
    });
    if (itCell == vecCells.end())
        return false;
    const POINT ptCell = *itCell;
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

std::vector<POINT> CAutoPlayer::FreeCellsByNeed()
{
    std::vector<POINT> vecFree;
    for (const POINT& pt : g_pSceneMgr->GetPlaceTiles())
        if (Fun_IsTileFreeOfActor(&g_pMapMgr->GetTile(pt)))
            vecFree.push_back(pt);
    // The game's own random source, so a seed gives one play.
    for (size_t i = vecFree.size(); i > 1; --i)
        std::swap(vecFree[i - 1], vecFree[static_cast<size_t>(Fun_Random(static_cast<uint32_t>(i)))]);
    // A row an enemy walks and no hero holds comes first, then any row without a hero: each
    // line wants a defender before one gets a second.
    std::set<LONG> setHeld;
    std::set<LONG> setThreat;
    std::vector<IMapThing*> vecThings;
    g_pSceneMgr->GetThings(vecThings);
    for (IMapThing* pThing : vecThings) {
        if (pThing->GetKind() == ThingKind::Actor)
            setHeld.insert(TileOf(pThing).y);
        else if (pThing->GetKind() == ThingKind::Monster &&
                 static_cast<ICreature*>(pThing)->GetCamp() == CrtCamp::Enemy)
            setThreat.insert(TileOf(pThing).y);
    }
    const auto need = [&](const POINT& pt) {
        if (setHeld.count(pt.y))
            return 2;
        return setThreat.count(pt.y) ? 0 : 1;
    };
    std::stable_sort(vecFree.begin(), vecFree.end(),
                     [&need](const POINT& a, const POINT& b) { return need(a) < need(b); });
    return vecFree;
}

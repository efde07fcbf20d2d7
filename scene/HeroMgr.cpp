/*
 * Owns the four parts and passes calls and events on to them, keeping only the energy itself. The
 * constructor makes blank parts and puts the manager in both host pointers; Init replaces the
 * parts, initialises them in order and subscribes only when all have succeeded. OnResponse then
 * fans the profile and phase events out in that same order. Release drops the subscriptions and
 * leaves fresh blank parts, so the forwarding calls still have an object behind them.
 */
#include "scene/HeroMgr.h"

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "scene/HeroModule.h"
#include "scene/HeroMgrBag.h"
#include "scene/HeroMgrHead.h"
#include "scene/HeroMgrList.h"
#include "scene/HeroMgrSkill.h"
#include "world/GameEvt.h"

CHeroMgr* g_pHeroMgr = new CHeroMgr;

CHeroMgr::CHeroMgr()
{
    // The parts exist from the start, blank: things and skills may call before start-up.
    MakeModules();
    // The hosts found here are kept so that the destructor can put them back.
    m_pPrevSkillHost = g_pPlayerSkillHost;
    g_pPlayerSkillHost = this;
    m_pPrevHeroMgrHost = g_pHeroMgrHost;
    g_pHeroMgrHost = this;
}

CHeroMgr::~CHeroMgr()
{
    m_Subs.Clear();
    DeleteModules();
    // Put back only while this manager is still the one installed; a host set after it stays in
    // place.
    if (g_pPlayerSkillHost == this)
        g_pPlayerSkillHost = m_pPrevSkillHost;
    if (g_pHeroMgrHost == this)
        g_pHeroMgrHost = m_pPrevHeroMgrHost;
}

void CHeroMgr::MakeModules()
{
    // The old parts go first: DeleteModules nulls the four part pointers, so run any later it
    // would wipe out the new ones.
    DeleteModules();
    g_pHeroMgrBag = new CHeroMgrBag;
    g_pHeroMgrList = new CHeroMgrList;
    g_pHeroMgrHead = new CHeroMgrHead;
    g_pHeroMgrSkill = new CHeroMgrSkill;
    m_vModules = {g_pHeroMgrBag, g_pHeroMgrList, g_pHeroMgrHead, g_pHeroMgrSkill};
}

void CHeroMgr::DeleteModules()
{
    // Each part's destructor removes its own timers and subscriptions.
    for (IHeroModule* pModule : m_vModules)
        delete pModule;
    m_vModules.clear();
    g_pHeroMgrBag = nullptr;
    g_pHeroMgrList = nullptr;
    g_pHeroMgrHead = nullptr;
    g_pHeroMgrSkill = nullptr;
}

bool CHeroMgr::Init()
{
    KX_LOG("[CHeroMgr] Create...");
    // A second Init thus starts from blank parts, no energy and no subscriptions, so none is
    // posted twice.
    Release();
    // The first part that fails ends the start: those after it are not initialised and no event is
    // subscribed.
    for (IHeroModule* pModule : m_vModules) {
        if (!pModule->Init())
            return false;
    }
    m_Subs.Post(GameEvtType::User, UserEvt::Loaded);
    m_Subs.Post(GameEvtType::User, UserEvt::HeroChanged);
    m_Subs.Post(GameEvtType::Scene, SceneEvt::PhaseChanged);
    KX_LOG("[CHeroMgr] Over");
    return true;
}

void CHeroMgr::Release()
{
    // Before the parts are replaced, so that no event is passed on to a part being deleted.
    m_Subs.Clear();
    MakeModules();
    m_lEnergy = 0;
}

int CHeroMgr::OnResponse(IEvent* pEvent)
{
    if (!pEvent)
        return 1;
    if (IsEvt(pEvent, GameEvtType::User, UserEvt::Loaded)) {
        for (IHeroModule* pModule : m_vModules)
            pModule->OnLoadUser();
    } else if (IsEvt(pEvent, GameEvtType::User, UserEvt::HeroChanged)) {
        for (IHeroModule* pModule : m_vModules)
            pModule->OnUserHeroChange();
    } else if (IsEvt(pEvent, GameEvtType::Scene, SceneEvt::PhaseChanged)) {
        // The phase as it is now: the event is delivered while the manager is writing it, so
        // this comes before the scene's own modules hear phase 10 and add the start energy.
        const ScenePhase ePhase = g_GlobalSetting.GetScenePhase();
        // Any phase but these two leaves parts and energy alone, so going on from BattleReady
        // keeps what was set up there.
        if (ePhase == ScenePhase::None) {
            for (IHeroModule* pModule : m_vModules)
                pModule->OnCloseScene();
        } else if (ePhase == ScenePhase::BattleReady) {
            // Set directly, not through AddEnergy, so the reset posts no Changed1.
            m_lEnergy = 0;
            for (IHeroModule* pModule : m_vModules)
                pModule->OnChangeSceneModule();
        }
    }
    return 1;
}

void CHeroMgr::AddEnergy(int32_t lAmount)
{
    // There is no floor: spending 50 from 30 leaves -20, so whether the energy suffices is for the
    // caller to test beforehand with GetEnergy.
    m_lEnergy += lAmount;
    PostEvt(GameEvtType::Hero, HeroEvt::Changed1);
}

bool CHeroMgr::HasFreeBagSlot()
{
    return g_pHeroMgrBag->HasFreeSlot();
}

bool CHeroMgr::AddGoodsToBag(CGoods* pGoods)
{
    return g_pHeroMgrBag->AddGoods(pGoods);
}

int32_t CHeroMgr::GetBagGoodsNum()
{
    return g_pHeroMgrBag->GetGoodsNum();
}

ICreature* CHeroMgr::GetHero(int32_t lIndex)
{
    // The windows ask before the parts are made.
    return g_pHeroMgrList ? g_pHeroMgrList->GetHero(lIndex) : nullptr;
}

void CHeroMgr::StartHeadColdTime(int32_t lIndex)
{
    g_pHeroMgrHead->StartColdTime(lIndex);
}

int32_t CHeroMgr::GetHeadColdTimeLeft(int32_t lIndex)
{
    return g_pHeroMgrHead->GetColdTimeLeft(lIndex);
}

int32_t CHeroMgr::GetHeadColdTime(int32_t lIndex)
{
    return g_pHeroMgrHead->GetColdTime(lIndex);
}

void CHeroMgr::ResetHeadColdTime()
{
    g_pHeroMgrHead->ResetColdTime();
}

void CHeroMgr::AddPlayerSkill(int32_t lSkillID)
{
    g_pHeroMgrSkill->AddHolder(lSkillID);
}

void CHeroMgr::RemovePlayerSkill(int32_t lSkillID)
{
    g_pHeroMgrSkill->RemoveHolder(lSkillID);
}

int32_t CHeroMgr::GetPlayerSkillNum(int32_t lSkillID) const
{
    return g_pHeroMgrSkill->GetHolders(lSkillID);
}

bool CHeroMgr::CanHoldPlayerSkill(int32_t lSkillID) const
{
    return g_pHeroMgrSkill->CanHold(lSkillID);
}

bool CHeroMgr::UsePlayerSkill(int32_t lSkillID)
{
    return g_pHeroMgrSkill->Use(lSkillID);
}

int32_t CHeroMgr::GetPlayerSkillColdTimeLeft(int32_t lSkillID) const
{
    return g_pHeroMgrSkill->GetColdTimeLeft(lSkillID);
}

int32_t CHeroMgr::GetPlayerSkillColdTime(int32_t lSkillID) const
{
    return g_pHeroMgrSkill->GetColdTime(lSkillID);
}

void CHeroMgr::ResetPlayerSkillColdTime()
{
    g_pHeroMgrSkill->ResetColdTime();
}

CSkill* CHeroMgr::GetUserSkill(int32_t lSkillID)
{
    // Static: it needs the user and skill managers but no part, so it works whatever state the
    // parts are in.
    return CHeroMgrSkill::GetUserSkill(lSkillID);
}

/*
 * Keeps one preview hero per class in step with the user's equipment and hero level. CHeroMgrList
 * owns the slots and makes them at Init; each slot takes its container, creates its preview,
 * subscribes to the goods events and dresses the preview in full. After that a goods event changes
 * a single piece, a hero change moves only the level, and a loaded profile runs the full Refresh
 * again.
 */
#include "scene/HeroMgrList.h"

#include "common/EngineGlobals.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "scene/UserMgr.h"
#include "world/Actor.h"
#include "world/Creature.h"
#include "world/GameEvt.h"
#include "world/Goods.h"
#include "world/ThingMgr.h"

CHeroMgrList* g_pHeroMgrList = nullptr;

namespace {
CActor* AsActor(ICreature* pHero)
{
    // Null and other kinds of creature give null, and the callers then skip the steps only an
    // actor has.
    return pHero && pHero->GetKind() == ThingKind::Actor ? dynamic_cast<CActor*>(pHero) : nullptr;
}

int32_t UserHeroLv(int32_t lIndex)
{
    return g_pUserMgr->GetHeroLv(lIndex);
}
}  // namespace

CHeroSlot::~CHeroSlot()
{
    // First, so that no goods event finds the preview destroyed.
    m_Subs.Clear();
    IMapThing::Destroy(m_pHero);
    m_pHero = nullptr;
}

bool CHeroSlot::Init()
{
    // The class index is also the index of its equipment container with the user manager.
    m_pEquip = g_pUserMgr->GetContainer(m_lIndex);
    if (!m_pEquip) {
        KX_ERROR("CHeroSlot::Init, hero %d has no equipment container!", m_lIndex);
        return false;
    }
    m_pHero = g_pThingMgr->CreateActorPreview(m_lIndex);
    if (!m_pHero) {
        KX_ERROR("CHeroSlot::Init, hero %d has no preview!", m_lIndex);
        return false;
    }
    m_Subs.Post(GameEvtType::Goods, 0, m_pEquip);
    // A fresh preview has its class's values only once it is recalculated; the heads read its
    // cooldown even before a profile is loaded.
    Refresh();
    return true;
}

void CHeroSlot::Refresh()
{
    if (!m_pHero)
        return;
    // Recalculation is off while the level and the goods go on one by one, so no values are worked
    // out from a half-dressed hero.
    m_pHero->SetRecalcEnabled(false);
    // Bare first: Refresh runs again on a dressed preview when a profile loads, and would
    // otherwise put goods on top of those already worn.
    if (CActor* pActor = AsActor(m_pHero)) {
        pActor->ResetLevel();
        pActor->RefreshEquipLooks();
    }
    m_pHero->SetCrtPropNum(CrtProp::Level, UserHeroLv(m_lIndex));
    for (int32_t lLoc = 0; m_pEquip && lLoc < m_pEquip->GetMaxSize(); ++lLoc) {
        if (CGoods* pGoods = m_pEquip->GetGoods(lLoc))
            pGoods->Equip(m_pHero);
    }
    m_pHero->SetRecalcEnabled(true);
}

void CHeroSlot::SyncLevel()
{
    if (!m_pHero)
        return;
    const int32_t lLevel = UserHeroLv(m_lIndex);
    // HeroChanged goes to every slot; one whose level is the same is spared the recalculation.
    if (m_pHero->GetCrtPropNum(CrtProp::Level) == lLevel)
        return;
    m_pHero->SetCrtPropNum(CrtProp::Level, lLevel);
    m_pHero->RecalcProps();
}

int CHeroSlot::OnResponse(IEvent* pEvent)
{
    if (!pEvent || !m_pHero || pEvent->GetType() != EventIdOf(GameEvtType::Goods))
        return 1;
    // An event too small to hold GoodsEvtData leaves this null, and Add and Remove then do
    // nothing; Clear needs no data.
    const auto* pData = pEvent->GetSize() >= static_cast<int>(sizeof(GoodsEvtData))
        ? static_cast<const GoodsEvtData*>(pEvent->GetData())
        : nullptr;
    switch (EvtSubOf<GoodsEvt>(pEvent)) {
    case GoodsEvt::Add:
        if (pData && pData->pGoods)
            pData->pGoods->Equip(m_pHero);
        break;
    case GoodsEvt::Remove:
        if (pData && pData->pGoods)
            pData->pGoods->Unequip(m_pHero);
        break;
    case GoodsEvt::Clear:
        if (CActor* pActor = AsActor(m_pHero)) {
            pActor->ResetLevel();
            pActor->RefreshEquipLooks();
        }
        break;
    default: break;
    }
    return 1;
}

CHeroMgrList::~CHeroMgrList()
{
    Clear();
}

void CHeroMgrList::Clear()
{
    // By reference, so that the array's own pointer is nulled and GetHero answers null instead of
    // reading a deleted slot.
    for (CHeroSlot*& pSlot : m_pSlots) {
        delete pSlot;
        pSlot = nullptr;
    }
}

bool CHeroMgrList::Init()
{
    Clear();
    for (int32_t i = 0; i < HERO_CLASSES; ++i) {
        m_pSlots[i] = new CHeroSlot(i);
        // The failed slot stays in the array, where the next Clear deletes it; those after it are
        // still null.
        if (!m_pSlots[i]->Init())
            return false;
    }
    return true;
}

void CHeroMgrList::OnLoadUser()
{
    for (CHeroSlot* pSlot : m_pSlots) {
        if (pSlot)
            pSlot->Refresh();
    }
}

void CHeroMgrList::OnUserHeroChange()
{
    for (CHeroSlot* pSlot : m_pSlots) {
        if (pSlot)
            pSlot->SyncLevel();
    }
}

ICreature* CHeroMgrList::GetHero(int32_t lIndex) const
{
    return lIndex >= 0 && lIndex < HERO_CLASSES && m_pSlots[lIndex] ? m_pSlots[lIndex]->GetHero() : nullptr;
}

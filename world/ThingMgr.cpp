/*
 * Turns a kind and a parameter record into a live thing. The constructor fills a table of
 * allocators indexed by kind; CreateThing allocates through it, lets the thing read its record,
 * posts Created and hands back what is still filed under the UID. Previews use the same table but
 * skip that event. Init must run before messages are handled or equipment locations are known,
 * while the allocators are ready without it.
 */
#include "world/ThingMgr.h"

#include <iterator>

#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "world/Actor.h"
#include "world/Box.h"
#include "world/Creature.h"
#include "world/Goods.h"
#include "world/HuZhao.h"
#include "world/MagicEle.h"
#include "world/MgcEleMakeTh.h"
#include "world/Monster.h"
#include "world/Soul.h"
#include "world/ThingMsgHandler.h"
#include "world/ThingSceneHost.h"
#include "world/Trap.h"

namespace {
// The goods type each equipment location takes.
constexpr int32_t ST_EquipLocationType[EQUIP_LOCATIONS] = {0, 1, 2, 3, 5, 6, 6, 4};
}  // namespace

// The constructor runs here, ahead of s_EquipLocations below, so it must not touch those lists;
// Init fills them.
CThingMgr* g_pThingMgr = new CThingMgr;

std::vector<int32_t> CThingMgr::s_EquipLocations[GOODS_TYPES];

CThingMgr::CThingMgr()
{
    // Known from the start: the hero manager makes its previews before this manager's turn at
    // start-up.
    RegisterThingClasses();
}

void CThingMgr::RegisterThingClasses()
{
    // Every kind but the skill objects, which the skill manager makes.
    SetThingClass(ThingKind::Actor, [] { return static_cast<IMapThing*>(new CActor); });
    // No captures and a cast to IMapThing* give each lambda the one signature that ThingAllocFn
    // accepts.
    SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(new CMonster); });
    SetThingClass(ThingKind::Goods, [] { return static_cast<IMapThing*>(new CGoods); });
    SetThingClass(ThingKind::MagicEle, [] { return static_cast<IMapThing*>(new CMagicEle); });
    SetThingClass(ThingKind::MagicEleDam, [] { return static_cast<IMapThing*>(new CMagicEleDam); });
    SetThingClass(ThingKind::Box, [] { return static_cast<IMapThing*>(new CBox); });
    SetThingClass(ThingKind::SoulExp, [] { return static_cast<IMapThing*>(new CSoulExp); });
    SetThingClass(ThingKind::SoulCure, [] { return static_cast<IMapThing*>(new CSoulCure); });
    SetThingClass(ThingKind::MgcEleMakeTh, [] { return static_cast<IMapThing*>(new CMgcEleMakeTh); });
    SetThingClass(ThingKind::Trap, [] { return static_cast<IMapThing*>(new CTrap); });
    SetThingClass(ThingKind::HuZhao, [] { return static_cast<IMapThing*>(new CHuZhao); });
}

CThingMgr::~CThingMgr()
{
    delete m_pMsgHandler;
}

bool CThingMgr::Init()
{
    KX_LOG("[CThingMgr] Create...");
    // Fixed when the program is built; the creature header asserts it too.
    if (std::size(ST_CrtProp_Rule_Table) != CrtProp::Count) {
        KX_ERROR("ST_CrtProp_Rule_Table \xbd\xcf\xbc\xec\xca\xa7\xb0\xdc");
        return false;
    }
    if (std::size(ST_Stone_CrtProp_Table) != CrtProp::Count) {
        KX_ERROR("ST_Stone_CrtProp_Table \xbd\xcf\xbc\xec\xca\xa7\xb0\xdc");
        return false;
    }
    // A repeated Init keeps the handler, and the clear below keeps locations from being listed
    // twice.
    if (!m_pMsgHandler)
        m_pMsgHandler = new CThingMsgHandler;
    // Inverts the location table: type 6 stands at locations 5 and 6, so its list is 5, 6, while
    // type 4 gets only 7.
    for (int32_t lType = 0; lType < GOODS_TYPES; ++lType) {
        s_EquipLocations[lType].clear();
        for (int32_t lLoc = 0; lLoc < EQUIP_LOCATIONS; ++lLoc)
            if (ST_EquipLocationType[lLoc] == lType)
                s_EquipLocations[lType].push_back(lLoc);
    }
    KX_LOG("[CThingMgr] Over");
    return true;
}

const std::vector<int32_t>& CThingMgr::GetEquipLocations(int32_t lGoodsType)
{
    // Static because a reference to it is returned and must outlive the call.
    static const std::vector<int32_t> s_None;
    if (lGoodsType < 0 || lGoodsType >= GOODS_TYPES)
        return s_None;
    return s_EquipLocations[lGoodsType];
}

CThingMgr::ThingAllocFn CThingMgr::SetThingClass(ThingKind eKind, ThingAllocFn pfnAlloc)
{
    const int nKind = static_cast<int>(eKind);
    // The kind indexes m_Classes, so it is checked first. Null is also the answer for an entry
    // that was empty, so it does not prove a refused kind.
    if (nKind < 0 || nKind >= static_cast<int>(ThingKind::Count))
        return nullptr;
    ThingAllocFn pfnOld = m_Classes[nKind];
    m_Classes[nKind] = pfnAlloc;
    return pfnOld;
}

IMapThing* CThingMgr::NewThing(ThingKind eKind)
{
    const int nKind = static_cast<int>(eKind);
    if (nKind < 0 || nKind >= static_cast<int>(ThingKind::Count) || !m_Classes[nKind])
        return nullptr;
    return m_Classes[nKind]();
}

IMapThing* CThingMgr::CreateThing(ThingKind eKind, const void* pParams, int32_t lSize)
{
    IMapThing* pThing = NewThing(eKind);
    if (!pThing)
        return nullptr;
    if (!pThing->Create(pParams, lSize)) {
        // Create can fail halfway, for instance after a soul has registered, so the thing goes
        // through Destroy.
        IMapThing::Destroy(pThing);
        return nullptr;
    }
    // A Created listener may delete the thing: it is looked up again by its UID.
    const int32_t lUID = pThing->GetUID();
    pThing->PostEvent(ThingEvt::Created);
    return g_pThingSceneHost->GetThing(lUID);
}

ICreature* CThingMgr::CreateActorPreview(int32_t lClass)
{
    IMapThing* pThing = NewThing(ThingKind::Actor);
    if (!pThing)
        return nullptr;
    // SetThingClass can put another class on the Actor entry, so the thing is asked before the
    // static cast, which checks nothing at run time.
    ICreature* pHero = pThing->IsCreature() ? static_cast<ICreature*>(pThing) : nullptr;
    if (!pHero || !pHero->CreatePreview(lClass)) {
        IMapThing::Destroy(pThing);
        return nullptr;
    }
    return pHero;
}

int32_t CThingMgr::SendMsg(int32_t lMsgId, ICreature* pCreature, const void* pData, int32_t lSize)
{
    return m_pMsgHandler ? m_pMsgHandler->Handle(lMsgId, pCreature, pData, lSize) : 0;
}

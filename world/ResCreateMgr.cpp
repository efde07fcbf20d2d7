/*
 * Turns creation records into things by way of Make, which hands a record and its size to the
 * thing manager. Many of the calls only choose the kind. Monsters, boxes, goods and heroes need
 * more: a fixed direction, a free tile, rolled attributes or worn equipment. A creation that fails
 * comes back as null, so callers have to test the result.
 */
#include "world/ResCreateMgr.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "display/ViewProxy.h"
#include "engine/Log.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/Goods.h"
#include "world/HeroDataHost.h"
#include "world/MgcEleMakeTh.h"
#include "world/MonsterId.h"
#include "world/ThingMgr.h"

CResCreateMgr* g_pResCreateMgr = new CResCreateMgr;

namespace {

// The fifth summon, brought by the hero maker, always looks down the screen.
constexpr int32_t FIFTH_SUMMON_DIR = 4;
constexpr int32_t GOODS_ATTR_MAX = 0xFFFF;

// The record travels as an untyped pointer, so T must be exactly the type that the kind's Create
// reads. The size lets that Create refuse a record that is too short, as CMonster and
// CMgcEleMakeTh do.
template <typename T>
IMapThing* Make(ThingKind eKind, const T& rec)
{
    return g_pThingMgr->CreateThing(eKind, &rec, static_cast<int32_t>(sizeof(T)));
}

ICreature* AsCreature(IMapThing* pThing)
{
    // static_cast checks nothing at run time, so the thing is asked first whether it is a
    // creature.
    return pThing && pThing->IsCreature() ? static_cast<ICreature*>(pThing) : nullptr;
}

// By index and by value: the record is packed, so its fields may not be bound to references.
int32_t CountAttrs(const CGoodsData& data)
{
    int32_t n = 0;
    for (int32_t i = 0; i < CGoodsData::ATTRS; ++i)
        n += data.wAttr[i] != 0 ? 1 : 0;
    return n;
}

}  // namespace

bool CResCreateMgr::Init()
{
    KX_LOG("[CResCreateMgr] Create...");
    KX_LOG("[CResCreateMgr] Over");
    return true;
}

ICreature* CResCreateMgr::CreateActor(const CActorCreateInfo& info)
{
    return AsCreature(Make(ThingKind::Actor, info));
}

ICreature* CResCreateMgr::CreateMonster(const CMonsterCreateInfo& info)
{
    // Changed on a copy, because the fifth summon's direction overrides whatever the caller put
    // in.
    CMonsterCreateInfo rec = info;
    if (rec.lMonsterId == ToInt(MonsterId::FifthSummon))
        rec.lDir = FIFTH_SUMMON_DIR;
    ICreature* pMonster = AsCreature(Make(ThingKind::Monster, rec));
    if (!pMonster)
        return nullptr;
    CViewProxy view(pMonster->GetView());
    // Comes after creation, because CMonster::Create gives the view its HP.
    view.HideHP();
    if (rec.bAppear)
        view.Fade(true, 255);
    return pMonster;
}

CGoods* CResCreateMgr::CreateGoodsByData(const CGoodsData& data)
{
    IMapThing* pThing = Make(ThingKind::Goods, data);
    return pThing && pThing->GetKind() == ThingKind::Goods ? static_cast<CGoods*>(pThing) : nullptr;
}

IMapThing* CResCreateMgr::CreateMagicEle(const ST_MagicEleParam& param)
{
    return Make(ThingKind::MagicEle, param);
}

IMapThing* CResCreateMgr::CreateMagicEleDam(const ST_MagicEleDamParam& param)
{
    return Make(ThingKind::MagicEleDam, param);
}

IMapThing* CResCreateMgr::CreateBox(const CBoxCreateInfo& info)
{
    // The search replaces the tile in this copy, so the caller's record can serve for the next
    // box. Without a free tile nearby there is no box.
    CBoxCreateInfo rec = info;
    if (!Fun_FindNearFreeTile(rec.ptTile))
        return nullptr;
    return Make(ThingKind::Box, rec);
}

IMapThing* CResCreateMgr::CreateSoulExp(const ST_SoulExpParam& param)
{
    return Make(ThingKind::SoulExp, param);
}

IMapThing* CResCreateMgr::CreateSoulCure(const ST_SoulCureParam& param)
{
    return Make(ThingKind::SoulCure, param);
}

IMapThing* CResCreateMgr::CreateMgcEleMakeTh(const ST_MgcEleMakeParam& param)
{
    return Make(ThingKind::MgcEleMakeTh, param);
}

IMapThing* CResCreateMgr::CreateTrap(const ST_TrapParam& param)
{
    return Make(ThingKind::Trap, param);
}

IMapThing* CResCreateMgr::CreateHuZhao(const ST_HuZhaoParam& param)
{
    return Make(ThingKind::HuZhao, param);
}

CGoods* CResCreateMgr::CreateGoods(int32_t lGoodsId, int32_t lLow, int32_t lHigh)
{
    const ST_GoodsInfo* pInfo = g_pConfigMgr->GetGoods(lGoodsId);
    if (!pInfo) {
        // 找不到物品配置信息
        KX_ERROR("CResCreateMgr::CreateGoods, \xd5\xd2\xb2\xbb\xb5\xbd\xce\xef\xc6\xb7\xc5\xe4\xd6\xc3\xd0\xc5\xcf\xa2, "
                 "Goods=%d!",
                 lGoodsId);
        return nullptr;
    }
    CGoodsData data;
    data.wGoodsId = static_cast<uint16_t>(lGoodsId);
    for (int32_t i = 0; i < CGoodsData::ATTRS; ++i) {
        const int32_t v = Fun_RandomPermille(pInfo->lAttr[i][0], pInfo->lAttr[i][1], lLow, lHigh);
        // A tiny roll still counts as 1; a huge one stops at the 16-bit top instead of wrapping.
        if (v > 0)
            data.wAttr[i] = static_cast<uint16_t>(std::clamp(Fun_DivThousandRand(v), 1, GOODS_ATTR_MAX));
    }
    if (pInfo->lType == GOODS_TYPE_AMULET || pInfo->lType == GOODS_TYPE_RING) {
        // The limit is rolled from 1 to 2 for an amulet and from 1 to 3 for a ring; other goods
        // keep all their attributes.
        const int32_t lLimit = Fun_RandomPermille(1, pInfo->lType == GOODS_TYPE_AMULET ? 2 : 3, lLow, lHigh);
        // Each pass clears exactly one attribute, so counting once is enough: 5 rolled with a
        // limit of 2 takes three passes. As nKept stays above 0 inside the loop, there is always
        // an attribute left to find and the redraw below can end.
        for (int32_t nKept = CountAttrs(data); nKept > lLimit && nKept > 0; --nKept) {
            // Drawn again until it hits an attribute that is still set, so the choice does not
            // favour the early ones.
            int32_t k = Fun_Random(CGoodsData::ATTRS);
            while (data.wAttr[k] == 0)
                k = Fun_Random(CGoodsData::ATTRS);
            data.wAttr[k] = 0;
        }
    }
    return CreateGoodsByData(data);
}

ICreature* CResCreateMgr::CreateHero(const CActorCreateInfo& info)
{
    // A hero is built from the saved data, and there is none before the user manager.
    if (g_pHeroDataHost == GetNullHeroDataHost())
        return nullptr;
    const int32_t lLevel = std::max(1, g_pHeroDataHost->GetHeroLv(info.lClass));
    // Level and container are fetched before the actor is made, so a missing container leaves no
    // half-equipped hero on the map.
    CContainer* pEquip = g_pHeroDataHost->GetContainer(info.lClass);
    if (!pEquip)
        return nullptr;
    ICreature* pHero = CreateActor(info);
    if (!pHero)
        return nullptr;
    // Set ahead of the recalculation, which depends on the level.
    pHero->SetCrtPropNum(CrtProp::Level, lLevel);
    // One recalculation for the whole outfit, which for a hero also loads its level's values.
    pHero->SetRecalcEnabled(false);
    for (int32_t lLoc = 0; lLoc < pEquip->GetMaxSize(); ++lLoc) {
        // Slots may be empty, and those are skipped.
        if (CGoods* pGoods = pEquip->GetGoods(lLoc))
            pGoods->Equip(pHero);
    }
    pHero->SetRecalcEnabled(true);
    // Switching recalculation back on is followed by an explicit call, so the result does not
    // depend on the switch doing it.
    pHero->RecalcProps();
    // Only after the recalculation does MaxHP include the equipment, so HP is raised by it here
    // and not earlier.
    pHero->AddCrtPropNum(CrtProp::HP, pHero->GetCrtPropNum(CrtProp::MaxHP));
    CViewProxy(pHero->GetView()).HideHP();
    return pHero;
}

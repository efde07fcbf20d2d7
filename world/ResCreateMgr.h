// The thing factory: every thing is made here, one operation per kind, each filling the kind's
// creation record for the thing manager. Goods roll their attributes and heroes put on their
// saved level and equipment on the way.
#pragma once
#include <cstdint>

#include "world/CreateInfo.h"

class CGoods;
class ICreature;
class IMapThing;

class CResCreateMgr {
public:
    virtual ~CResCreateMgr() = default;

    bool Init();

    // Each gives the new thing, or null when it could not be made.
    ICreature* CreateActor(const CActorCreateInfo& info);
    // Monster 98 always faces 4. The HP bar starts hidden; the appear flag fades the view in.
    ICreature* CreateMonster(const CMonsterCreateInfo& info);
    CGoods* CreateGoodsByData(const CGoodsData& data);
    IMapThing* CreateMagicEle(const ST_MagicEleParam& param);
    IMapThing* CreateMagicEleDam(const ST_MagicEleDamParam& param);
    // On the nearest tile free of boxes within 8 rings; null when there is none.
    IMapThing* CreateBox(const CBoxCreateInfo& info);
    IMapThing* CreateSoulExp(const ST_SoulExpParam& param);
    IMapThing* CreateSoulCure(const ST_SoulCureParam& param);
    IMapThing* CreateMgcEleMakeTh(const ST_MgcEleMakeParam& param);
    IMapThing* CreateTrap(const ST_TrapParam& param);
    IMapThing* CreateHuZhao(const ST_HuZhaoParam& param);

    // Goods of the id with attributes rolled between the per-mille points lLow and lHigh of
    // their ranges (0 and 1000 span the whole range). Null for an id without a record.
    CGoods* CreateGoods(int32_t lGoodsId, int32_t lLow, int32_t lHigh);
    // A hero of the record's class at its saved level, wearing its equipment, at full HP.
    // Null without the class's equipment container.
    ICreature* CreateHero(const CActorCreateInfo& info);
};

extern CResCreateMgr* g_pResCreateMgr;

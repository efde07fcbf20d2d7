// What a skill asks of the object it spawns: the factory makes it from its SkillObj.res record
// (Create), the skill starts it with the cast's data and the filled hit record (Start), and from
// then on the object owns itself. An object may finish its work and delete itself inside Start;
// it still answers true, and nobody touches it afterwards.
#pragma once
#include <cstdint>
#include <vector>

#include "combat/SkillParam.h"
#include "platform/win/WinTypes.h"
#include "world/MapThing.h"

class CSkillHitRecord;
struct SActAttackData;
struct SMapCastData;

// One SkillObj.res record: the 21 integers by index, then the area's tile offsets.
struct ST_SkillObjInfo {
    int32_t lParam[SKILL_OBJ_PARAMS] = {};
    std::vector<POINT> vecAttTile;
};

// Index of the record integer that picks the object's class.
constexpr int32_t SKILL_OBJ_PARAM_TYPE = 0;

class ISkillObj : public IMapThing {
public:
    // IMapThing::Create takes the record (ST_SkillObjInfo) and its size.
    ThingKind GetKind() override { return ThingKind::SkillObj; }
    int32_t IsSceneOwned() override { return 3; }
    // The player's map skills (Types 99..102).
    virtual bool Start(const SMapCastData* pCast, const CSkillHitRecord* pHit) = 0;
    // Every other Type: a creature's attack.
    virtual bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) = 0;
};

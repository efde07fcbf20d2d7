// The base of every skill object. It keeps its own copies of what the cast handed it (the
// attack record and the caster's skill slot, or the player's map-cast data), reads its record's
// parameters through the slot's enhancements, and does the standard area hit and the one trap
// an object may leave. The derived classes move, time and end the object; it owns itself from
// Start on and deletes itself when its work is done.
#pragma once
#include <cstdint>
#include <vector>

#include "combat/MapCastData.h"
#include "combat/SkillHitRecord.h"
#include "combat/SkillObjStart.h"
#include "combat/TargetList.h"
#include "display/ViewCmd.h"

class CSkill;
class ICreature;

// SkillObj.res record indexes the base itself reads.
namespace SkillObjParam {
enum SkillObjParamId : int32_t {
    Type = 0,
    AttPtType = 1,
    AttNum = 2,
    AttSpace = 3,
    MagicIDRun = 4,
    MagicIDExplode = 5,
    MagicIDBeHit = 6,
    MagicIDBeHelp = 7,
    TrapID = 8,
    ShenShouResID = 9,
    Fly_Distance = 10,
    Fly_PierceProEnemy = 11,
    Fly_PierceProFriend = 12,
    Fly_TailMagicID = 13,
    Fly_LeaveMagicID = 14,
    Fly_BeginType = 15,
    Fly_TimeTile = 16,
    Fly_AddTime = 17,
    Fly_MagicDis = 18,
    Fly_JumpDis = 19,
    Fly_MagicFrameRand = 20,
};
}  // namespace SkillObjParam
static_assert(SkillObjParam::Fly_MagicFrameRand + 1 == SKILL_OBJ_PARAMS);
static_assert(SkillObjParam::Type == SKILL_OBJ_PARAM_TYPE);

// AttPtType 1 centres the area on the caster.
constexpr int32_t SKILL_OBJ_AT_CASTER = 1;

class CSkillObj : public ISkillObj {
public:
    CSkillObj() = default;

    // The record is the factory's ST_SkillObjInfo; the size is not looked at.
    bool Create(const void* pParams, int32_t lSize) override;
    // Both fail without a skill. A derived Start runs these first and fails with them.
    bool Start(const SMapCastData* pCast, const CSkillHitRecord* pHit) override;
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;

    // The record's integer through the slot's enhancements, worked out afresh on each call;
    // 0 before Create and for an index outside the record.
    int32_t GetParam(int32_t lIndex) const;

protected:
    ~CSkillObj() override = default;

    // The hit where the attack ends: the target alone without attack tiles, else every
    // creature the skill may hit on the tiles round the centre.
    void DoAreaHit();
    // The area's copy of the hit, one bonus for each creature past the first, five at most.
    void AddMultiTargetBonus();
    // The object's one trap; later calls make none.
    void MakeTrap(int32_t lX, int32_t lY);
    void MakeTrapAtThing(IMapThing* pThing);
    // A monster that fades in on the tile; null when it cannot be made.
    static ICreature* MakeAppearingMonster(int32_t lMonsterId, const POINT& ptTile);

    const ST_SkillObjInfo* m_pObjRes = nullptr;  // the manager's
    const ST_SkillObjInfo* m_pParams = nullptr;  // set once registered
    CSkill* m_pSkill = nullptr;                  // never owned
    SActHitData m_SkillSlot{};                   // zero for a map cast: nothing enhances it
    SActAttackData m_AttackData{};
    SMapCastData m_MapCast{};
    CSkillHitRecord m_HitRecord;
    CSkillHitRecord m_AreaHitRecord;
    int32_t m_lTickCount = 0;  // for the derived classes
    int32_t m_bTrapMade = 0;

private:
    // What the skill may hit on one tile, in the order found; none without a skill.
    CTargetList TargetsAt(const POINT& ptTile) const;
};

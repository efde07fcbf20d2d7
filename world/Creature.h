// Heroes and monsters: view things with 47 integer properties, each guarded by a rule, the
// combat values derived from base and bonus inputs, and up to three parts (statuses, skills,
// AI). Everything that changes a creature in play goes through these operations.
#pragma once
#include <array>
#include <cstdint>

#include "world/CreaturePart.h"
#include "world/CrtPropValue.h"
#include "world/ViewThing.h"

namespace CrtProp {
enum CrtPropId : int32_t {
    Level = 0,
    Dir = 1,
    Class = 2,
    Camp = 3,
    SoulValue = 4,
    WaveMark = 5,
    IgnoreMark = 6,
    DeathReport = 7,
    MoveState = 8,
    StatusResist = 9,
    NoReward = 10,
    Tough = 11,
    HP = 12,
    MaxHP = 13,
    MoveSpeed = 14,
    AttackSpeed = 15,
    Attack = 16,
    DefenseRating = 17,
    DamageReduce = 18,
    Shield = 19,
    BaseMaxHP = 20,
    BaseMoveSpeed = 21,
    BaseAttack = 22,
    BaseDefenseRating = 23,
    BonusMaxHP = 24,
    MaxHPPermille = 25,
    BonusMoveSpeed = 26,
    MoveSpeedPermille = 27,
    BonusAttackSpeed = 28,
    AttackSpeedPermille = 29,
    BonusAttack = 30,
    AttackPermille = 31,
    BonusDefenseRating = 32,
    DefenseRatingPermille = 33,
    MultiTargetBonus = 34,
    DamageCut1 = 35,
    DamageCut2 = 36,
    LifeSteal = 37,
    Attr38 = 38,
    Attr39 = 39,
    HPRegen = 40,
    HPRegenPermille = 41,
    HPRegenLevel = 42,
    SummonCooldown = 43,
    SummonCost = 44,
    CooldownPermille = 45,
    CostPermille = 46,
    Count = 47,
};
}  // namespace CrtProp
using CrtPropId = CrtProp::CrtPropId;

enum class CrtPropRule : int32_t {
    ReadOnly = 0,     // written only by creation and recalculation
    Settable = 1,     // set only
    Add = 2,
    AddMin0 = 3,      // add, then at least 0
    AddClampMax = 4,  // add, then within 0..max HP; HP only
};

// Sized by their lists, so a property left out fails the build instead of reading as 0.
inline constexpr auto ST_CrtProp_Rule_Table = [] {
    using enum CrtPropRule;
    return std::array{
        Settable, Settable, ReadOnly, Settable, Settable,  // 0..4
        Settable, Settable, Settable, Settable, Settable,  // 5..9
        Settable, Settable, AddClampMax, ReadOnly, ReadOnly,  // 10..14
        ReadOnly, ReadOnly, ReadOnly, ReadOnly, AddMin0,  // 15..19
        ReadOnly, ReadOnly, ReadOnly, ReadOnly, Add,  // 20..24
        Add, Add, Add, Add, Add,  // 25..29
        Add, Add, Add, Add, AddMin0,  // 30..34
        AddMin0, AddMin0, AddMin0, AddMin0, AddMin0,  // 35..39
        Add, Add, Add, ReadOnly, ReadOnly,  // 40..44
        Add, Add,  // 45, 46
    };
}();

// Which properties a stone may carry; read only by the start-up check.
inline constexpr int32_t ST_Stone_CrtProp_Table[] = {
    0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  // 0..9
    1, 1, 1, 0, 1, 1, 1, 0, 0, 1,  // 10..19
    1, 1, 0, 0, 0, 1, 0, 0, 0, 0,  // 20..29
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 30..39
    0, 0, 0, -1, 1, 0, 0,          // 40..46
};
static_assert(std::size(ST_CrtProp_Rule_Table) == CrtProp::Count, "one rule per creature property");
static_assert(std::size(ST_Stone_CrtProp_Table) == CrtProp::Count, "one stone flag per creature property");

class ICreature : public CViewThing {
public:
    ICreature();

    int32_t IsCreature() override { return 1; }
    EventClass GetEventClass() override { return EventClass::Thing; }
    int32_t IsSceneOwned() override { return 3; }

    // Derives max HP, speeds, attack, defence and damage reduction from their inputs.
    virtual void RecalcProps();
    // Mirrors the speeds and the HP bar to the view.
    virtual void UpdateView();
    // False keeps the creature alive.
    virtual bool OnDie() { return true; }

    // The caller passes a valid id.
    int32_t GetCrtPropNum(int32_t lId) const { return m_aProps[lId]; }
    // The new value, or 0 when the rule refuses.
    int32_t AddCrtPropNum(int32_t lId, int32_t lValue);
    int32_t SetCrtPropNum(int32_t lId, int32_t lValue);
    CrtCamp GetCamp() const { return static_cast<CrtCamp>(m_aProps[CrtProp::Camp]); }
    CrtMoveState GetMoveState() const { return static_cast<CrtMoveState>(m_aProps[CrtProp::MoveState]); }
    void SetMoveState(CrtMoveState eState) { SetCrtPropNum(CrtProp::MoveState, static_cast<int32_t>(eState)); }

    // Enabling runs a recalculation asked for meanwhile.
    void SetRecalcEnabled(bool bEnabled);

    ICreaturePart* GetPart(CrtPartType eType) const;
    // The creature owns the part; one already in the slot is released.
    void SetPart(CrtPartType eType, ICreaturePart* pPart);
    void PauseAI(bool bPause);
    void PauseSkill(bool bPause);
    void Jump(int32_t lX, int32_t lY, bool bKeepAI);
    // A thing message to this creature, through the thing manager; 0 when refused.
    int32_t SendMsg(int32_t lMsgId, const void* pData, int32_t lSize);
    // Sets up a creature shown outside the battle, neither registered nor on the map; only
    // heroes can.
    virtual bool CreatePreview(int32_t /*lClass*/) { return false; }

    // Plays the death on the view, which then lives on its own, and deletes the creature.
    // Nothing touches the creature after this call.
    void Die();

protected:
    // The rule handlers, by rule kind.
    using RuleFn = bool (ICreature::*)(int32_t lId, int32_t lValue, int32_t& lNew);
    bool AddNum(int32_t lId, int32_t lValue, int32_t& lNew);
    bool AddNum_Min0(int32_t lId, int32_t lValue, int32_t& lNew);
    bool SetNum_Add_LR(int32_t lId, int32_t lValue, int32_t& lNew);
    static const RuleFn s_RuleHandlers[5];

    // The creature's own writes, past the rules.
    void SetPropRaw(int32_t lId, int64_t llValue);
    // The AI, status and skill parts, asked of their managers and created in that order, then
    // told that all are there. A part that is missing or refuses to be created releases all
    // three and logs the line given for it; the creature is then left without parts.
    bool CreateParts(const char* szNoPartLine, const char* szCreateFailedLine);
    // The view goes first, then the parts.
    void OnRelease() override;

    ICreaturePart* m_pParts[static_cast<int>(CrtPartType::Count)] = {};
    int32_t m_aProps[CrtProp::Count] = {};
    int32_t m_bRecalcEnabled = 1;
    int32_t m_bRecalcPending = 0;
};

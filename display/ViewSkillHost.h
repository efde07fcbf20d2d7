// What a creature view asks of the skills: the parameters of an attack it shows and the hit
// it delivers. The skill manager implements it and registers itself in g_pViewSkillHost; the
// views sit below the skills and cannot see them otherwise. Without a host an attack plays
// with no parameters and delivers nothing.
#pragma once
#include <cstdint>

class CSkill;
struct SActAttackData;
struct SActHitData;
struct SActSkillData;

// Skill parameter numbers the views read.
constexpr int32_t SKILL_PARAM_VIEW_ACT_ID = 17;
constexpr int32_t SKILL_PARAM_NO_SHOW_ACT = 18;
constexpr int32_t SKILL_PARAM_VIEW_BLADE = 19;
constexpr int32_t SKILL_PARAM_ATTACK_NUM = 20;

class IViewSkillHost {
public:
    // CSkill::GetParam with the caster's slot.
    virtual int32_t GetSkillParam(CSkill* pSkill, int32_t lParam, const SActHitData* pHitData) = 0;
    // The skill's ViewActFrame block; null when it has none.
    virtual const SActSkillData* GetViewActFrame(CSkill* pSkill) = 0;
    // CSkill::Fire.
    virtual bool Fire(CSkill* pSkill, SActAttackData* pAttack) = 0;

protected:
    ~IViewSkillHost() = default;
};

// Never null: a do-nothing host until the skill manager registers, and again once it goes.
extern IViewSkillHost* g_pViewSkillHost;
IViewSkillHost* GetNullViewSkillHost();

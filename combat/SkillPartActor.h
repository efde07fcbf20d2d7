// The heroes' skill part: on its own 100 ms tick it casts the first ready active skill, else
// its basic attack, or the special skill that has taken the basic attack's place and never
// gives it back. Passive skills start their effects on the hero and hand their enhancement
// records to every slot whose skill they name. The player skill is counted by the hero
// manager for as long as the part holds it.
#pragma once
#include <cstdint>
#include <vector>

#include "combat/SkillPart.h"

class CEffect;
class CSkillEnhance;

class CSkillPartActor : public ISkillPartActor, public CSkillPart {
public:
    // At most this many records of each list reach one slot.
    static constexpr int32_t MAX_SLOT_ENHANCE = 10;

    CSkillPartActor() = default;

    bool Create(ICreature* pOwner, int32_t lArg1, int32_t lArg2) override;
    CrtPartType GetPartType() override { return CrtPartType::Skill; }
    ICreature* GetOwner() override { return m_pOwner; }
    void Forbid(bool bForbid) override { CountForbid(bForbid); }
    bool AddSkill(CSkill* pSkill) override;
    bool AddSkillByKey(int32_t lKey) override;
    const std::vector<CSkill*>& GetSkills() override { return m_vecSkill; }
    bool HasSkill(int32_t lSkillID) override;
    bool HasSpecialSkill() override { return m_SpecialSlot.pSkill != nullptr; }

    void OnTimer(int nTimerId) override;

    const SActHitData& GetBasicSlot() const { return m_BasicSlot; }
    const SActHitData& GetSpecialSlot() const { return m_SpecialSlot; }
    const std::vector<SActHitData>& GetActiveSlots() const { return m_vecActiveSlot; }
    CSkill* GetPlayerSkill() const { return m_pPlayerSkill; }
    const std::vector<CEffect*>& GetEffects() const { return m_vecEffect; }

protected:
    // Gives the player skill back and releases the passives' effects.
    ~CSkillPartActor() override;

    void Tick();
    // Casts a copy of the slot: false when it did not cast, and also when the hero went
    // during the cast (bGone then says so and nothing of this part may be touched).
    bool CastSlot(const SActHitData& slot, bool& bGone);
    // Busy for the skill's Time and, with a slot to wait, its ColdTime, each spread by up to
    // a tick either way.
    void AfterCast(const SActHitData& cast, SActHitData* pWait);
    void AddPassive(CSkill* pSkill);
    void SetPlayerSkill(CSkill* pSkill);
    // Drops the first entry of the skill from the added list.
    void ForgetSkill(CSkill* pSkill);
    void RebuildEnhances();
    void RebuildEnhances(SActHitData& slot) const;
    // Tells the view which skill picture to show for one of the class's five skills.
    void ShowSkillLook(CSkill* pSkill);

    SActHitData m_BasicSlot{};
    SActHitData m_SpecialSlot{};
    std::vector<SActHitData> m_vecActiveSlot;
    CSkill* m_pPlayerSkill = nullptr;
    std::vector<CSkill*> m_vecSkill;
    std::vector<CEffect*> m_vecEffect;             // owned
    std::vector<CSkillEnhance*> m_vecSkillAddEff;  // the skill manager's
    std::vector<CSkillEnhance*> m_vecSkillObjAddEff;
};

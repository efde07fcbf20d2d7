// The base of AI skills: the special summoning abilities a skill uses instead of spawning a
// skill object. One lives per creature and type, made on first demand by the creature's AI
// part; what happens to it when the part goes is the skill's own rule.
#pragma once
#include <cstdint>

#include "world/MapThing.h"

class CAIPart;
class ICreature;

class CAISkill : public IMapThing {
public:
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return ThingKind::SkillObj; }
    int32_t IsSceneOwned() override { return 3; }

    // The part lost it; the part and owner are already cleared.
    virtual void OnDetach() {}
    virtual bool CanUseAISkill() { return true; }
    virtual bool UseAISkill() { return true; }

    // Takes the part's owner; null detaches.
    void AttachTo(CAIPart* pPart);
    CAIPart* GetAIPart() const { return m_pAIPart; }
    ICreature* GetOwner() const { return m_pOwner; }
    int32_t GetAISkillType() const { return m_lAISkillType; }
    void SetAISkillType(int32_t lType) { m_lAISkillType = lType; }

protected:
    // Leaves its part's list while still attached.
    ~CAISkill() override;

    CAIPart* m_pAIPart = nullptr;
    ICreature* m_pOwner = nullptr;
    int32_t m_lAISkillType = 0;
};

// What skills and hits ask of a creature's status and AI parts. The parts implement these on
// top of the creature's part interfaces; a part that does not (or no part at all) is simply not
// asked, and nothing happens.
#pragma once
#include <cstdint>

#include "world/Creature.h"
#include "world/CreaturePart.h"

class IStatusPartOps : public IStatusPart {
public:
    // Time 0: the status's own time.
    virtual bool AddStatus(int32_t lStatusID, int32_t lTime) = 0;
};

class IAIPartOps : public IAIPart {
public:
    // Finds or makes the AI skill of the type and asks whether it can be used now.
    virtual bool CanUseAISkill(int32_t lType) = 0;
    // False when no AI skill of the type was asked for before.
    virtual bool UseAISkill(int32_t lType) = 0;
};

inline IStatusPartOps* GetStatusPartOps(ICreature* pCrt)
{
    return pCrt ? dynamic_cast<IStatusPartOps*>(pCrt->GetPart(CrtPartType::Status)) : nullptr;
}

inline IAIPartOps* GetAIPartOps(ICreature* pCrt)
{
    return pCrt ? dynamic_cast<IAIPartOps*>(pCrt->GetPart(CrtPartType::AI)) : nullptr;
}

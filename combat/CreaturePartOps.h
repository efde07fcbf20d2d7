// A creature's status and AI parts as skills and hits reach them. A creature without the part
// (or an AI part without AI skills) is simply not asked, and nothing happens.
#pragma once
#include <cstdint>

#include "world/Creature.h"
#include "world/CreaturePart.h"

class IAIPartOps : public IAIPart {
public:
    // Finds or makes the AI skill of the type and asks whether it can be used now.
    virtual bool CanUseAISkill(int32_t lType) = 0;
    // False when no AI skill of the type was asked for before.
    virtual bool UseAISkill(int32_t lType) = 0;
};

// Any status part, the real one or a test's.
inline IStatusPart* StatusPartOf(ICreature* pCrt)
{
    return pCrt ? dynamic_cast<IStatusPart*>(pCrt->GetPart(CrtPartType::Status)) : nullptr;
}

inline IAIPartOps* GetAIPartOps(ICreature* pCrt)
{
    return pCrt ? dynamic_cast<IAIPartOps*>(pCrt->GetPart(CrtPartType::AI)) : nullptr;
}

// A creature's status and AI parts as skills and hits reach them. A creature without the part
// (or an AI part without AI skills) is simply not asked, and nothing happens.
#pragma once
#include <cstdint>

#include "world/Creature.h"
#include "world/CreaturePart.h"

// Any status part, the real one or a test's.
inline IStatusPart* StatusPartOf(ICreature* pCrt)
{
    return pCrt ? dynamic_cast<IStatusPart*>(pCrt->GetPart(CrtPartType::Status)) : nullptr;
}

inline IAIPart* AIPartOf(ICreature* pCrt)
{
    return pCrt ? dynamic_cast<IAIPart*>(pCrt->GetPart(CrtPartType::AI)) : nullptr;
}

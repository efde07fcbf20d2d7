// What the lesson tests do for the lessons without the windows: a skill put on a hero as the
// equip-skill button puts it, and the boxes on the map picked, whatever window stands in front;
// and what the play-through asks of a hero's skills.
#pragma once
#include <cstdint>
#include <vector>

#include "combat/SkillPart.h"
#include "scene/SceneMgr.h"
#include "world/Creature.h"
#include "world/CreaturePart.h"
#include "world/MapThing.h"

namespace test {

// The skill of that key on the hero; false without a hero, a skill part or the skill.
inline bool EquipSkill(IMapThing* pHero, int32_t lKey)
{
    if (!pHero || !pHero->IsCreature())
        return false;
    auto* pPart = dynamic_cast<ISkillPartActor*>(static_cast<ICreature*>(pHero)->GetPart(CrtPartType::Skill));
    return pPart && pPart->AddSkillByKey(lKey);
}

inline bool HasSkill(IMapThing* pHero, int32_t lSkillId)
{
    if (!pHero || !pHero->IsCreature())
        return false;
    auto* pPart = dynamic_cast<ISkillPartActor*>(static_cast<ICreature*>(pHero)->GetPart(CrtPartType::Skill));
    return pPart && pPart->HasSkill(lSkillId);
}

// Every box on the map picked, as the player's click picks one; how many.
inline int PickBoxes()
{
    std::vector<IMapThing*> things;
    g_pSceneMgr->GetThings(things);
    // By UID: a box picked takes its goods with it.
    std::vector<int32_t> boxes;
    for (IMapThing* pThing : things)
        if (pThing->GetKind() == ThingKind::Box)
            boxes.push_back(pThing->GetUID());
    int nPicked = 0;
    for (int32_t lUID : boxes)
        if (IMapThing* pBox = g_pSceneMgr->GetThing(lUID); pBox && pBox->GetKind() == ThingKind::Box) {
            pBox->OnPick();
            ++nPicked;
        }
    return nPicked;
}

}  // namespace test

/*
 * Finds the lesson's hero by the tile it stands on, not by a kept pointer, and answers whether it
 * holds a skill. Each call searches the scene again, so a hero that has moved or gone is simply
 * not found.
 */
#include "scene/SceneStorySkillLesson.h"

#include <vector>

#include "combat/SkillPart.h"
#include "scene/SceneMgr.h"
#include "world/Creature.h"
#include "world/MapThing.h"

ICreature* CSceneStorySkillLesson::LessonHero(int32_t lColumnsLeft)
{
    // With the right edge at 40, a lColumnsLeft of 0 looks at column 40 and 2 at column 38.
    const POINT ptTile{g_pSceneMgr->GetBattleRect().right - lColumnsLeft, g_pSceneMgr->GetBasePoint().y};
    std::vector<IMapThing*> vecThings;
    g_pSceneMgr->GetThings(vecThings);
    for (IMapThing* pThing : vecThings) {
        if (pThing->GetKind() != ThingKind::Actor || !pThing->IsCreature())
            continue;
        const POINT pt = TileOf(pThing);
        if (pt.x == ptTile.x && pt.y == ptTile.y)
            return static_cast<ICreature*>(pThing);
    }
    return nullptr;
}

bool CSceneStorySkillLesson::LessonHeroHas(int32_t lColumnsLeft, int32_t lSkillId)
{
    ICreature* pHero = LessonHero(lColumnsLeft);
    auto* pPart = pHero ? dynamic_cast<ISkillPartActor*>(pHero->GetPart(CrtPartType::Skill)) : nullptr;
    // No hero or no skill part counts as not having the skill.
    return pPart && pPart->HasSkill(lSkillId);
}

void CSceneStorySkillLesson::OnStartCage(int32_t lSubCageId)
{
    if (lSubCageId == 1)
        SetStep(1);
}

// A skill lesson on the hero at the battle's right edge on the camp's row: the thing info
// window and the skill the hero holds lead it on.
#pragma once
#include <cstdint>

#include "platform/win/WinTypes.h"
#include "scene/SceneStoryLesson.h"

class ICreature;

class CSceneStorySkillLesson : public CSceneStoryLesson {
public:
    // Where the level's camera shows that hero: the lesson's hands point at it there.
    static constexpr POINT HERO_ON_SCREEN{800, 473};

    // The hero the lesson reads, or null: with none there the lesson waits.
    static ICreature* LessonHero(int32_t lColumnsLeft);
    static bool LessonHeroHas(int32_t lColumnsLeft, int32_t lSkillId);

    void OnStartCage(int32_t lSubCageId) override;

protected:
    using CSceneStoryLesson::CSceneStoryLesson;
};

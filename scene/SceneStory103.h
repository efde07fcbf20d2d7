// The thing info window: open the hero, equip the skill, close it again.
#pragma once
#include <cstdint>
#include <span>

#include "scene/SceneStorySkillLesson.h"

class CSceneStory_103 : public CSceneStorySkillLesson {
public:
    CSceneStory_103() : CSceneStorySkillLesson(Steps()) {}
    static std::span<const LessonStep> Steps();

    int OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2) override;
};

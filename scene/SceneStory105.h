// The Priest's heal: only its equip button works while the lesson runs.
#pragma once
#include <cstdint>
#include <span>

#include "scene/SceneStorySkillLesson.h"

class CSceneStory_105 : public CSceneStorySkillLesson {
public:
    CSceneStory_105() : CSceneStorySkillLesson(Steps()) {}
    static std::span<const LessonStep> Steps();

    int OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2) override;
};

// The Mage's new skill on a field of training targets: equip it, cast it, clear the field.
#pragma once
#include <cstdint>
#include <span>

#include "scene/SceneStoryWndLesson.h"

class CSceneStory_502 : public CSceneStoryWndLesson {
public:
    static constexpr int32_t TARGET = 501;

    CSceneStory_502() : CSceneStoryWndLesson(Steps()) {}
    static std::span<const LessonStep> Steps();

    void OnChangeSceneModule(int32_t lPhase) override;
    int OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2) override;

private:
    static void MakeTargets(CSceneStoryLesson&);
};

// One tip at the first wave, read with the battle held. 104 and 106 differ only in their tables.
#pragma once
#include <cstdint>
#include <span>

#include "scene/SceneStoryLesson.h"

class CSceneStoryFirstWaveTip : public CSceneStoryLesson {
public:
    void OnStartCage(int32_t lSubCageId) override;

protected:
    using CSceneStoryLesson::CSceneStoryLesson;
};

class CSceneStory_104 : public CSceneStoryFirstWaveTip {
public:
    CSceneStory_104() : CSceneStoryFirstWaveTip(Steps()) {}
    static std::span<const LessonStep> Steps();
};

class CSceneStory_106 : public CSceneStoryFirstWaveTip {
public:
    CSceneStory_106() : CSceneStoryFirstWaveTip(Steps()) {}
    static std::span<const LessonStep> Steps();
};

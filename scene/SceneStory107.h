// Souls: the first ones a player earns open the lesson on the souls label.
#pragma once
#include <cstdint>
#include <span>

#include "scene/SceneStoryLesson.h"

class CSceneStory_107 : public CSceneStoryLesson {
public:
    CSceneStory_107() : CSceneStoryLesson(Steps()) {}
    static std::span<const LessonStep> Steps();

    void OnLoadScene() override;
    void OnChangeSceneModule(int32_t lPhase) override;

private:
    bool FirstSouls() const;

    // Only on the way forward: a replay keeps the souls and teaches nothing.
    bool m_bLesson = false;
};

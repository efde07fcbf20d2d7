// The special head: the battle waits until the player summons the fifth.
#pragma once
#include <cstdint>
#include <span>

#include "scene/SceneStoryLesson.h"

class CSceneStory_102 : public CSceneStoryLesson {
public:
    CSceneStory_102() : CSceneStoryLesson(Steps()) {}
    static std::span<const LessonStep> Steps();

    void OnChangeSceneModule(int32_t lPhase) override;

private:
    void ListenForFifth();
    int OnCreated(IEvent* pEvent);
    void OnMonsterCreated(int32_t lMonsterId);

    CStoryRelay<CSceneStory_102> m_Created{*this, &CSceneStory_102::OnCreated};
};

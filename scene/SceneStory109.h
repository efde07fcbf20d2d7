// Emptying the bag before the battle, then a chain of tips at its start; every monster of the
// first wave drops three boxes.
#pragma once
#include <cstdint>
#include <span>

#include "scene/SceneStoryWndLesson.h"

class CSceneStory_109 : public CSceneStoryWndLesson {
public:
    CSceneStory_109() : CSceneStoryWndLesson(Steps()) {}
    static std::span<const LessonStep> Steps();

    void OnChangeSceneModule(int32_t lPhase) override;

private:
    void StartEmptying();
    int OnDied(IEvent* pEvent);

    CStoryRelay<CSceneStory_109> m_Died{*this, &CSceneStory_109::OnDied};
};

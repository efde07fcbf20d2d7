// Training a skill with souls before the battle, then a box of the first wave and the bag.
#pragma once
#include <cstdint>
#include <span>

#include "scene/SceneStoryWndLesson.h"

class CSceneStory_108 : public CSceneStoryWndLesson {
public:
    CSceneStory_108() : CSceneStoryWndLesson(Steps()) {}
    static std::span<const LessonStep> Steps();

    void OnChangeSceneModule(int32_t lPhase) override;
    int OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2) override;

    POINT GetBoxTile() const { return m_ptBox; }

private:
    void StartTraining();
    void TrainingSkill();
    bool Trained() const;
    void DropBox();
    void PointAtBox();
    bool BoxDone() const;
    int OnDied(IEvent* pEvent);
    void OnMarkedDeath(const POINT& ptTile);

    CStoryRelay<CSceneStory_108> m_Died{*this, &CSceneStory_108::OnDied};
    POINT m_ptBox{-1, -1};
    int32_t m_lBoxUID = 0;  // the lesson's box while it is on the map
};

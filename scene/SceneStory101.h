// Summoning: the first wave waits for a hero on the base row, the second for the special head's
// golems to give energy.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/win/WinTypes.h"
#include "scene/SceneStoryLesson.h"

class CSceneStory_101 : public CSceneStoryLesson {
public:
    static constexpr int32_t GOLEMS = 6;

    CSceneStory_101() : CSceneStoryLesson(Steps()) {}
    static std::span<const LessonStep> Steps();

    int OnResponse(IEvent* pEvent) override;
    bool CanStartCage(int32_t lSubCageId) override;
    void OnStartCage(int32_t lSubCageId) override;
    int OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2) override;

    // The golems made in step 4, by UID; they may die or be swept in the seconds between.
    const std::vector<int32_t>& GetGolems() const { return m_vGolems; }

private:
    // A summon onto that row, right of the base, goes on to the next step; else a warning.
    bool CheckSummon(const POINT& ptTile, int32_t lRow, int32_t lNextStep);
    void ListenForSummons();
    void MakeGolems();
    void ShowFirstGolem();
    void GiveAllEnergy();
    void GiveEnergyStatus(size_t nIndex, int32_t lKey);

    std::vector<int32_t> m_vGolems;
};

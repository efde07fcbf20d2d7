// A lesson is a table of rows walked by CSceneStoryLesson. A row is a step, or one more tip of
// the step above it: the tip, and how it shows (whether its click is heard, a hand, the point
// it points at, the tip bar's offset). A step's first row also says what the step holds and
// lets go of on the battle, the warning it leaves over the bar, what it waits for before the
// next step, and how long before its clicks and checks count.
// - Entering a step runs its first row. A click on a row's tip goes on to the row below: the
//   step's next tip, or the next step.
// - Rows with a `when` are the step's views: at every tick the first whose `when` holds is the
//   tip; a step that starts with one lets its first tick choose.
// - What a table cannot say (making golems, a box, the triggers from the battle) is a hook of
//   its row or the lesson's own code.
#pragma once
#include <cstdint>
#include <span>

#include "scene/HeroMgr.h"
#include "scene/SceneStory.h"
#include "scene/StoryEvent.h"
#include "scene/UserMgr.h"
#include "world/MonsterId.h"
#include "world/WndId.h"

class CSceneStoryLesson;
using LessonCheck = bool (*)(const CSceneStoryLesson&);
using LessonHook = void (*)(CSceneStoryLesson&);

namespace lesson {

constexpr int32_t FIFTH_SUMMON = ToInt(MonsterId::FifthSummon);
constexpr int32_t CLOSING_SECONDS = 3;
constexpr int WND_THING_INFO = ToInt(WndId::ThingInfo);

// The battle's holds a step puts on or lets go of, in the order they are said.
constexpr uint8_t HOLD_CAGE = 1;   // no wave
constexpr uint8_t HOLD_PAUSE = 2;  // no element, the stage counts no seconds
constexpr uint8_t HOLD_MOVE = 4;   // no monster moves
constexpr uint8_t HOLD_ACT = 8;    // no creature acts
constexpr uint8_t HOLD_HALT = 16;  // the gates halt
constexpr uint8_t HOLD_ALL = HOLD_CAGE | HOLD_PAUSE | HOLD_MOVE | HOLD_ACT;

// A tip over the story's own for a few seconds.
inline void TimedTip(int32_t lTipId, int32_t lSeconds)
{
    g_pSceneWndHost->SetTipID(lTipId, lSeconds);
}

inline bool IsStoryEvent(int32_t lEvent, StoryEventId eId)
{
    return lEvent == static_cast<int32_t>(eId);
}

inline int32_t Souls()
{
    return g_pUserMgr->GetUserValue(UserValue::Souls);
}

inline int32_t Energy()
{
    return g_pHeroMgr->GetEnergy();
}

inline int32_t BagGoods()
{
    return g_pHeroMgr->GetBagGoodsNum();
}

// Checks of the windows the player has open, for a table. Lambdas, as every hook and check of
// a table: an inline function's address is no constant to the sanitizers' build, so the tables'
// own assertion could not read it.
template <WndId eId>
constexpr LessonCheck Shown = [](const CSceneStoryLesson&) { return g_pSceneWndHost->IsWndVisible(ToInt(eId)); };
template <WndId eId>
constexpr LessonCheck Hidden = [](const CSceneStoryLesson&) { return !g_pSceneWndHost->IsWndVisible(ToInt(eId)); };

}  // namespace lesson

// One row of a lesson's table.
struct LessonStep {
    int32_t lStep = 0;
    int32_t lTip = 0;  // the fixed tip; 0 none, and a hand then shows alone
    StoryTip how = {};
    LessonCheck when = nullptr;   // a view of the step: its tip while this holds
    LessonHook before = nullptr;  // when the row is reached, before its tip; may move the step on
    LessonHook after = nullptr;   // and after its tip and holds
    // The step's own, on its first row.
    uint8_t lHold = 0;            // lesson::HOLD_*, put on at the step's entry
    uint8_t lLetGo = 0;           // let go of at its entry, before the tip
    int32_t lWarning = 0;         // a tip over the bar for a few seconds, after the step's tip
    uint32_t uWaitMs = 0;         // the step's clicks and checks count only this long after it began
    LessonCheck until = nullptr;  // at each tick: the next step once this holds
    LessonHook tick = nullptr;    // at each tick, before the rest
};

namespace lesson {

// What the walk relies on, for each table to assert: steps that never go down, one row per tip,
// the step's own on its first row only, its views after its plain rows, and below a heard tip a
// plain row to go on to.
constexpr bool IsWalkable(std::span<const LessonStep> steps)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        const LessonStep& row = steps[i];
        for (size_t j = i + 1; j < steps.size(); ++j)
            if (row.lTip != 0 && steps[j].lTip == row.lTip)
                return false;
        if (row.how.bClick && i + 1 == steps.size())
            return false;
        if (i == 0)
            continue;
        const LessonStep& above = steps[i - 1];
        if (row.lStep < above.lStep)
            return false;
        if (row.lStep != above.lStep)
            continue;
        if (row.lHold || row.lLetGo || row.lWarning || row.uWaitMs || row.until || row.tick)
            return false;
        if (!row.when && above.when)
            return false;
        if (row.when && above.how.bClick)
            return false;
    }
    return true;
}

}  // namespace lesson

class CSceneStoryLesson : public CSceneStory {
public:
    void OnTimer(int nTimerId) override;
    void OnTipClick(int32_t lTipId) override;

protected:
    explicit CSceneStoryLesson(std::span<const LessonStep> steps) : m_Steps(steps) {}
    void OnStep(int32_t lStep) override;
    // How a row shows; the story's tip and hand unless a lesson shows its own way.
    virtual void ShowRow(const LessonStep& row);
    // The interface's time since the step began.
    uint32_t StepElapsed() const;

    // The holds of that mask put on or let go of.
    static void Hold(uint8_t lHolds, bool bHold);

private:
    // The step's first row, or the size of the table.
    size_t FirstRow(int32_t lStep) const;
    // A row after the step's first reached: its hooks and its tip.
    void Reach(const LessonStep& row);

    std::span<const LessonStep> m_Steps;
    uint32_t m_uStepStart = 0;
};

namespace lesson {

// A lesson's member as a hook or a check of its table.
template <class T>
struct MemberOf;
template <class T>
struct MemberOf<void (T::*)()> {
    using Type = T;
};
template <class T>
struct MemberOf<bool (T::*)() const> {
    using Type = T;
};

template <auto pfnHook>
constexpr LessonHook Call =
    [](CSceneStoryLesson& story) { (static_cast<typename MemberOf<decltype(pfnHook)>::Type&>(story).*pfnHook)(); };

template <auto pfnCheck>
constexpr LessonCheck Ask = [](const CSceneStoryLesson& story) {
    return (static_cast<const typename MemberOf<decltype(pfnCheck)>::Type&>(story).*pfnCheck)();
};

}  // namespace lesson

/*
 * Runs two lessons from one table: emptying the bag before the battle, then four click tips at its
 * start. Scene phases drive it, with Intro entering step 1, CameraToBase step 5 and Battle step 6,
 * so the bag lesson is left behind wherever the player stopped. From CameraToBase on, the m_Died
 * relay also turns marked monster deaths into boxes.
 */
#include "scene/SceneStory109.h"

#include "engine/EventServer.h"
#include "scene/SceneMgr.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"

using namespace lesson;

namespace {
constexpr POINT BAG_BUTTON{905, 540};
}  // namespace

std::span<const LessonStep> CSceneStory_109::Steps()
{
    // Step 2 ends with the bag open and empty; while the window is closed, its other row puts a
    // hand at the bag button instead. The holds taken at step 6 must match those let go at step 7.
    static constexpr LessonStep STEPS[] = {
        {.lStep = 1,
         .lTip = 10901,
         .how = {.lHandDir = 2, .x = BAG_BUTTON.x, .y = BAG_BUTTON.y, .lOffset = 100},
         .before = Call<&CSceneStory_109::StartEmptying>,
         .until = Shown<WndId::Bag>},
        {.lStep = 2,
         .lTip = 10902,
         .how = {.lOffset = 165},
         .when = Shown<WndId::Bag>,
         .until = [](const CSceneStoryLesson& s) { return Shown<WndId::Bag>(s) && BagGoods() < 1; }},
        {.lStep = 2,
         .how = {.lHandDir = 2, .x = BAG_BUTTON.x, .y = BAG_BUTTON.y, .lHandTip = 10999},
         .when = Hidden<WndId::Bag>},
        {.lStep = 3, .lTip = 10903, .how = {.bClick = true, .lHandDir = 3, .x = 401, .y = 500, .lOffset = 165}},
        {.lStep = 3, .lTip = 10904, .how = {.bClick = true, .lHandDir = 2, .x = 492, .y = 516, .lOffset = 165}},
        {.lStep = 3, .lTip = 10905, .how = {.bClick = true, .lHandDir = 2, .x = 632, .y = 516, .lOffset = 165}},
        {.lStep = 4, .after = [](CSceneStoryLesson&) { HideStartBattle(false); }},
        {.lStep = 5},
        {.lStep = 6, .lTip = 10906, .how = {.bClick = true}, .lHold = HOLD_CAGE | HOLD_PAUSE | HOLD_HALT},
        {.lStep = 6, .lTip = 10907, .how = {.bClick = true}},
        {.lStep = 6, .lTip = 10908, .how = {.bClick = true}},
        {.lStep = 6, .lTip = 10909, .how = {.bClick = true}},
        {.lStep = 7, .lLetGo = HOLD_CAGE | HOLD_PAUSE | HOLD_HALT},
    };
    static_assert(IsWalkable(STEPS));
    return STEPS;
}

void CSceneStory_109::OnChangeSceneModule(int32_t lPhase)
{
    if (lPhase == static_cast<int32_t>(ScenePhase::Intro)) {
        SetStep(1);
    } else if (lPhase == static_cast<int32_t>(ScenePhase::CameraToBase)) {
        SetStep(5);
        Subscribe(Channel::Send, EVENT_TYPE_MONSTER, ThingEvt::Died, &m_Died);
    } else if (lPhase == static_cast<int32_t>(ScenePhase::Battle)) {
        SetStep(6);
    }
}

void CSceneStory_109::StartEmptying()
{
    // An empty bag has nothing to teach: on to the battle's lesson.
    if (BagGoods() < 1) {
        // Leaves before HideStartBattle(true): the row that undoes it is step 4, which this jump
        // skips.
        SetStep(5);
        return;
    }
    HideStartBattle(true);
}

int CSceneStory_109::OnDied(IEvent* pEvent)
{
    POINT ptTile{};
    // One marked death puts three boxes on the same tile, one for each id in the list.
    if (MarkedDeath(pEvent, ptTile))
        for (int32_t lGoodsId : {1101, 2401, 4401})
            MakeBox(ptTile, lGoodsId);
    return 1;
}

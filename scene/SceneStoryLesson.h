// What the lessons' steps share: a warning over the tip bar, the whole battle held, the
// player's souls and energy.
#pragma once
#include <cstdint>

#include "scene/HeroMgr.h"
#include "scene/SceneStory.h"
#include "scene/StoryEvent.h"
#include "scene/UserMgr.h"
#include "world/MonsterId.h"
#include "world/WndId.h"
#include "world/WndMsgHost.h"

namespace lesson {

constexpr int32_t FIFTH_SUMMON = ToInt(MonsterId::FifthSummon);
constexpr int32_t CLOSING_SECONDS = 3;
constexpr int WND_THING_INFO = ToInt(WndId::ThingInfo);

// A tip over the story's own for a few seconds.
inline void TimedTip(int32_t lTipId, int32_t lSeconds)
{
    if (g_pWndMsgHost)
        g_pWndMsgHost->SetTipID(lTipId, lSeconds);
}

// The lesson holds everything: no wave, no element, no move and no act.
inline void HoldAll(bool bHold)
{
    CSceneStory::HoldCage(bHold);
    CSceneStory::SetStoryPause(bHold);
    CSceneStory::HoldMonsterMove(bHold);
    CSceneStory::HoldThingAct(bHold);
}

inline bool IsStoryEvent(int32_t lEvent, StoryEventId eId)
{
    return lEvent == static_cast<int32_t>(eId);
}

inline int32_t Souls()
{
    return g_pUserMgr ? g_pUserMgr->GetUserValue(UserValue::Souls) : 0;
}

inline int32_t Energy()
{
    return g_pHeroMgr ? g_pHeroMgr->GetEnergy() : 0;
}

}  // namespace lesson

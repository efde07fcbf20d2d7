#include "scene/SceneStory107.h"

#include "scene/SceneMgr.h"

using namespace lesson;

namespace {
constexpr int32_t SCENE_107 = 107;
}  // namespace

std::span<const LessonStep> CSceneStory_107::Steps()
{
    static constexpr LessonStep STEPS[] = {
        {.lStep = 0, .until = Ask<&CSceneStory_107::FirstSouls>},
        {.lStep = 1,
         .lTip = 10701,
         .how = {.bClick = true, .lHandDir = 2, .x = 63, .y = 572, .lOffset = 70},
         .lHold = HOLD_ALL},
        {.lStep = 1, .lTip = 10702, .how = {.bClick = true}},
        {.lStep = 2, .how = {.lOffset = 0}, .lLetGo = HOLD_ALL},
    };
    static_assert(IsWalkable(STEPS));
    return STEPS;
}

void CSceneStory_107::OnLoadScene()
{
    m_bLesson = g_pUserMgr->GetUserValue(UserValue::MaxScene) == SCENE_107;
    CSceneStory::OnLoadScene();
}

void CSceneStory_107::OnChangeSceneModule(int32_t lPhase)
{
    // The lesson starts from nothing so that the first souls show; a replay keeps the
    // player's, or a won replay would save them away.
    if (!m_bLesson || lPhase != static_cast<int32_t>(ScenePhase::Battle))
        return;
    g_pUserMgr->SetUserValue(UserValue::Souls, 0);
    // A lesson begun at the load, souls in hand, is still being read: the stage's start and
    // the control module's battle-ready would let the battle go under it.
    if (GetStep() == 1)
        Hold(HOLD_ALL, true);
}

bool CSceneStory_107::FirstSouls() const
{
    return m_bLesson && Souls() > 0;
}

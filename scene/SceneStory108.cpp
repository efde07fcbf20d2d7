#include "scene/SceneStory108.h"

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "common/GlobalSetting.h"
#include "map/MapMgr.h"
#include "engine/EventServer.h"
#include "scene/SceneMgr.h"
#include "world/ConfigMgr.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"

using namespace lesson;

namespace {

constexpr int32_t TRAINING_SKILL = 304;
constexpr int32_t TRAINING_COST_PARAM = 25;
constexpr int32_t BOX_GOODS = 3401;
constexpr uint32_t BOX_TIP_MS = 2000;
constexpr POINT SKILL_PAGE_BUTTON{947, 539};

}  // namespace

std::span<const LessonStep> CSceneStory_108::Steps()
{
    // The skill window closed in the middle of its lesson: a hand at its button.
    static constexpr StoryTip SKILL_PAGE_HAND{
        .lHandDir = 2, .x = SKILL_PAGE_BUTTON.x, .y = SKILL_PAGE_BUTTON.y, .lHandTip = 10899};
    static constexpr LessonStep STEPS[] = {
        {.lStep = 1,
         .lTip = 10801,
         .how = {.lHandDir = 2, .x = SKILL_PAGE_BUTTON.x, .y = SKILL_PAGE_BUTTON.y, .lOffset = 100},
         .before = Call<&CSceneStory_108::StartTraining>,
         .until = Shown<WndId::Skill>},
        {.lStep = 2},
        {.lStep = 2, .how = SKILL_PAGE_HAND, .when = Hidden<WndId::Skill>},
        {.lStep = 2, .lTip = 10802, .how = {.bClick = true, .lOffset = 176}, .when = Shown<WndId::Skill>},
        {.lStep = 3,
         .lTip = 10803,
         .how = {.lHandDir = 3, .x = 706, .y = 500, .lHandTip = 10898, .lOffset = 176},
         .when = Shown<WndId::Skill>,
         .until = Ask<&CSceneStory_108::Trained>},
        {.lStep = 3, .how = SKILL_PAGE_HAND, .when = Hidden<WndId::Skill>},
        {.lStep = 4,
         .lTip = 10804,
         .how = {.bClick = true, .lHandDir = 3, .x = 410, .y = 460, .lOffset = 176},
         .until = Hidden<WndId::Skill>},
        {.lStep = 4, .lTip = 10805, .how = {.bClick = true, .lOffset = 176}},
        {.lStep = 4},
        {.lStep = 5,
         .how = {.lHandDir = 2, .x = 512, .y = 525, .lHandTip = 10896},
         .when = Hidden<WndId::Hero>,
         .before = [](CSceneStoryLesson&) { HideStartBattle(false); }},
        {.lStep = 5, .when = Shown<WndId::Hero>},
        {.lStep = 6},
        {.lStep = 7,
         .lTip = 10806,
         .how = {.bClick = true},
         .before = Call<&CSceneStory_108::DropBox>,
         .lHold = HOLD_CAGE | HOLD_PAUSE,
         .until = Ask<&CSceneStory_108::BoxDone>},
        {.lStep = 7, .lTip = 10807, .after = Call<&CSceneStory_108::PointAtBox>},
        {.lStep = 8,
         .lTip = 10808,
         .how = {.lHandDir = 2, .x = 905, .y = 540, .lOffset = 100},
         .until = Shown<WndId::Bag>},
        {.lStep = 9,
         .lTip = 10809,
         .how = {.lHandDir = 0, .x = 443, .y = 114, .lOffset = 100},
         .until = Hidden<WndId::Bag>},
        {.lStep = 10, .lTip = 10810, .how = {.bClick = true}},
        {.lStep = 11, .lLetGo = HOLD_CAGE | HOLD_PAUSE},
    };
    static_assert(IsWalkable(STEPS));
    return STEPS;
}

void CSceneStory_108::OnChangeSceneModule(int32_t lPhase)
{
    if (lPhase == static_cast<int32_t>(ScenePhase::Intro)) {
        SetStep(1);
    } else if (lPhase == static_cast<int32_t>(ScenePhase::CameraToBase)) {
        SetStep(6);
        Subscribe(Channel::Send, EVENT_TYPE_MONSTER, ThingEvt::Died, &m_Died);
    }
}

int CSceneStory_108::OnStoryEvent(int32_t lEvent, int16_t, int16_t)
{
    // The hero window would take the player away from the skill window's lesson.
    if (IsStoryEvent(lEvent, StoryEventId::HeroSelect) && GetStep() < 4) {
        TimedTip(10897, CLOSING_SECONDS);
        return 0;
    }
    return 1;
}

void CSceneStory_108::StartTraining()
{
    // A skill trained already has nothing to teach: on to the battle's lesson.
    if (g_pUserMgr->GetSkillLv(TRAINING_SKILL) > 1) {
        SetStep(6);
        return;
    }
    TrainingSkill();
    HideStartBattle(true);
}

void CSceneStory_108::TrainingSkill()
{
    // Enough souls for the first training, whatever the player has spent.
    const CSkill* pSkill = g_pSkillMgr->GetSkillByLv(TRAINING_SKILL, 1);
    const int32_t lCost =
        (pSkill ? pSkill->GetParam(TRAINING_COST_PARAM) : 0) - g_pUserMgr->GetSkillExp(TRAINING_SKILL);
    if (Souls() < lCost)
        g_pUserMgr->SetUserValue(UserValue::Souls, lCost);
    g_pUserMgr->SetUserValue(UserValue::Flag2, 1);
}

bool CSceneStory_108::Trained() const
{
    return Shown<WndId::Skill>(*this) && g_pUserMgr->GetSkillLv(TRAINING_SKILL) >= 2;
}

void CSceneStory_108::DropBox()
{
    m_lBoxUID = MakeBox(m_ptBox, BOX_GOODS);
    g_pUserMgr->SetUserValue(UserValue::Flag3, 1);
    // The hero panel the bag's lesson opens shows the hero the box's goods are made for.
    const ST_GoodsInfo* pGoods = g_pConfigMgr->GetGoods(BOX_GOODS);
    if (pGoods && pGoods->lClass >= 0 && pGoods->lClass < GOODS_CLASS_ANY)
        g_GlobalSetting.m_lHeroIndex = pGoods->lClass;
}

void CSceneStory_108::PointAtBox()
{
    // The box's place is known only once the monster has died there.
    const POINT ptHand = g_pMapMgr->TileToScreen(m_ptBox);
    g_pSceneWndHost->ShowHand(2, ptHand.x, ptHand.y - 40, 0, HAND_WIDTH);
}

bool CSceneStory_108::BoxDone() const
{
    // Without the box, or with it gone and nothing come of it, the bag is shown empty.
    return TipElapsed() >= BOX_TIP_MS && (BagGoods() > 0 || !g_pSceneMgr->GetThing(m_lBoxUID));
}

int CSceneStory_108::OnDied(IEvent* pEvent)
{
    POINT ptTile{};
    if (MarkedDeath(pEvent, ptTile))
        OnMarkedDeath(ptTile);
    return 1;
}

void CSceneStory_108::OnMarkedDeath(const POINT& ptTile)
{
    // A later one moves the box's place; the step has passed.
    m_ptBox = ptTile;
    SetStep(7);
}

// The lessons on the level's windows: training and the bag before the battle (108, 109), the
// first box, and the Mage's proving (502).
#include <array>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "common/EngineGlobals.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneStoryLesson.h"
#include "scene/SceneStoryTutorial.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/MapThing.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"

using namespace lesson;

// --- 108, 109 --------------------------------------------------------------------------------

namespace {

constexpr int WND_HERO = ToInt(WndId::Hero);
constexpr int WND_BAG = ToInt(WndId::Bag);
constexpr int WND_SKILL = ToInt(WndId::Skill);

constexpr int32_t TRAINING_SKILL = 304;
constexpr int32_t TRAINING_COST_PARAM = 25;
constexpr int32_t FIRST_WAVE = 1;
constexpr int32_t BOX_QUALITY_LOW = 200;
constexpr int32_t BOX_QUALITY_HIGH = 800;
constexpr int32_t BOX_DROP_LEVEL = 1;

// Sent as a window message, so it does nothing without a message host. The lessons use it in
// pairs: 108 hides the button in step 1 and brings it back in step 5, 109 hides it in step 1 and
// brings it back in step 4.
void HideStartBattle(bool bHide)
{
    if (g_pWndMsgHost)
        // The start button's window takes the message as 1 hidden, 0 back.
        g_pWndMsgHost->SendWndMsg(ToInt(WndId::StartBattle), WND_MSG_OPEN, bHide ? 1 : 0, 0);
}

bool Shown(int nWndId)
{
    return g_pSceneWndHost->IsWndVisible(nWndId);
}

// The box's UID, 0 when it could not be made.
int32_t MakeBox(const POINT& ptTile, int32_t lGoodsId)
{
    CBoxCreateInfo info;
    info.ptTile = ptTile;
    info.lQualityLow = BOX_QUALITY_LOW;
    info.lQualityHigh = BOX_QUALITY_HIGH;
    info.lGoodsId = lGoodsId;
    info.lDropLevel = BOX_DROP_LEVEL;
    // A box that cannot be made is missing; the lesson goes on.
    IMapThing* pBox = g_pResCreateMgr ? g_pResCreateMgr->CreateBox(info) : nullptr;
    if (!pBox) {
        KX_ERROR("CSceneStory::CreateBox, goods %d not dropped at (%d, %d)", lGoodsId, static_cast<int>(ptTile.x),
                 static_cast<int>(ptTile.y));
        return 0;
    }
    return pBox->GetUID();
}

// The tile of a monster of the first wave that has just died; false for any other death.
bool MarkedDeath(IEvent* pEvent, POINT& ptTile)
{
    // Type and sub are checked before the sender is touched, because the static_cast below does no
    // check of its own and would misread the sender of another event.
    if (!pEvent || pEvent->GetType() != EVENT_TYPE_MONSTER || pEvent->GetSub() != ThingEvt::Died)
        return false;
    auto* pThing = static_cast<IMapThing*>(pEvent->GetSender());
    if (!pThing || !pThing->IsCreature() || pThing->GetKind() != ThingKind::Monster)
        return false;
    // The cast to ICreature relies on the IsCreature test above. A monster whose DeathReport is
    // not 1 ends here with ptTile left as it was.
    if (static_cast<ICreature*>(pThing)->GetCrtPropNum(CrtProp::DeathReport) != FIRST_WAVE)
        return false;
    ptTile = TileOf(pThing);
    return true;
}

}  // namespace

void CSceneStoryWndLesson::ShowTip(int32_t lTipId, StoryTip how)
{
    // The timers ask for the same tip on each tick, so a repeat must change nothing, or TipElapsed
    // would start over each time. Tip 0 counts as a repeat only when no lone hand is up: with
    // m_lHandOnly at 10899 it goes on and takes the hand away.
    if (lTipId == GetCurTip() && (lTipId != 0 || m_lHandOnly == 0))
        return;
    m_lHandOnly = 0;
    m_uTipStart = g_pTimeAxisNormal ? g_pTimeAxisNormal->GetTime() : 0;
    if (how.lOffset < 0)
        how.lOffset = 0;
    if (lTipId == GetCurTip()) {
        // No tip before, only a hand: the hand goes.
        g_pSceneWndHost->ClearHand();
        g_pSceneWndHost->SetInfoOffset(how.lOffset);
        return;
    }
    ShowStoryTip(lTipId, how);
}

void CSceneStoryWndLesson::ShowHandOnly(int32_t lDirection, int32_t x, int32_t y, int32_t lHandTip)
{
    // A lone hand is known by its text alone. Steps 2 and 3 of lesson 108 both ask for 10899 at
    // the same point, so moving between them does not redraw it; a hand at another point needs
    // another text.
    if (GetCurTip() == 0 && m_lHandOnly == lHandTip)
        return;
    // Must come before m_lHandOnly is set, since ShowTip zeroes that field when it replaces a tip
    // or an earlier hand.
    ShowTip(0);
    m_lHandOnly = lHandTip;
    g_pSceneWndHost->ShowHand(lDirection, x, y, lHandTip, HAND_WIDTH);
}

uint32_t CSceneStoryWndLesson::TipElapsed() const
{
    // The unsigned difference stays right when the clock wraps: a start of 4294967290 and a time
    // of 10 give 16. Without a time axis the answer stays 0, so a step that waits on it does not
    // move.
    return g_pTimeAxisNormal ? g_pTimeAxisNormal->GetTime() - m_uTipStart : 0;
}

void CSceneStory_108::OnChangeSceneModule(int32_t lPhase)
{
    // The phases split the lesson in two: training runs from step 1 during the intro, and the box
    // part from step 6. Deaths are listened for from CameraToBase on, and a marked one leads to
    // step 7.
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

void CSceneStory_108::TrainingSkill()
{
    if (!g_pUserMgr)
        return;
    // Enough souls for the first training, whatever the player has spent.
    const CSkill* pSkill = g_pSkillMgr ? g_pSkillMgr->GetSkillByLv(TRAINING_SKILL, 1) : nullptr;
    // What is still missing for the training: a cost of 50 with 20 already paid in gives 30, so 10
    // souls are raised to 30 and 40 are left alone. Without the skill's data the cost counts as 0
    // and nothing is topped up for it.
    const int32_t lCost =
        (pSkill ? pSkill->GetParam(TRAINING_COST_PARAM) : 0) - g_pUserMgr->GetSkillExp(TRAINING_SKILL);
    if (Souls() < lCost)
        g_pUserMgr->SetUserValue(UserValue::Souls, lCost);
    g_pUserMgr->SetUserValue(UserValue::Flag2, 1);
}

void CSceneStory_108::OnStep(int32_t lStep)
{
    switch (lStep) {
    case 1:
        // A player who has already trained the skill skips to step 6. The return comes before the
        // start button is hidden, so there is nothing to bring back.
        if (g_pUserMgr && g_pUserMgr->GetSkillLv(TRAINING_SKILL) > 1) {
            SetStep(6);
            return;
        }
        TrainingSkill();
        HideStartBattle(true);
        ShowTip(10801, {.lHandDir = 2, .x = 947, .y = 539, .lOffset = 100});
        break;
    // No tip of its own: on the next tick OnTimer shows 10802, or the hand at the skill button if
    // the window has been closed.
    case 2: ShowTip(0); break;
    case 3: ShowTip(10803, {.lHandDir = 3, .x = 706, .y = 500, .lHandTip = 10898, .lOffset = 176}); break;
    case 4: ShowTip(10804, {.bClick = true, .lHandDir = 3, .x = 410, .y = 460, .lOffset = 176}); break;
    case 5:
        HideStartBattle(false);
        ShowHandOnly(2, 512, 525, 10896);
        break;
    case 6: ShowTip(0); break;
    case 7:
        // The box goes to m_ptBox, so OnMarkedDeath has to store the tile before it asks for this
        // step. The UID is kept for OnTimer, which watches whether the box is still there.
        m_lBoxUID = MakeBox(m_ptBox, 3401);
        if (g_pUserMgr)
            g_pUserMgr->SetUserValue(UserValue::Flag3, 1);
        // The cage hold and the story pause last through steps 7 to 10 and are let go together in
        // step 11. A new way out of these steps must pass through 11, or the battle stays held.
        HoldCage(true);
        SetStoryPause(true);
        ShowTip(10806, {.bClick = true});
        break;
    case 8: ShowTip(10808, {.lHandDir = 2, .x = 905, .y = 540, .lOffset = 100}); break;
    case 9: ShowTip(10809, {.lHandDir = 0, .x = 443, .y = 114, .lOffset = 100}); break;
    case 10: ShowTip(10810, {.bClick = true}); break;
    case 11:
        HoldCage(false);
        SetStoryPause(false);
        ShowTip(0);
        break;
    default: break;
    }
}

void CSceneStory_108::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_STORY)
        return;
    // Polls for what the player does with the windows, while OnTipClick handles the tips that take
    // a click. Steps missing here, such as 6 and 10, do not advance by time.
    switch (GetStep()) {
    case 1:
        if (Shown(WND_SKILL))
            SetStep(2);
        break;
    case 2:
        // Closing the window early does not lose the lesson: a hand points at the button that
        // opens it, and the tip returns once the window is shown again.
        if (!Shown(WND_SKILL))
            ShowHandOnly(2, 947, 539, 10899);
        else
            ShowTip(10802, {.bClick = true, .lOffset = 176});
        break;
    case 3:
        if (!Shown(WND_SKILL))
            ShowHandOnly(2, 947, 539, 10899);
        else if (!g_pUserMgr || g_pUserMgr->GetSkillLv(TRAINING_SKILL) < 2)
            ShowTip(10803, {.lHandDir = 3, .x = 706, .y = 500, .lHandTip = 10898, .lOffset = 176});
        else
            SetStep(4);
        break;
    case 4:
        // Closing the window ends the step, whether or not tips 10804 and 10805 were clicked
        // through.
        if (!Shown(WND_SKILL))
            SetStep(5);
        break;
    case 5:
        if (!Shown(WND_HERO))
            ShowHandOnly(2, 512, 525, 10896);
        else
            ShowTip(0);
        break;
    case 7:
        // Without the box, or with it gone and nothing come of it, the bag is shown empty.
        if (TipElapsed() >= 2000 && (BagGoods() > 0 || !g_pSceneMgr->GetThing(m_lBoxUID)))
            SetStep(8);
        break;
    case 8:
        if (Shown(WND_BAG))
            SetStep(9);
        break;
    case 9:
        if (!Shown(WND_BAG))
            SetStep(10);
        break;
    default: break;
    }
}

void CSceneStory_108::OnTipClick(int32_t lTipId)
{
    switch (lTipId) {
    case 10802: SetStep(3); break;
    case 10804: ShowTip(10805, {.bClick = true, .lOffset = 176}); break;
    // Clears the tip but stays in step 4; OnTimer moves on when the skill window closes.
    case 10805: ShowTip(0); break;
    case 10806: {
        // The hand is placed from the box's tile, 40 pixels above its screen point: a tile drawn
        // at (300, 400) gets the hand at (300, 360).
        POINT ptHand = g_pMapMgr ? g_pMapMgr->TileToScreen(m_ptBox) : m_ptBox;
        ShowTip(10807, {.lHandDir = 2, .x = ptHand.x, .y = ptHand.y - 40});
        break;
    }
    case 10810: SetStep(11); break;
    default: break;
    }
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

void CSceneStory_109::OnChangeSceneModule(int32_t lPhase)
{
    // Three parts, each started by its phase: the bag from step 1, a cleared screen and the
    // listening for deaths from step 5, and the tips read over a halted battle from step 6.
    if (lPhase == static_cast<int32_t>(ScenePhase::Intro)) {
        SetStep(1);
    } else if (lPhase == static_cast<int32_t>(ScenePhase::CameraToBase)) {
        SetStep(5);
        Subscribe(Channel::Send, EVENT_TYPE_MONSTER, ThingEvt::Died, &m_Died);
    } else if (lPhase == static_cast<int32_t>(ScenePhase::Battle)) {
        SetStep(6);
    }
}

void CSceneStory_109::OnStep(int32_t lStep)
{
    switch (lStep) {
    case 1:
        // An empty bag leaves nothing to teach, so the bag part is skipped before the start button
        // is hidden.
        if (BagGoods() < 1) {
            SetStep(5);
            return;
        }
        HideStartBattle(true);
        ShowTip(10901, {.lHandDir = 2, .x = 905, .y = 540, .lOffset = 100});
        break;
    case 2: ShowTip(10902, {.lOffset = 165}); break;
    case 3: ShowTip(10903, {.bClick = true, .lHandDir = 3, .x = 401, .y = 500, .lOffset = 165}); break;
    case 4:
        ShowTip(0);
        HideStartBattle(false);
        break;
    case 5: ShowTip(0); break;
    case 6:
        // All three holds stay on while tips 10906 to 10909 are clicked through, and step 7
        // releases the same three. A hold added here needs its release there.
        HoldCage(true);
        SetStoryPause(true);
        SetBattleHalt(true);
        ShowTip(10906, {.bClick = true});
        break;
    case 7:
        HoldCage(false);
        SetStoryPause(false);
        SetBattleHalt(false);
        ShowTip(0);
        break;
    default: break;
    }
}

void CSceneStory_109::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_STORY)
        return;
    if (GetStep() == 1 && Shown(WND_BAG)) {
        SetStep(2);
    } else if (GetStep() == 2) {
        // The step ends when the bag is empty, but this is judged only while its window is shown.
        // With the window closed the hand points at the same spot as in step 1.
        if (!Shown(WND_BAG))
            ShowHandOnly(2, 905, 540, 10999);
        else if (BagGoods() < 1)
            SetStep(3);
        else
            ShowTip(10902, {.lOffset = 165});
    }
}

void CSceneStory_109::OnTipClick(int32_t lTipId)
{
    switch (lTipId) {
    case 10903: ShowTip(10904, {.bClick = true, .lHandDir = 2, .x = 492, .y = 516, .lOffset = 165}); break;
    case 10904: ShowTip(10905, {.bClick = true, .lHandDir = 2, .x = 632, .y = 516, .lOffset = 165}); break;
    case 10905: SetStep(4); break;
    case 10906: ShowTip(10907, {.bClick = true}); break;
    case 10907: ShowTip(10908, {.bClick = true}); break;
    case 10908: ShowTip(10909, {.bClick = true}); break;
    // The last click of the chain, and the one that lets the battle go on.
    case 10909: SetStep(7); break;
    default: break;
    }
}

int CSceneStory_109::OnDied(IEvent* pEvent)
{
    POINT ptTile{};
    // One marked death drops three boxes on its tile, one for each goods id. Their UIDs are not
    // kept, since no step of this lesson waits for them.
    if (MarkedDeath(pEvent, ptTile))
        for (int32_t lGoodsId : {1101, 2401, 4401})
            MakeBox(ptTile, lGoodsId);
    return 1;
}

// --- 502 -------------------------------------------------------------------------------------

namespace {
constexpr int32_t TARGET_SKILL = 303;
constexpr int32_t TARGET_HERO_COLUMNS_LEFT = 2;
// Also the size of TARGET_DEPTH, which is indexed by line. Raising it without adding depths would
// leave zeros there and put those targets at the very start of their lines.
constexpr int32_t LINES = 5;
// How far into the battle each line's pair of targets stands.
constexpr std::array<int32_t, LINES> TARGET_DEPTH = {6, 4, 2, 4, 6};
}  // namespace

void CSceneStory_502::OnChangeSceneModule(int32_t lPhase)
{
    if (lPhase == static_cast<int32_t>(ScenePhase::Battle))
        SetStep(1);
}

void CSceneStory_502::MakeTargets()
{
    for (int32_t lLine = 0; lLine < LINES; ++lLine) {
        POINT ptStart{};
        if (!g_pSceneMgr->GetLineTile(lLine, ptStart))
            continue;
        for (int32_t dx = 0; dx < 2; ++dx) {
            CMonsterCreateInfo info;
            info.lMonsterId = TARGET;
            info.ptTile = POINT{ptStart.x + TARGET_DEPTH[static_cast<size_t>(lLine)] + dx, ptStart.y};
            // One that cannot be made is missing; the field is cleared all the same.
            if (!g_pResCreateMgr || !g_pResCreateMgr->CreateMonster(info))
                KX_ERROR("CSceneStory_502::SetStep, CreateMonster %d false at (%d, %d)", TARGET,
                         static_cast<int>(info.ptTile.x), static_cast<int>(info.ptTile.y));
        }
    }
}

void CSceneStory_502::OnStep(int32_t lStep)
{
    switch (lStep) {
    case 1:
        ShowTip(50201, {.bClick = true});
        // Held from before the targets exist until step 6, so the player can read and equip the
        // skill first.
        HoldAll(true);
        MakeTargets();
        break;
    case 2: ShowTip(50202, {.lHandDir = 0, .x = 745, .y = 430}); break;
    case 3:
        // The skill has been equipped from this window by now, so it is closed before the next
        // tip.
        g_pSceneWndHost->ShowWnd(WND_THING_INFO, false);
        ShowTip(50203, {.bClick = true, .lHandDir = 2, .x = 710, .y = 550, .lOffset = 90});
        break;
    case 4: ShowTip(50204, {.lHandDir = 2, .x = 710, .y = 550, .lOffset = 90}); break;
    case 5: ShowTip(50205, {.bClick = true, .lHandDir = 2, .x = 710, .y = 550, .lOffset = 90}); break;
    case 6:
        HoldAll(false);
        ShowTip(0);
        TimedTip(50299, CLOSING_SECONDS);
        break;
    default: break;
    }
}

void CSceneStory_502::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_STORY)
        return;
    // Steps 2 and 4 end by what the player achieves, the skill on the hero and then no enemy left,
    // so their tips take no click. Steps 1, 3 and 5 end in OnTipClick.
    if (GetStep() == 2 && CSceneStorySkillLesson::LessonHeroHas(TARGET_HERO_COLUMNS_LEFT, TARGET_SKILL))
        SetStep(3);
    else if (GetStep() == 4 && !g_pSceneMgr->HasEnemy(false, false))
        SetStep(5);
}

void CSceneStory_502::OnTipClick(int32_t lTipId)
{
    if (lTipId == 50201)
        SetStep(2);
    else if (lTipId == 50203)
        SetStep(4);
    else if (lTipId == 50205)
        SetStep(6);
}

int CSceneStory_502::OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t)
{
    const int32_t lStep = GetStep();
    if (lStep >= 6)
        return 1;
    // Dragging a summon is refused all through the lesson, but the reminder tip appears only in
    // step 2, where the player has something else to do.
    if (IsStoryEvent(lEvent, StoryEventId::SummonDrag)) {
        if (lStep == 2)
            TimedTip(50298, 2);
        return 0;
    }
    if (IsStoryEvent(lEvent, StoryEventId::EquipSkill)) {
        // Equipping is open in step 2 alone and for skill 303 alone. There another skill is
        // refused with the reminder; in other steps the refusal is silent.
        if (lStep != 2)
            return 0;
        if (nValue1 == TARGET_SKILL)
            return 1;
        TimedTip(50298, 2);
        return 0;
    }
    // Player skills work only in step 4, where the targets are to be cleared. Used earlier, they
    // could remove the targets before their step.
    if (IsStoryEvent(lEvent, StoryEventId::PlayerSkill))
        return lStep == 4 ? 1 : 0;
    return 1;
}

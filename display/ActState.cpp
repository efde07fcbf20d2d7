/*
 * Plays a creature view's actions as states: the machine keeps a table of states by action number
 * and passes timer ticks to the current one. Start takes the action's parameters and sets the
 * timers, OnTimer moves the view's frame, and Stop removes the timers and delivers a hit still
 * owed. The base state wraps to frame 0, the hold stays on the last frame, the walk adds a step
 * timer, and the attack deals its hits and goes back to the idle. Timers and frames are reached
 * through the view, so SetView has to come before the first Start.
 */
#include "display/ActState.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "display/ActionId.h"
#include "display/CreatureView.h"
#include "engine/TimeAxis.h"

namespace {

constexpr int32_t NORMAL_SPEED = 1000;
constexpr int32_t DELAY_FRAMES = 30;  // a skill's delay table: frames 0..29

int32_t ClampDelayFrame(int32_t lFrame)
{
    return std::clamp(lFrame, 0, DELAY_FRAMES - 1);
}

// The data counts frames from 1.
int32_t FromOne(int32_t lValue)
{
    // 5 becomes 4, while 1, 0 and negative values all give frame 0.
    return lValue >= 2 ? lValue - 1 : 0;
}

}  // namespace

// --- CActState ---

CActState::CActState()
    : m_pView(nullptr),
      m_lPeriod(0),
      m_lCurPeriod(0),
      m_lHitFrame(0),
      m_lSoundFrame(0),
      m_lSoundID(0),
      m_lSpeed(NORMAL_SPEED),
      m_Param(MakeActParam())
{
}

CActState::~CActState() = default;

void CActState::Start(const SActParam* pParam)
{
    m_Param = pParam ? *pParam : MakeActParam();
    m_lCurPeriod = m_lPeriod;
    // A period of 0 or less starts no frame timer, so the action does not animate.
    if (m_lPeriod >= 1)
        AddFrameTimer(m_lPeriod, "CActState::Start");
}

void CActState::Stop()
{
    // Copied out because m_Param is reset before the delivery, which may start an action that
    // fills it again.
    SActParam owed = m_Param;
    m_Param = MakeActParam();
    RemoveTimer(TIMER_FRAME);
    // Delivered last: the hit may start another action on this view.
    if (owed.lHits > 0 && m_pView) {
        // Whatever is still owed goes out as one call: an attack stopped with 3 hits left fires
        // once more, not three times.
        owed.lHits = 0;
        m_pView->FireAttack(owed);
    }
}

void CActState::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_FRAME || !m_pView)
        return;
    // The wrap ends the tick, so a sound on frame 0 never plays here.
    if (m_pView->NextFrame()) {
        m_pView->SetCurFrame(0);
        return;
    }
    TestSound();
}

void CActState::TestSound()
{
    // Needs the exact frame, so a tick that finds another frame plays nothing. A sound id of 0 or
    // less means no sound.
    if (m_lSoundID > 0 && m_pView && m_pView->GetViewFrame().lFrame == m_lSoundFrame)
        Fun_PlaySound(m_lSoundID, 0);
}

void CActState::AddFrameTimer(int32_t lPeriod, const char* szLabel)
{
    if (m_pView)
        g_pTimeAxis->AddTimer(TIMER_FRAME, m_pView, std::max(1, lPeriod), szLabel);
}

void CActState::RemoveTimer(int nTimerId)
{
    if (m_pView)
        g_pTimeAxis->RemoveTimer(nTimerId, m_pView);
}

void CActState::DeliverHit()
{
    // Counted down before the call, so the view is told how many hits are still to come: the first
    // of 3 arrives with 2.
    --m_Param.lHits;
    m_Param.bHitDone = 1;
    if (m_pView)
        m_pView->FireAttack(m_Param);
}

// --- CActStateHold ---

void CActStateHold::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_FRAME || !m_pView)
        return;
    // Tested before the frame moves, so a sound on frame 0 is heard here, unlike in
    // CActState::OnTimer.
    TestSound();
    // With 8 frames it goes back to frame 7; a count of 0 gives frame 0 and not -1.
    if (m_pView->NextFrame())
        m_pView->SetCurFrame(std::max(0, m_pView->GetViewFrame().lFrameCount - 1));
}

// --- CActStateMove ---

void CActStateMove::Start(const SActParam* pParam)
{
    if (m_pView) {
        m_pView->PrepareWalk();
        // This timer moves the creature and the base state's timer animates it, so the walk's
        // period changes the pace of the frames but not the step interval.
        g_pTimeAxis->AddTimer(TIMER_WALK, m_pView, STEP_MS, "CActStateMove::Start");
    }
    CActState::Start(pParam);
}

void CActStateMove::Stop()
{
    // Has to come before the base Stop, whose owed hit may start a new walk: removed afterwards,
    // that walk would lose its own timer.
    RemoveTimer(TIMER_WALK);
    CActState::Stop();
}

void CActStateMove::OnTimer(int nTimerId)
{
    if (!m_pView)
        return;
    if (nTimerId == TIMER_FRAME) {
        TestSound();
        if (m_pView->NextFrame())
            m_pView->SetCurFrame(0);
    } else if (nTimerId == TIMER_WALK) {
        m_pView->MoveStep(STEP_MS);
    }
}

// --- CActStateAttack ---

int32_t CActStateAttack::ScaledPeriod()
{
    // A speed of 0 or less would divide by zero; it plays at the normal pace.
    const int64_t llSpeed = m_lSpeed > 0 ? m_lSpeed : NORMAL_SPEED;
    if (llSpeed == NORMAL_SPEED)
        return m_lPeriod;
    // A period of 100 becomes 50 at speed 2000 and 200 at speed 500. The product is taken in 64
    // bits, and the result is at least 1 so that a very high speed still leaves a valid period.
    return static_cast<int32_t>(std::max<int64_t>(1, int64_t{m_lPeriod} * NORMAL_SPEED / llSpeed));
}

int32_t CActStateAttack::FrameDelay(int32_t lFrame) const
{
    return m_Param.SkillData.lDelay[ClampDelayFrame(lFrame)];
}

void CActStateAttack::Start(const SActParam* pParam)
{
    m_Param = pParam ? *pParam : MakeActParam();
    if (!m_pView)
        return;
    switch (m_Param.SkillData.lMode) {
    case 0:
        m_lSpeed = m_pView->GetItemPropNum(ViewProp::AttackSpeed);
        m_lCurPeriod = ScaledPeriod();
        if (m_lPeriod >= 1)
            AddFrameTimer(m_lCurPeriod, "CActStateAttack::Start");
        break;
    case 1: {
        const int32_t lFirst = m_Param.SkillData.lFirstFrame;
        // lFirstFrame counts from 1: a value of 3 shows frame 2, and both 0 and 1 show frame 0.
        m_pView->SetCurFrame(ClampDelayFrame(lFirst - 1));
        m_lSpeed = m_pView->GetItemPropNum(ViewProp::AttackSpeed);
        // The skill's delays are not scaled by the attack speed.
        m_lCurPeriod = std::max(1, FrameDelay(lFirst));
        AddFrameTimer(m_lCurPeriod, "CActStateAttack::Start");
        // Hit frame 1 is dealt at once, without waiting for a tick. It comes after the timer is
        // set, because the hit may start another action, and stopping this one must find the timer
        // to remove.
        if (m_Param.SkillData.lHitFrame == 1 && m_Param.lHits > 0 && m_Param.bHitDone == 0)
            DeliverHit();
        break;
    }
    // Other modes keep the parameters but start no timer.
    default:
        break;
    }
}

void CActStateAttack::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_FRAME || !m_pView)
        return;
    const bool bPerFrame = m_Param.SkillData.lMode == 1;
    // A hit has gone out and more are owed, so the cycle is cut short. With 3 hits the first two
    // cycles break off on the tick after their hit, and the third plays to its end.
    const bool bNextCycle = m_Param.bHitDone != 0 && m_Param.lHits > 0;
    if (bPerFrame) {
        const SViewFrame& frame = m_pView->GetViewFrame();
        // The skill's own end frame counts from 1: with lEndFrame 6 the cycle ends on the tick
        // that finds frame 5, or earlier when the action has fewer frames.
        if (bNextCycle || frame.lFrame >= m_Param.SkillData.lEndFrame - 1 || frame.lFrame >= frame.lFrameCount - 1) {
            if (m_Param.lHits > 0) {
                m_pView->SetCurFrame(0);
                m_Param.bHitDone = 0;
            } else {
                m_pView->StartIdle();
            }
            return;
        }
        m_pView->NextFrame();
        // Each frame has its own delay, so the timer is set anew at every advance.
        RemoveTimer(TIMER_FRAME);
        m_lSpeed = m_pView->GetItemPropNum(ViewProp::AttackSpeed);
        m_lCurPeriod = std::max(1, FrameDelay(m_pView->GetViewFrame().lFrame));
        AddFrameTimer(m_lCurPeriod, "CActStateAttack::OnTimer");
    } else {
        if (m_pView->NextFrame() || bNextCycle) {
            if (m_Param.lHits > 0) {
                m_pView->SetCurFrame(0);
                m_Param.bHitDone = 0;
            } else {
                m_pView->StartIdle();
            }
            return;
        }
        const int32_t lSpeed = m_pView->GetItemPropNum(ViewProp::AttackSpeed);
        // The timer is replaced only when the attack speed has changed, so a new speed takes
        // effect during the swing, from this tick on.
        if (lSpeed != m_lSpeed) {
            RemoveTimer(TIMER_FRAME);
            m_lSpeed = lSpeed;
            m_lCurPeriod = ScaledPeriod();
            AddFrameTimer(m_lCurPeriod, "CActStateAttack::OnTimer");
        }
    }
    const int32_t lFrame = m_pView->GetViewFrame().lFrame;
    const int32_t lHitAt = bPerFrame ? m_Param.SkillData.lHitFrame : m_lHitFrame;
    // The frame has already advanced, so a hit frame of 0 is first seen on frame 1; an equality
    // test would miss it. bHitDone limits a cycle to one hit.
    if (m_Param.lHits > 0 && m_Param.bHitDone == 0 && lFrame >= lHitAt)
        DeliverHit();
    TestSound();
}

// --- CActStateMachine ---

CActStateMachine::CActStateMachine() : m_pCurrent(nullptr), m_pState{}
{
    for (int i = 0; i < 3; ++i)
        m_pState[i] = &m_Loop[i];
    m_pState[ToInt(ActionId::Die)] = &m_Hold;
    m_pState[4] = &m_Walk[0];
    m_pState[5] = &m_Walk[1];
    m_pState[ToInt(ActionId::IdlePosture)] = &m_PostureIdle;
    m_pState[ToInt(ActionId::WalkPosture)] = &m_PostureWalk;
    int n = 0;
    // Actions 8 to 22 without 18 take the attack states in order: 17 gets m_Attack[9] and 19 gets
    // m_Attack[10].
    for (int32_t a = 8; a <= 22; ++a)
        if (a != 18)
            m_pState[a] = &m_Attack[n++];
}

CActStateMachine::~CActStateMachine() = default;

void CActStateMachine::SetView(CCreatureView* pView)
{
    for (CActState* pState : m_pState)
        if (pState)
            pState->SetView(pView);
}

void CActStateMachine::ChangeState(CActState* pState, const SActParam* pParam)
{
    // The old state is stopped while it is still the current one, so its owed hit goes out before
    // the new action starts. Passing the current state again restarts it, and null leaves no state
    // to take ticks.
    if (m_pCurrent)
        m_pCurrent->Stop();
    m_pCurrent = pState;
    if (m_pCurrent)
        m_pCurrent->Start(pParam);
}

CActState* CActStateMachine::GetState(int32_t lAction) const
{
    return lAction >= 0 && lAction < VIEW_ACTIONS ? m_pState[lAction] : nullptr;
}

void CActStateMachine::Dispatch(int nTimerId)
{
    if (m_pCurrent)
        m_pCurrent->OnTimer(nTimerId);
}

// Here and in the setters below, pValues must hold VIEW_ACTIONS entries; those of actions without
// a state are ignored.
void CActStateMachine::SetPeriods(const int32_t* pValues)
{
    for (int32_t a = 0; a < VIEW_ACTIONS; ++a)
        if (m_pState[a])
            m_pState[a]->SetPeriod(pValues[a]);
}

void CActStateMachine::SetHitFrames(const int32_t* pValues)
{
    for (int32_t a = 0; a < VIEW_ACTIONS; ++a)
        if (m_pState[a])
            m_pState[a]->SetHitFrame(FromOne(pValues[a]));
}

void CActStateMachine::SetSoundFrames(const int32_t* pValues)
{
    for (int32_t a = 0; a < VIEW_ACTIONS; ++a)
        if (m_pState[a])
            m_pState[a]->SetSoundFrame(FromOne(pValues[a]));
}

void CActStateMachine::SetSoundIDs(const int32_t* pValues)
{
    for (int32_t a = 0; a < VIEW_ACTIONS; ++a)
        if (m_pState[a])
            m_pState[a]->SetSoundID(pValues[a]);
}

// Replaces what SetPeriods stored for these two walks, so it has to be called after it. A delay of
// 40 gives periods of 40 and 80.
void CActStateMachine::SetWalkPeriod(int32_t lDelay)
{
    m_pState[ToInt(ActionId::Walk)]->SetPeriod(lDelay);
    m_pState[ToInt(ActionId::WalkPosture)]->SetPeriod(2 * lDelay);
}

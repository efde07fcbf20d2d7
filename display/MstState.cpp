#include "display/MstState.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "display/ActionId.h"
#include "display/CreatureView.h"
#include "display/MapItem.h"
#include "engine/TimeAxis.h"

// --- CMstCleanUp ---

void CMstCleanUp::CleanUpParam(CCreatureView* pView, SActParam& param)
{
    // The record is forgotten first: the hit may start another action on this view.
    SActParam owed = param;
    param = MakeActParam();
    if (!pView)
        return;
    if (owed.lNoShowAct != 0) {
        pView->CmdFade(1, 0);
        pView->AddToMap(pView->GetTile());
    }
    if (owed.lHits > 0) {
        owed.lHits = 0;
        pView->FireAttack(owed);
    }
}

// --- CMstState ---

void CMstState::Start(const SActParam* pParam)
{
    m_Param = pParam ? *pParam : MakeActParam();
    m_lCurPeriod = m_lPeriod;
    if (m_lPeriod >= 1)
        AddFrameTimer(m_lPeriod, "CMstState::Start");
}

void CMstState::Stop()
{
    // The timer goes before the clean-up, whose hit may start a state that adds its own.
    RemoveTimer(TIMER_FRAME);
    CleanUp();
}

void CMstState::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_FRAME || !m_pView)
        return;
    if (m_pView->NextFrame()) {
        m_pView->SetCurFrame(0);
        // A fresh record counts -1: the action plays once; n plays it n times.
        if (--m_Param.lHits <= 0) {
            m_pView->StartIdle();
            return;
        }
    }
    TestSound();
}

// --- CMstStateIdle ---

void CMstStateIdle::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_FRAME || !m_pView)
        return;
    if (m_pView->NextFrame()) {
        m_pView->SetCurFrame(0);
        if (m_pView->GetPalMode() != PAL_CHANGE_GREY &&
            g_ResLoader.IsTypeActionFlag(m_pView->GetViewFrame().lLookType, ToInt(ActionId::IdleVariant)) &&
            Fun_Random(100) < VARIANT_CHANCE) {
            m_pView->StartAction(ToInt(ActionId::IdleVariant), nullptr);
            return;
        }
    }
    TestSound();
}

// --- CMstStateDie ---

void CMstStateDie::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_FRAME || !m_pView)
        return;
    TestSound();
    if (m_pView->GetViewFrame().lFrame != -1 && !m_pView->NextFrame())
        return;
    // Only a view nobody holds any more goes with its death; one a status shows dying still
    // belongs to its creature and keeps the last frame until the status gives the idle back.
    if (!CMapItem::IsSelfOwned(m_pView)) {
        m_pView->SetCurFrame(std::max(0, m_pView->GetViewFrame().lFrameCount - 1));
        return;
    }
    // This state is part of the view: nothing may touch it after.
    delete m_pView;
}

// --- CMstStateOnce ---

void CMstStateOnce::Start(const SActParam*)
{
    CMstState::Start(nullptr);
}

void CMstStateOnce::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_FRAME || !m_pView)
        return;
    if (m_pView->NextFrame()) {
        m_pView->SetCurFrame(0);
        m_pView->StartIdle();
        return;
    }
    TestSound();
}

// --- CMstStateMove ---

void CMstStateMove::Start(const SActParam* pParam)
{
    if (m_pView) {
        m_pView->PrepareWalk();
        g_pTimeAxis->AddTimer(TIMER_WALK, m_pView, STEP_MS, "CMstStateMove::Start");
    }
    m_Param = pParam ? *pParam : MakeActParam();
    m_lCurPeriod = m_lPeriod;
    if (m_lPeriod >= 1)
        AddFrameTimer(m_lPeriod, "CMstStateMove::Start");
}

void CMstStateMove::Stop()
{
    RemoveTimer(TIMER_WALK);
    RemoveTimer(TIMER_FRAME);
    CleanUp();
}

// --- CMstStateAttack ---

void CMstStateAttack::Start(const SActParam* pParam)
{
    const SActParam param = pParam ? *pParam : MakeActParam();
    if (param.lNoShowAct != 0 && m_pView) {
        m_pView->SetFlag(MAP_ITEM_FLAG_HIDDEN);
        m_pView->RemoveFromMap();
    }
    CActStateAttack::Start(&param);
}

void CMstStateAttack::Stop()
{
    RemoveTimer(TIMER_FRAME);
    CleanUp();
}

// --- CMstStateMachine ---

CMstStateMachine::CMstStateMachine() : m_pCleanUp{}
{
    auto put = [this](int32_t lAction, CActState* pState, CMstCleanUp* pCleanUp) {
        m_pState[lAction] = pState;
        m_pCleanUp[lAction] = pCleanUp;
    };
    // The base's own states are left unused: every action this machine plays is listed here.
    std::fill(std::begin(m_pState), std::end(m_pState), nullptr);
    put(ToInt(ActionId::Idle), &m_Idle, &m_Idle);
    put(1, &m_Plain[0], &m_Plain[0]);
    put(2, &m_Plain[1], &m_Plain[1]);
    put(ToInt(ActionId::IdlePosture), &m_Plain[2], &m_Plain[2]);
    put(ToInt(ActionId::Die), &m_Die, &m_Die);
    put(ToInt(ActionId::Walk), &m_Walk[0], &m_Walk[0]);
    put(5, &m_Walk[1], &m_Walk[1]);
    put(ToInt(ActionId::WalkPosture), &m_Walk[2], &m_Walk[2]);
    int n = 0;
    for (int32_t a = 8; a <= 22; ++a)
        if (a != ToInt(ActionId::IdleVariant)) {
            put(a, &m_Attack[n], &m_Attack[n]);
            ++n;
        }
    put(ToInt(ActionId::IdleVariant), &m_Once, &m_Once);
}

void CMstStateMachine::SetWalkPeriod(int32_t lDelay)
{
    const int32_t lPeriod = std::clamp(lDelay, WALK_MIN, WALK_MAX);
    m_pState[ToInt(ActionId::Walk)]->SetPeriod(lPeriod);
    m_pState[ToInt(ActionId::WalkPosture)]->SetPeriod(lPeriod);
}

CMstCleanUp* CMstStateMachine::GetCleanUp(int32_t lAction) const
{
    return lAction >= 0 && lAction < VIEW_ACTIONS ? m_pCleanUp[lAction] : nullptr;
}

void CMstStateMachine::DropCurrent()
{
    CActState* pState = m_pCurrent;
    m_pCurrent = nullptr;
    if (!pState)
        return;
    for (int32_t a = 0; a < VIEW_ACTIONS; ++a)
        if (m_pState[a] == pState && m_pCleanUp[a]) {
            m_pCleanUp[a]->Drop();
            break;
        }
    pState->Stop();
}

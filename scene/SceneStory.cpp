/*
 * Runs what the stories share: a step that only rises, one current tip, and records of the timers
 * and subscriptions a story has started. SetStep stores the step, runs its actions through OnStep
 * and then the timer's checks. Whatever is added through the helpers is recorded, so that
 * EndLesson or the destructor can take it back. The holds are passed straight to the scene manager
 * and its control module, and nothing about them is kept here.
 */
#include "scene/SceneStory.h"

#include "common/EngineGlobals.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrControl.h"

CSceneStory::~CSceneStory()
{
    for (const SSub& sub : m_vSubs)
        UnSub(sub);
    // The tip bar must not call a dead story for its tip.
    g_pSceneWndHost->ClearFixedTip();
}

// The step number stays as it is, and holds are not let go here.
void CSceneStory::EndLesson()
{
    for (const SSub& sub : m_vSubs)
        UnSub(sub);
    m_vSubs.clear();
    m_Timers.clear();
    ShowStoryTip(0);
}

void CSceneStory::OnLoadScene()
{
    // The interface's axis runs while the world is paused, so a lesson reads on.
    AddStoryTimer(g_pTimeAxisNormal, TIMER_STORY, STORY_MS, "CSceneStory::OnLoadScene");
}

void CSceneStory::HoldMonsterMove(bool bHold)
{
    g_pSceneMgrControl->VetoMonsterTurn(bHold);
}

void CSceneStory::HoldThingAct(bool bHold)
{
    g_pSceneMgrControl->VetoActs(bHold);
}

void CSceneStory::HoldCage(bool bHold)
{
    g_pSceneMgr->SetCageHold(bHold);
}

void CSceneStory::SetStoryPause(bool bPause)
{
    g_pSceneMgr->SetStoryPause(bPause);
}

void CSceneStory::SetBattleHalt(bool bHalt)
{
    g_pSceneMgr->SetBattleHalt(bHalt);
}

void CSceneStory::SetStep(int32_t lStep)
{
    // Steps may be skipped but not repeated: at step 3, a call with 2 or 3 does nothing, while 5
    // is taken.
    if (lStep <= m_lStep)
        return;
    // Stored before OnStep, so the actions already see the new step and may themselves call
    // SetStep to go further.
    m_lStep = lStep;
    KX_LOG("CSceneStory::SetStep, step %d", static_cast<int>(lStep));
    OnStep(lStep);
    OnTimer(TIMER_STORY);
}

void CSceneStory::ShowStoryTip(int32_t lTipId, const StoryTip& how)
{
    // Only the id is compared: the same tip with another hand or offset changes nothing.
    if (lTipId == m_lCurTip)
        return;
    m_lCurTip = lTipId;
    g_pSceneWndHost->ClearHand();
    g_pSceneWndHost->ClearFixedTip();
    // The bar takes its offset from the next tip it shows.
    if (how.lOffset >= 0)
        g_pSceneWndHost->SetInfoOffset(how.lOffset);
    if (lTipId == 0)
        return;
    g_pSceneWndHost->SetFixedTip(lTipId, how.bClick ? this : nullptr);
    if (how.lHandDir >= 0)
        g_pSceneWndHost->ShowHand(how.lHandDir, how.x, how.y, how.lHandTip, HAND_WIDTH);
}

void CSceneStory::AddStoryTimer(ITimeAxis* pAxis, int nId, int nPeriodMs, const char* szLabel)
{
    if (!pAxis)
        return;
    // Axis and id together name a timer, so adding it again replaces the old one with the new
    // period. The same id on another axis is a separate timer.
    RemoveStoryTimer(pAxis, nId);
    // A std::list, because its elements stay at their address while others come and go.
    m_Timers.emplace_back(pAxis, this, nId).timer.Start(pAxis, nPeriodMs, szLabel);
}

void CSceneStory::RemoveStoryTimer(ITimeAxis* pAxis, int nId)
{
    if (!pAxis)
        return;
    std::erase_if(m_Timers, [pAxis, nId](const STimer& t) { return t.pAxis == pAxis && t.timer.GetId() == nId; });
}

void CSceneStory::SubscribeIds(Channel eChannel, int nType, int nSub, IEventResponse* pListener, void* pSender)
{
    const SSub sub{eChannel, nType, nSub, pListener, pSender};
    // Once: a second subscription would hear every event twice.
    UnSubscribeIds(eChannel, nType, nSub, pListener, pSender);
    switch (eChannel) {
    case Channel::Query: g_pEventServer->SubQueryEvent(nType, nSub, pListener, pSender, 0); break;
    case Channel::Send: g_pEventServer->SubSendEvent(nType, nSub, pListener, pSender, 0); break;
    case Channel::Post: g_pEventServer->SubPostEvent(nType, nSub, pListener, pSender, 0); break;
    }
    m_vSubs.push_back(sub);
}

void CSceneStory::UnSubscribeIds(Channel eChannel, int nType, int nSub, IEventResponse* pListener, void* pSender)
{
    const SSub sub{eChannel, nType, nSub, pListener, pSender};
    UnSub(sub);
    // All five fields must match, sender and listener included, or the record stays.
    std::erase(m_vSubs, sub);
}

// Leaves m_vSubs untouched, which lets callers walk that list while calling this.
void CSceneStory::UnSub(const SSub& sub)
{
    switch (sub.eChannel) {
    case Channel::Query: g_pEventServer->UnSubQueryEvent(sub.nType, sub.nSub, sub.pListener, sub.pSender); break;
    case Channel::Send: g_pEventServer->UnSubSendEvent(sub.nType, sub.nSub, sub.pListener, sub.pSender); break;
    case Channel::Post: g_pEventServer->UnSubPostEvent(sub.nType, sub.nSub, sub.pListener, sub.pSender); break;
    }
}

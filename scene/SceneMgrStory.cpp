#include "scene/SceneMgrStory.h"

#include <algorithm>
#include <vector>

#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrCage.h"
#include "scene/SceneStory.h"
#include "scene/SceneStoryBoss.h"
#include "scene/SceneStoryMain.h"
#include "scene/SceneStoryTutorial.h"
#include "scene/UserMgr.h"

CSceneMgrStory* g_pSceneMgrStory = nullptr;

CSceneMgrStory::CSceneMgrStory() = default;

CSceneMgrStory::~CSceneMgrStory()
{
    DeleteStory();
}

CSceneStory* CSceneMgrStory::CreateStory(int32_t lSceneId)
{
    // The scripted scenes' stories, by scene id; every other scene plays without one.
    switch (lSceneId) {
    case ToInt(SceneId::Title): return new CSceneStory_Main;
    case 101: return new CSceneStory_101;
    case 102: return new CSceneStory_102;
    case 103: return new CSceneStory_103;
    case 104: return new CSceneStory_104;
    case 105: return new CSceneStory_105;
    case 106: return new CSceneStory_106;
    case 107: return new CSceneStory_107;
    case 108: return new CSceneStory_108;
    case 109: return new CSceneStory_109;
    case 502: return new CSceneStory_502;
    case 615: return new CSceneStory_615;
    case ToInt(SceneId::Devil): return new CSceneStory_616;
    default: return nullptr;
    }
}

bool CSceneMgrStory::OnLoadScene()
{
    // A test's stage may have had a host of its own; the loaded scene's story is asked.
    g_pSceneMgrCage->SetStoryHost(this);
    DeleteStory();
    const int32_t lSceneId = g_pSceneMgr->GetSceneInfo().m_lId;
    m_pStory = m_maker ? m_maker(lSceneId) : CreateStory(lSceneId);
    if (m_pStory)
        m_pStory->OnLoadScene();
    return true;
}

bool CSceneMgrStory::OnCloseScene()
{
    DeleteStory();
    g_pSceneWndHost->ClearFixedTip();
    return true;
}

void CSceneMgrStory::DeleteStory()
{
    // Cleared first: what the story's destructor calls must not find it.
    CSceneStory* pStory = m_pStory;
    m_pStory = nullptr;
    delete pStory;
}

void CSceneMgrStory::OnChangeSceneModule(int32_t lPhase)
{
    if (lPhase == static_cast<int32_t>(ScenePhase::Battle))
        StartTipChain();
    if (m_pStory)
        m_pStory->OnChangeSceneModule(lPhase);
    // A lesson still waiting when its level is won or lost ends with it: no tip of it stays
    // over the level's end, and no step follows.
    const auto ePhase = static_cast<ScenePhase>(lPhase);
    if (ePhase == ScenePhase::BattleWon || ePhase == ScenePhase::BattleLost) {
        if (m_pStory)
            m_pStory->EndLesson();
        g_pSceneWndHost->ClearHand();
        g_pSceneWndHost->ClearFixedTip();
    }
}

int CSceneMgrStory::OnBattleLight()
{
    return m_pStory ? m_pStory->OnBattleLight() : 0;
}

bool CSceneMgrStory::CanStartCage(int32_t lSubCageId)
{
    return m_pStory ? m_pStory->CanStartCage(lSubCageId) : true;
}

void CSceneMgrStory::OnStartCage(int32_t lSubCageId)
{
    if (m_pStory)
        m_pStory->OnStartCage(lSubCageId);
}

int CSceneMgrStory::OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2)
{
    return m_pStory ? m_pStory->OnStoryEvent(lEvent, nValue1, nValue2) : 1;
}

void CSceneMgrStory::StartTipChain()
{
    const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
    // Only on the way forward: a level replayed after the player went further is not taught again.
    if (scene.m_vHandHints.empty() || g_pUserMgr->GetUserValue(UserValue::MaxScene) != scene.m_lId)
        return;
    CSceneStory::HoldCage(true);
    CSceneStory::SetStoryPause(true);
    CSceneStory::SetBattleHalt(true);
    g_pSceneWndHost->ClearHand();
    g_pSceneWndHost->ClearFixedTip();
    g_pSceneWndHost->SetInfoOffset(0);
    g_pSceneWndHost->SetFixedTip(scene.m_vHandHints.front(), &m_TipChain);
}

void CSceneMgrStory::CTipChain::OnTipClick(int32_t lTipId)
{
    const std::vector<int32_t>& vecTips = g_pSceneMgr->GetSceneInfo().m_vHandHints;
    const auto it = std::find(vecTips.begin(), vecTips.end(), lTipId);
    if (it == vecTips.end())
        return;
    g_pSceneWndHost->ClearHand();
    g_pSceneWndHost->ClearFixedTip();
    if (it + 1 != vecTips.end()) {
        g_pSceneWndHost->SetFixedTip(*(it + 1), this);
        return;
    }
    CSceneStory::HoldCage(false);
    CSceneStory::SetStoryPause(false);
    CSceneStory::SetBattleHalt(false);
}

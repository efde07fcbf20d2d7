/*
 * Keeps the bar in step with the scene, the profile and the player's skills, and turns clicks and
 * number keys into actions. Create binds the controls and subscribes; OnWndEvent then sends
 * released keys to UseSlot, skill changes to RefreshQuickSlots, and value or phase changes to
 * OnUpdateWnd. OnUpdateWnd reads the global managers afresh at each call instead of keeping
 * copies. The quick slots follow a path of their own: OnUpdateWnd can hide them, but
 * RefreshQuickSlots is what shows and fills them.
 */
#include "wnd/WndMainBar.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "combat/SkillMgr.h"
#include "common/GlobalSetting.h"
#include "scene/HeroMgr.h"
#include "scene/SceneId.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "ui/Button.h"
#include "wnd/CtlFactory.h"
#include "wnd/ItemBox.h"
#include "wnd/ItemBoxAdapter.h"
#include "wnd/LevelProgress.h"
#include "wnd/ViewBoxMgr.h"
#include "wnd/WndMgr.h"
#include "wnd/WndTexts.h"
#include "world/SkillKey.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

// One list serves both Create and the destructor, so an event added here is subscribed and taken
// back alike.
constexpr WndEventId EVENTS[] = {WndEventId::KeyUp, WndEventId::UserValues, WndEventId::PlayerSkills,
                                 WndEventId::ScenePhase};

bool HasUser()
{
    return !g_GlobalSetting.m_CurUser.IsEmpty();
}

// The phases before a level has its screen, and the title's menu.
bool IsBarlessPhase(ScenePhase ePhase)
{
    switch (ePhase) {
    case ScenePhase::None:
    case ScenePhase::TitleMenu:
    case ScenePhase::SceneStart:
    case ScenePhase::OpeningCamera:
    case ScenePhase::OpeningDone: return true;
    default: return false;
    }
}

}  // namespace

CWndMainBar::~CWndMainBar()
{
    for (WndEventId eEvent : EVENTS)
        g_pWndMgr->UnSubEvent(GetID(), ToInt(eEvent));
}

bool CWndMainBar::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pMenu = find.Get<XButton>(CHILD_MENU);
    m_pSkillPage = find.Get<XButton>(CHILD_SKILL_PAGE);
    m_pBag = find.Get<XButton>(CHILD_BAG);
    m_pProgress = find.Get<XLevelProgress>(CHILD_PROGRESS);
    m_pQuickSlots = find.Get<XViewBoxMgr>(CHILD_QUICK_SLOTS);
    m_pSouls = find.Get<XControlBase>(CHILD_SOULS);
    m_pLevel = find.Get<XControlBase>(CHILD_LEVEL);
    m_pUser = find.Get<XControlBase>(CHILD_USER);
    // Child 6 is found a second time here: m_pSouls and one entry of m_Decoration point to the
    // same control, so ShowDecoration also decides whether the souls are seen.
    for (size_t i = 0; i < DECORATION.size(); ++i)
        m_Decoration[i] = find.Get<XControlBase>(DECORATION[i]);
    // The order matters: the boxes are counted only after the lookup is known to be complete, when
    // the grid pointer is set.
    if (!find.IsComplete() || m_pQuickSlots->GetBoxCount() < QUICK_SLOTS)
        return false;
    for (int i = 0; i < QUICK_SLOTS; ++i) {
        XItemBox* pBox = m_pQuickSlots->GetBox(i);
        // GetSlotAdapter casts back to this type; a box given another kind of adapter would be
        // passed over by UseSlot and RefreshQuickSlots.
        pBox->SetAdapter(new XSkillBoxAdapter);
        pBox->SetLabel(std::to_string(i + 1).c_str());
    }
    // The grid receives the address of a member, so the handler lives exactly as long as the bar.
    m_pQuickSlots->SetHandler(&m_QuickHandler);
    m_pMenu->m_sigClick.connect(this, &CWndMainBar::OnMenu);
    m_pSkillPage->m_sigClick.connect(this, &CWndMainBar::OnSkillPage);
    m_pBag->m_sigClick.connect(this, &CWndMainBar::OnBag);
    m_pSkillPage->Show(false);
    m_pBag->Show(false);
    m_pQuickSlots->Show(false);
    Show(false);
    // Subscribing comes last, so a failed Create leaves no subscription and these events find
    // every control pointer set.
    for (WndEventId eEvent : EVENTS)
        g_pWndMgr->SubEvent(nWndId, ToInt(eEvent));
    return true;
}

XSkillBoxAdapter* CWndMainBar::GetSlotAdapter(int nSlot) const
{
    // The cast gives null for a missing adapter or one of another type, and the callers test for
    // it.
    return dynamic_cast<XSkillBoxAdapter*>(m_pQuickSlots->GetAdapter(nSlot));
}

int CWndMainBar::OnWndEvent(int nEvent, intptr_t a, intptr_t)
{
    switch (static_cast<WndEventId>(nEvent)) {
    case WndEventId::KeyUp:
        // The key code in a is compared with the slot keys: '3' matches index 2, whose skill is
        // 403.
        for (int i = 0; i < QUICK_SLOTS; ++i)
            if (a == SLOT_KEYS[i])
                UseSlot(i);
        break;
    case WndEventId::UserValues:
        if (!HasUser()) {
            Show(false);
            break;
        }
        // This showing is provisional: OnUpdateWnd hides the bar again when no scene is loaded or
        // the phase has no bar.
        Show(true);
        OnUpdateWnd(0, 0);
        break;
    case WndEventId::PlayerSkills: RefreshQuickSlots(); break;
    case WndEventId::ScenePhase: OnUpdateWnd(0, 0); break;
    default: break;
    }
    return 1;
}

bool CWndMainBar::UseSlot(int nSlot)
{
    XSkillBoxAdapter* pAdapter = GetSlotAdapter(nSlot);
    return pAdapter && pAdapter->Use() != 0;
}

void CWndMainBar::RefreshQuickSlots()
{
    m_pQuickSlots->Show(true);
    for (int i = 0; i < QUICK_SLOTS; ++i) {
        XSkillBoxAdapter* pAdapter = GetSlotAdapter(i);
        if (!pAdapter)
            continue;
        const int32_t lSkill = SLOT_SKILLS[i];
        CSkill* pSkill = nullptr;
        if (g_pHeroMgr->GetPlayerSkillNum(lSkill) > 0)
            pSkill = g_pSkillMgr->GetSkill(MakeSkillKey(lSkill, g_pUserMgr->GetSkillLv(lSkill)));
        // A skill that no hero has is passed on as null rather than skipped, so the slot does not
        // keep the one it held before.
        pAdapter->SetSkill(pSkill);
    }
}

void CWndMainBar::OnUpdateWnd(intptr_t, intptr_t)
{
    if (!HasUser() || !g_pSceneMgr->IsSceneLoaded()) {
        m_pProgress->Show(false);
        m_pQuickSlots->Show(false);
        // Undoes the hiding done in the battle phase below; no other place in this class shows the
        // user's name again.
        m_pUser->Show(true);
        Show(false);
        return;
    }
    Show(true);
    const ScenePhase ePhase = g_GlobalSetting.GetScenePhase();
    if (IsBarlessPhase(ePhase)) {
        Show(false);
        return;
    }
    if (ePhase == ScenePhase::Battle) {
        m_pUser->Show(false);
        m_pProgress->Setup();
    }
    const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
    // The title keeps its decoration even when its record is marked plain.
    ShowDecoration(scene.m_lId == ToInt(SceneId::Title) || scene.m_bPlain == 0);
    m_pSouls->SetCaptionInt(g_pUserMgr->GetUserValue(UserValue::Souls));
    // The comparison rests on the order of the ScenePhase values: before Intro the bar names the
    // furthest scene reached, from Intro on the scene being played.
    ShowLevelName(ePhase < ScenePhase::Intro ? g_pUserMgr->GetUserValue(UserValue::MaxScene) : scene.m_lId);
    const ST_UserSlot& user = g_GlobalSetting.m_CurUser;
    // The length is bounded by the array, so a name that fills it without a closing zero is not
    // read past its end.
    m_pUser->SetCaption(std::string(user.m_szName, strnlen(user.m_szName, sizeof(user.m_szName))).c_str());
    m_pMenu->Show(true);
    m_pSkillPage->Show(g_pUserMgr->GetUserValue(UserValue::Flag2) != 0);
    m_pBag->Show(g_pUserMgr->GetUserValue(UserValue::Flag3) != 0);
}

void CWndMainBar::ShowDecoration(bool bShow)
{
    for (XControlBase* pCtl : m_Decoration)
        pCtl->Show(bShow);
}

void CWndMainBar::ShowLevelName(int32_t lSceneId)
{
    // A furthest scene the tables no longer hold (or none yet) names no level.
    const SceneInfo* pScene = lSceneId != 0 ? g_pSceneMgr->FindScene(lSceneId) : nullptr;
    if (!pScene) {
        m_pLevel->SetCaption("");
        return;
    }
    char szText[128];
    // Longer text is cut to 127 characters and still ends in a zero.
    std::snprintf(szText, sizeof(szText), GetWndText(WndTextId::LevelName), pScene->m_szName);
    m_pLevel->SetCaption(szText);
}

void CWndMainBar::OnMenu()
{
    // On the chapter selection the button leads back to the main scene; in other phases it opens
    // the game menu.
    if (g_GlobalSetting.GetScenePhase() == ScenePhase::ChapterSelect)
        g_pSceneMgr->GotoMainScene();
    else
        g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), true);
}

void CWndMainBar::OnSkillPage()
{
    // The hero panel takes 257 as its skill page, 256 as its bag.
    g_pWndMgr->SendWndMsg(ToInt(WndId::Hero), WND_MSG_CLOSE, 0, 0);
}

void CWndMainBar::OnBag()
{
    g_pWndMgr->SendWndMsg(ToInt(WndId::Hero), WND_MSG_OPEN, 0, 0);
}

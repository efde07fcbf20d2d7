/*
 * Runs a page of five skill slots that mirrors one row of the actor table. Create builds the slots
 * from a single script template and then subscribes to skill changes; such an event comes back
 * through OnWndEvent, which has OnUpdateWnd refill the slots.
 */
#include "wnd/WndSkill.h"

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "wnd/CtlFactory.h"
#include "wnd/SubWndSkill.h"
#include "wnd/WndMgr.h"
#include "world/ConfigMgr.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

CWndSkill::~CWndSkill()
{
    g_pWndMgr->UnSubEvent(GetID(), ToInt(WndEventId::Skills));
}

bool CWndSkill::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    IResNode* pTemplate = CCtlFactory::GetScriptNode(SLOT_TEMPLATE);
    for (int i = 0; i < SLOTS; ++i) {
        // The copies share one template, so the ids 100 to 104 tell them apart.
        m_Slots[i] = dynamic_cast<XSubWnd_Skill*>(g_CtlFactory.CreateCtl(this, pTemplate, FIRST_SLOT_ID + i));
        if (!m_Slots[i])
            return false;
        // Each copy starts at the template's place: slot 2 moves 147 right and 155 down.
        m_Slots[i]->Offset(SLOT_MOVES[i].x, SLOT_MOVES[i].y);
    }
    Show(false);
    g_pWndMgr->SubEvent(nWndId, ToInt(WndEventId::Skills));
    return true;
}

int CWndSkill::OnWndEvent(int nEvent, intptr_t, intptr_t)
{
    if (nEvent == ToInt(WndEventId::Skills))
        OnUpdateWnd(0, 0);
    else if (nEvent == WND_MSG_OPEN)
        return IsVisible() ? 1 : 0;
    return 1;
}

void CWndSkill::OnUpdateWnd(intptr_t, intptr_t)
{
    const ST_ActorInfo* pRow = g_pConfigMgr->GetActor(g_GlobalSetting.m_lHeroIndex);
    // A class without its row has no skills to show.
    for (int i = 0; i < SLOTS; ++i)
        m_Slots[i]->SetSkill(pRow && i < HERO_SKILLS ? pRow->lSkills[i] : 0);
    Invalidate(nullptr);
}

void CWndSkill::OnShow(bool bShow)
{
    // The order of the tests matters: saving is tried only on hiding outside a level, and
    // m_bUserLoaded, asked last, mutes the log without stopping the save.
    XMainWnd::OnShow(bShow);
    // With no profile loaded yet (the windows made at start, the profile window's first start)
    // there is nothing to save.
    if (!bShow && !g_pSceneMgr->IsInLevel() && !g_pUserMgr->SaveUserData() && g_GlobalSetting.m_bUserLoaded)
        KX_ERROR("CWndSkill::OnShow, the skills were not saved");
}

#include "wnd/WndThingInfo.h"

#include "common/FunSound.h"
#include "display/SoundId.h"
#include "engine/EventServer.h"
#include "engine/ResMgr.h"
#include "map/MapMgr.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgr.h"
#include "ui/Button.h"
#include "ui/UIHelpers.h"
#include "wnd/ButtonSkill.h"
#include "wnd/CtlFactory.h"
#include "wnd/WndMgr.h"
#include "wnd/WndMsgBox.h"
#include "world/ConfigMgr.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

CWndThingInfo::~CWndThingInfo()
{
    StopListening();
}

bool CWndThingInfo::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pClose = find.Get<XButton>(CHILD_CLOSE);
    if (!find.IsComplete())
        return false;
    IResNode* pTemplate = CCtlFactory::GetScriptNode(SKILL_TEMPLATE);
    for (int i = 0; i < SKILLS; ++i) {
        m_pSkills[i] = dynamic_cast<XButton_EquipSkill*>(g_CtlFactory.CreateCtl(this, pTemplate, FIRST_SKILL_ID + i));
        if (!m_pSkills[i])
            return false;
        m_pSkills[i]->Offset(SKILL_OFFSETS[i].x, SKILL_OFFSETS[i].y);
        m_pSkills[i]->SetSkill(nullptr, 0);
    }
    m_pClose->m_sigClick.connect(this, &CWndThingInfo::OnClose);
    Show(false);
    return true;
}

ICreature* CWndThingInfo::GetCreature() const
{
    return m_lCreatureUID != 0 ? Fun_GetCreature(m_lCreatureUID) : nullptr;
}

void CWndThingInfo::StopListening()
{
    // The panel listens to nothing but its creature, which may be gone by now: every
    // subscription goes without asking for it.
    if (m_bListening)
        m_Subs.Clear();
    m_bListening = false;
}

int CWndThingInfo::OnWndEvent(int nEvent, intptr_t a, intptr_t)
{
    if (nEvent == WND_MSG_OPEN)
        ShowCreature(reinterpret_cast<ICreature*>(a));
    return 1;
}

int CWndThingInfo::OnResponse(IEvent* pEvent)
{
    if (pEvent && EvtSubOf<ThingEvt>(pEvent) == ThingEvt::Released)
        ShowCreature(nullptr);
    return 1;
}

void CWndThingInfo::ShowCreature(ICreature* pCreature)
{
    StopListening();
    const bool bSceneAllows = g_pSceneMgr->IsSceneLoaded() && !g_pSceneMgr->GetSceneInfo().m_bNoThingInfo;
    if (!pCreature || !bSceneAllows) {
        m_lCreatureUID = 0;
        // The message box may still ask whether to buy a skill for it; any other question it
        // asks (the quit prompt) is not the panel's to close.
        if (IsAskingForSkill())
            g_pWndMgr->ShowWnd(ToInt(WndId::MsgBox), false);
        Show(false);
        return;
    }
    Fun_PlaySound(ToInt(SoundId::Close), 0);
    m_lCreatureUID = pCreature->GetUID();
    // Heard whatever kind of creature it is: the map sends heroes, others may send more.
    m_bListening = m_Subs.Send(EventClass::AnyCreature, ThingEvt::Released, Sender(pCreature));

    POINT ptTile{};
    const POINT ptHero = g_pMapMgr->TileToScreen(pCreature->GetLoc(ptTile));
    const int64_t llLeft = ptHero.x > SCREEN_MIDDLE ? int64_t{ptHero.x} - GetWidth() - HERO_GAP
                                                     : int64_t{ptHero.x} + HERO_GAP;
    MoveTo(ClampToInt32(llLeft), m_rcRect.top);

    // A creature of no hero class has no skills to offer: the buttons stay empty.
    const ST_ActorInfo* pClass = g_pConfigMgr->GetActor(pCreature->GetCrtPropNum(CrtProp::Class));
    for (int i = 0; i < SKILLS; ++i)
        m_pSkills[i]->SetSkill(pCreature, pClass ? pClass->lSkills[i] : 0);
    Show(true);
}

bool CWndThingInfo::IsAskingForSkill() const
{
    const auto* pBox = dynamic_cast<CWndMsgBox*>(g_pWndMgr->GetWnd(ToInt(WndId::MsgBox)));
    if (!pBox || !pBox->IsVisible())
        return false;
    for (XButton_EquipSkill* pSkill : m_pSkills)
        if (pSkill && pBox->GetMsg().pListener == static_cast<IMsgBoxListener*>(pSkill))
            return true;
    return false;
}

void CWndThingInfo::OnShow(bool bShow)
{
    XGeneralWnd::OnShow(bShow);
    // Closed, the panel follows no hero: a hero released later is none of its business.
    if (!bShow) {
        StopListening();
        m_lCreatureUID = 0;
    }
}

int CWndThingInfo::OnMouseDown(int nButton, int nMods, int x, int y)
{
    if (nButton == MOUSE_RIGHT || IsTransparentAt(x, y)) {
        Show(false);
        Fun_PlaySound(ToInt(SoundId::Close), 0);
        return 0;
    }
    return XGeneralWnd::OnMouseDown(nButton, nMods, x, y);
}

int CWndThingInfo::Close()
{
    Show(false);
    return 1;
}

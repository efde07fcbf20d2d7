/*
 * Announces a new hero or a new skill and records the unlock while doing so. An open event fills
 * the captions, raises a level below 1 to 1 and calls Open, which slides the window in with OK
 * disabled. When the slide is over OK is enabled; pressing it slides the window out and moves the
 * scene manager to its next finish step. Both notices share this path and the figure drawing
 * through CWndNewItem, and differ in where their texts come from.
 */
#include "wnd/WndNewSummon.h"

#include <cstdio>
#include <cstdlib>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "display/CreaturePreView.h"
#include "engine/Canvas.h"
#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "map/MapMgr.h"
#include "scene/HeroMgr.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "ui/Button.h"
#include "ui/StaticBitmap.h"
#include "wnd/CtlFactory.h"
#include "wnd/WndTexts.h"
#include "world/Actor.h"
#include "world/ConfigMgr.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

constexpr int FIGURE_FLAGS = 4;
// The special head's figure is the monster preview the basic manager keeps for its look.
constexpr int32_t SPECIAL_HEAD_LOOK = 10665;

// Looks the figure up by position: PRELOAD_MONSTER_LOOKS and g_pPreloadMst run in parallel, so an
// entry has to stand at the same index in both. A look that is not listed gives null.
ICreaturePreView* KeptMonsterPreview(int32_t lLook)
{
    for (int i = 0; i < PRELOAD_MONSTERS; ++i)
        if (PRELOAD_MONSTER_LOOKS[i] == lLook)
            return g_pPreloadMst[i];
    return nullptr;
}

// The figure of a class, or null when the hero or its preview is missing.
ICreaturePreView* FigureOf(int32_t lClass)
{
    if (lClass == HERO_CLASS_SPECIAL)
        return KeptMonsterPreview(SPECIAL_HEAD_LOOK);
    if (lClass < 0 || lClass >= HERO_CLASSES)
        return nullptr;
    // A null hero passes through the cast as null, so a missing hero and an object that is no
    // CActor end the same way.
    CActor* pHero = dynamic_cast<CActor*>(g_pHeroMgr->GetHero(lClass));
    return pHero ? pHero->GetPreview() : nullptr;
}

// The message with the name in it; empty without a name, so a notice never reads " can...".
std::string Message(WndTextId eText, const char* szName)
{
    if (!szName || !*szName)
        return {};
    char sz[256];
    // The window text is the format and has to take one string, the name. A result longer than 255
    // characters is cut, still terminated.
    std::snprintf(sz, sizeof(sz), GetWndText(eText), szName);
    return sz;
}

// The class is tested before the table is asked, so -1 gives an empty name, and Message then gives
// an empty notice.
const char* ClassName(int32_t lClass)
{
    const ST_ActorInfo* pActor = lClass >= 0 ? g_pConfigMgr->GetActor(lClass) : nullptr;
    return pActor ? pActor->szName : "";
}

}  // namespace

// --- CWndNewItem

bool CWndNewItem::FindOK(CCtlLookup& find)
{
    // Both Create methods ignore this result and ask find.IsComplete() after looking up their
    // other children, so a missing OK still makes them fail.
    m_pOK = find.Get<XButton>(CHILD_OK);
    if (!m_pOK)
        return false;
    m_pOK->m_sigClick.connect(this, &CWndNewItem::OnOK);
    return true;
}

void CWndNewItem::Open(int32_t lClass)
{
    m_lClass = lClass;
    // OK stays disabled until OnSlowShowOver, so the notice cannot be answered while it is sliding
    // in.
    m_pOK->Enable(false);
    SlideInFromLeft();
}

void CWndNewItem::OnSlowShowOver()
{
    m_pOK->Enable(true);
    // A gold burst over the window, at the screen point the settings block keeps for it.
    const POINT ptWorld = g_pMapMgr->ScreenToWorld(g_GlobalSetting.m_ptNewItemTarget);
    g_pBasicMgr->CreateMagicAtWorld(MAGIC_NEW_ITEM, ptWorld.x, ptWorld.y);
}

bool CWndNewItem::MainStep()
{
    // The button's state is also the guard against a second step: once OK is taken it is disabled,
    // and another call returns false without leading the level's end on twice.
    if (!m_pOK->IsEnabled())
        return false;
    m_pOK->Enable(false);
    SlideOutRight();
    g_pSceneMgr->NextFinishStep();
    return true;
}

void CWndNewItem::Paint(ICanvas* pCanvas)
{
    // The window is painted first so that the figure stands on top of it. Without a figure, or
    // with nothing left to clip to, the notice is complete at this point.
    CWndLevelEnd::Paint(pCanvas);
    ICreaturePreView* pFigure = IsVisible() ? FigureOf(m_lClass) : nullptr;
    RECT rcClip;
    if (!pFigure || !GetPaintClip(&rcClip) || !pCanvas->SetClipRect(&rcClip))
        return;
    pFigure->Draw(pCanvas, POINT{m_rcRect.left + FIGURE_X, m_rcRect.top + FIGURE_Y}, FIGURE_FLAGS, 0);
}

// --- CWndNewSummon

bool CWndNewSummon::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    FindOK(find);
    m_pName = find.Get<XControlBase>(CHILD_NAME);
    m_pText = find.Get<XControlBase>(CHILD_TEXT);
    m_pMessage = find.Get<XControlBase>(CHILD_MESSAGE);
    if (!find.IsComplete())
        return false;
    Show(false);
    return true;
}

int CWndNewSummon::OnWndEvent(int nEvent, intptr_t a, intptr_t)
{
    if (nEvent != WND_MSG_OPEN)
        return 1;
    const int32_t lClass = static_cast<int32_t>(a);
    const char* szName = "";
    const char* szText = "";
    // The special head takes its texts from g_FifthSummonInfo instead of the actor table. A class
    // found in neither leaves the captions empty, yet the notice still opens, so its OK can lead
    // on.
    if (lClass == HERO_CLASS_SPECIAL) {
        szName = g_FifthSummonInfo.szName;
        szText = g_FifthSummonInfo.szDesc;
    } else if (const ST_ActorInfo* pActor = lClass >= 0 ? g_pConfigMgr->GetActor(lClass) : nullptr) {
        szName = pActor->szName;
        szText = pActor->szDesc;
    }
    m_pName->SetCaption(szName);
    m_pText->SetCaption(szText);
    m_pMessage->SetCaption(Message(WndTextId::NewSummon, szName).c_str());
    // The notice is where the hero becomes summonable; the special head has no level.
    if (lClass >= 0 && lClass < HERO_CLASSES && g_pUserMgr->GetHeroLv(lClass) < 1)
        g_pUserMgr->SetHeroLv(lClass, 1);
    Open(lClass);
    return 1;
}

// --- CWndNewSkill

bool CWndNewSkill::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    FindOK(find);
    m_pIcon = find.Get<XStaticBitmap>(CHILD_ICON);
    m_pName = find.Get<XControlBase>(CHILD_NAME);
    m_pDesc = find.Get<XControlBase>(CHILD_DESC);
    m_pMessage = find.Get<XControlBase>(CHILD_MESSAGE);
    if (!find.IsComplete())
        return false;
    Show(false);
    return true;
}

int CWndNewSkill::OnWndEvent(int nEvent, intptr_t a, intptr_t)
{
    if (nEvent != WND_MSG_OPEN)
        return 1;
    const int32_t lSkillId = static_cast<int32_t>(a);
    // The first level supplies the name, description and icon, and it is also the level the skill
    // is given below.
    CSkill* pSkill = g_pSkillMgr->GetSkillFirstLv(lSkillId);
    if (!pSkill) {
        KX_ERROR("CWndNewSkill::OnWndEvent, skill %d has no level 1!", lSkillId);
        std::abort();
    }
    // A skill no class lists is shown without a hero.
    const int32_t lClass = g_pConfigMgr->GetActorClassOf(lSkillId);
    m_pName->SetCaption(pSkill->GetName());
    m_pDesc->SetCaption(pSkill->GetDesc());
    m_pIcon->SetBackImage(pSkill->GetIcon());
    m_pMessage->SetCaption(Message(WndTextId::NewSkill, ClassName(lClass)).c_str());
    // Only a level below 1 is raised; a skill already at 3 keeps its 3.
    if (g_pUserMgr->GetSkillLv(lSkillId) < 1)
        g_pUserMgr->SetSkillLv(lSkillId, 1);
    Open(lClass);
    return 1;
}

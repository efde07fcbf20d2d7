/*
 * Spends energy to give a hero a skill, and souls to raise a skill's level. An equip button is
 * filled by SetSkill; a press then checks the story, the energy and the holders, and either calls
 * Give or opens a message box whose OK leads there. The creature is kept as a UID and looked up
 * again after the story event and after the elements are made. The training button runs TrainStep
 * once on the press and then from its timer, while release, a gained level, a lack of souls and
 * destruction all end in StopTraining.
 */
#include "wnd/ButtonSkill.h"

#include <algorithm>
#include <cstdio>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "combat/SkillPart.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/SoundId.h"
#include "engine/Canvas.h"
#include "engine/TimeAxis.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/StoryEvent.h"
#include "scene/UserMgr.h"
#include "ui/WndSysHelper.h"
#include "wnd/ButtonHead.h"
#include "wnd/CtlFactory.h"
#include "wnd/ToolTipMaker.h"
#include "wnd/WndMgr.h"
#include "wnd/WndTexts.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/CreaturePart.h"
#include "world/FunThing.h"
#include "world/MagicEle.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

constexpr const char* EQUIPPED_MARK = "Common\\Button4_1.tga";
constexpr int32_t TIP_SECONDS = 1;
// The elements a given skill flies with belong to nobody.
constexpr int32_t NO_SUMMON = -1;
// A training step is a hundredth of the progress a level needs.
constexpr int32_t STEPS_PER_LEVEL = 100;

const CColor16 COST_AFFORDABLE(0xFFFFFF);
const CColor16 COST_TOO_HIGH(0xFF3232);

void Tip(ButtonTip eTip)
{
    g_pWndMgr->SetTipID(static_cast<int32_t>(eTip), TIP_SECONDS);
}

int32_t Souls()
{
    return g_pUserMgr->GetUserValue(UserValue::Souls);
}

}  // namespace

// --- Giving a skill -------------------------------------------------------------------------

bool XButton_EquipSkill::Create(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    ST_CtlCreateSteps steps;
    steps.bButtonImages = true;
    steps.bChildren = true;
    // Runs once the children exist. A missing one fails the creation, which is why later code uses
    // m_pName and m_pCost without testing them for null.
    steps.pfnFindChildren = [](XControlBase* pCtl) {
        auto* p = static_cast<XButton_EquipSkill*>(pCtl);
        CCtlLookup find(p);
        p->m_pKept = find.Get<XControlBase>(CHILD_KEPT);
        p->m_pName = find.Get<XControlBase>(CHILD_NAME);
        p->m_pCost = find.Get<XControlBase>(CHILD_COST);
        return find.IsComplete();
    };
    steps.pfnPictures = [](XControlBase* pCtl) {
        auto* p = static_cast<XButton_EquipSkill*>(pCtl);
        p->m_pEquippedMark = p->HoldImage(CWndSysHelper::LoadImage(EQUIPPED_MARK));
        return p->m_pEquippedMark != nullptr;
    };
    if (!CCtlFactory::CreateSteps(this, pParent, pNode, nIndex, steps))
        return false;
    // Taken here because CreateSteps loads the images, and because SetSkill later puts a skill's
    // icon in the disabled picture's place.
    m_pEmptyImage = GetDisableImage();
    return true;
}

void XButton_EquipSkill::SetSkill(ICreature* pCreature, int32_t lSkillId)
{
    m_bEquipped = false;
    m_pSkill = nullptr;
    m_lSkillId = lSkillId;
    // Only the UID is kept, 0 standing for no creature, since a stored pointer could outlive the
    // hero.
    m_lCreatureUID = pCreature ? pCreature->GetUID() : 0;
    const int32_t lLevel = g_pUserMgr->GetSkillLv(lSkillId);
    // Below level 1 no definition is looked up, and the button takes its empty state below.
    if (lLevel >= 1)
        m_pSkill = g_pSkillMgr->GetSkillByLv(lSkillId, lLevel);
    if (lLevel < 1 || !pCreature || !m_pSkill) {
        m_pSkill = nullptr;
        // An earlier skill's icon must not stay in the empty button: the script's picture
        // comes back.
        SetUpImage(m_pEmptyImage);
        SetDownImage(m_pEmptyImage);
        SetHoverImage(m_pEmptyImage);
        SetDisableImage(m_pEmptyImage);
        Enable(false);
        SetBackImage(m_pEmptyImage);
        ShowChildren(false);
        Invalidate(nullptr);
        return;
    }
    Enable(true);
    ShowChildren(true);
    IBitmap* pIcon = m_pSkill->GetIcon();
    SetUpImage(pIcon);
    SetDownImage(pIcon);
    SetHoverImage(pIcon);
    SetDisableImage(pIcon);
    m_pName->SetCaption(m_pSkill->GetName());
    char szCost[64];
    std::snprintf(szCost, sizeof(szCost), GetWndText(WndTextId::SkillCost), Cost());
    m_pCost->SetCaption(szCost);
    ISkillPartActor* pPart = SkillPart(pCreature);
    // A picture of this moment, used for drawing; OnMouseDown asks the part again.
    m_bEquipped = pPart && pPart->HasSkill(lSkillId);
    Invalidate(nullptr);
}

ICreature* XButton_EquipSkill::Creature() const
{
    return m_lCreatureUID != 0 ? Fun_GetActor(m_lCreatureUID) : nullptr;
}

ISkillPartActor* XButton_EquipSkill::SkillPart(ICreature* pCreature)
{
    // The cast gives null both for a creature without the part and for a part of another kind, so
    // callers have to test the result.
    return pCreature ? dynamic_cast<ISkillPartActor*>(pCreature->GetPart(CrtPartType::Skill)) : nullptr;
}

int32_t XButton_EquipSkill::Cost() const
{
    return m_pSkill ? m_pSkill->GetParam(SkillParam::ConsumeMp) : 0;
}

bool XButton_EquipSkill::StoryAllows() const
{
    // This sends an event each time and is no plain query: a handler may change the world, so
    // callers look the creature up again afterwards.
    return g_pWndMgr->SendStoryEvent(static_cast<int32_t>(StoryEventId::EquipSkill), m_lSkillId, 0) != 0;
}

int XButton_EquipSkill::OnMouseDown(int nButton, int nMods, int x, int y)
{
    XButton::OnMouseDown(nButton, nMods, x, y);
    ICreature* pCreature = Creature();
    if (!pCreature || !m_pSkill || !StoryAllows())
        return 0;
    // The story may have taken the hero.
    pCreature = Creature();
    ISkillPartActor* pPart = SkillPart(pCreature);
    // The flag dates from the last SetSkill. Asking the part too keeps an old flag from blocking a
    // skill the hero has lost since.
    if (!pPart || (m_bEquipped && pPart->HasSkill(m_lSkillId)))
        return 0;
    // Energy equal to the cost is enough. Too little ends the press without a tip; the colour of
    // the cost already shows it.
    if (Cost() > g_pHeroMgr->GetEnergy())
        return 0;
    const int32_t lProgram = m_pSkill->GetParam(SkillParam::ProgramType);
    // With four holders the skill can still be given; with five the tip comes instead.
    if (lProgram == SKILL_PROGRAM_PLAYER && g_pHeroMgr->GetPlayerSkillNum(m_lSkillId) >= MAX_HOLDERS) {
        Tip(ButtonTip::FiveHolders);
        return 0;
    }
    // Nothing is paid or changed yet: the box gets this button as its listener, and the giving
    // waits for OnMsgBoxOK.
    if (lProgram == SKILL_PROGRAM_ACTIVE_BASIC && pPart->HasSpecialSkill()) {
        // The box copies the record; the tip's text lives with the tables.
        const ST_MsgBoxMsg msg{this, g_pConfigMgr->GetTip(static_cast<int32_t>(ButtonTip::ReplaceMain)), 0};
        g_pWndMgr->SendWndMsg(ToInt(WndId::MsgBox), WND_MSG_OPEN, reinterpret_cast<intptr_t>(&msg), 0);
        return 0;
    }
    Give(pCreature);
    return 0;
}

int XButton_EquipSkill::OnMsgBoxOK(intptr_t)
{
    // Time has passed since the box opened, so the creature, the skill and the story are checked
    // anew, and the energy below, as it may have been spent meanwhile.
    if (!Creature() || !m_pSkill || !StoryAllows())
        return 1;
    ICreature* pCreature = Creature();
    if (pCreature && SkillPart(pCreature) && Cost() <= g_pHeroMgr->GetEnergy())
        Give(pCreature);
    return 1;
}

int XButton_EquipSkill::OnMsgBoxCancel(intptr_t)
{
    return 1;
}

void XButton_EquipSkill::Give(ICreature* pCreature)
{
    // The callers have already checked the energy and the skill part; from here on the cost is
    // simply taken.
    const int32_t lCost = Cost();
    g_pHeroMgr->AddEnergy(-lCost);
    ST_MgcEleMakeParam param;
    param.lCount = lCost / CMagicEle::ENERGY;
    // The place is read before the elements are made, while the caller's pointer is still good.
    pCreature->GetLoc(param.ptTile);
    param.lSummon = NO_SUMMON;
    g_pResCreateMgr->CreateMgcEleMakeTh(param);
    // Held by UID across the maker's making.
    pCreature = Creature();
    ISkillPartActor* pPart = SkillPart(pCreature);
    if (!pPart)
        return;
    pPart->AddSkill(m_pSkill);
    // Sent after AddSkill, so that what the window reads from the hero already includes the new
    // skill.
    g_pWndMgr->SendWndMsg(ToInt(WndId::ThingInfo), WND_MSG_OPEN, reinterpret_cast<intptr_t>(pCreature), 0);
}

void XButton_EquipSkill::OnMouseEnter()
{
    // SetSkill disables an empty button, which has no skill to describe.
    if (!IsEnabled())
        return;
    const ST_SkillTip tip{m_lSkillId, g_pUserMgr->GetSkillLv(m_lSkillId), 0, 0};
    g_pWndMgr->ShowToolTip(&tip, 0, m_rcRect, static_cast<int32_t>(ToolTipKind::Skill));
}

void XButton_EquipSkill::OnMouseLeave()
{
    XButton::OnMouseLeave();
    g_pWndMgr->HideToolTip();
}

void XButton_EquipSkill::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    XButton::DrawBackground(pCanvas, rcClip);
    // Visibility and colour of the cost are set at each draw, so they follow the energy without
    // the button being told. An empty button takes neither branch, and its cost stays hidden as
    // SetSkill left it.
    if (m_bEquipped) {
        m_pCost->Show(false);
        if (m_pEquippedMark)
            m_pEquippedMark->Draw(pCanvas, m_rcRect.left, m_rcRect.top, IsMask() ? DRAW_COLORKEY : 0);
    } else if (m_pSkill) {
        m_pCost->Show(true);
        m_pCost->SetForeColor(g_pHeroMgr->GetEnergy() < Cost() ? COST_TOO_HIGH : COST_AFFORDABLE);
    }
}

// --- Training -------------------------------------------------------------------------------

bool XButton_SkillUp::Create(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    ST_CtlCreateSteps steps;
    steps.bButtonImages = true;
    return CCtlFactory::CreateSteps(this, pParent, pNode, nIndex, steps);
}

XButton_SkillUp::~XButton_SkillUp()
{
    // The training sound must not play on after the button.
    StopTraining();
}

int32_t XButton_SkillUp::StepOf(int32_t lCost, int32_t lSouls, int32_t lProgress)
{
    // Taken in 64 bits, as a negative progress could carry the difference past int. Progress at or
    // beyond the cost gives 0 or less here; the step is then 1 and completes the level.
    const int64_t llMissing = int64_t{lCost} - lProgress;
    // A cost of 1000 with 300 souls and progress 995 gives min(10, 300, 5) = 5. A cost of 50 gives
    // 50 / 100 = 0, which the next line raises to 1 so that a cheap level still moves on.
    const int64_t llStep = std::min<int64_t>({lCost / STEPS_PER_LEVEL, lSouls, llMissing});
    return static_cast<int32_t>(std::max<int64_t>(llStep, 1));
}

int XButton_SkillUp::OnMouseDown(int nButton, int nMods, int x, int y)
{
    XButton::OnMouseDown(nButton, nMods, x, y);
    if (!g_GlobalSetting.m_bUserLoaded || m_lSkillId <= 0)
        return 0;
    if (g_pSceneMgr->IsInLevel()) {
        Tip(ButtonTip::TrainInLevel);
        return 0;
    }
    if (g_pUserMgr->GetSkillLv(m_lSkillId) >= g_pSkillMgr->GetSkillLvNum(m_lSkillId)) {
        Tip(ButtonTip::LastLevel);
        return 0;
    }
    // Set before the first step, because StopTraining does nothing while this is false.
    m_bTraining = true;
    // A second press before the release would otherwise overwrite the handle of a sound still
    // playing.
    Fun_StopSound(m_lSound);
    m_lSound = Fun_PlaySound(ToInt(SoundId::Train), 1);
    g_pWndMgr->HideToolTip();
    // The timer starts before the first step, so that a StopTraining inside that step also stops
    // the timer. Without a time axis a press is worth one step only.
    if (GetTimeAxis()) {
        m_TrainTimer.Stop();
        m_TrainTimer.Start(TRAIN_PERIOD_MS, "XButton_SkillUp::OnMouseDown");
    }
    TrainStep();
    return 0;
}

int XButton_SkillUp::OnMouseUp(int nButton, int nMods, int x, int y)
{
    const int nResult = XButton::OnMouseUp(nButton, nMods, x, y);
    StopTraining();
    return nResult;
}

void XButton_SkillUp::StopTraining()
{
    // Release, TrainStep and the destructor may each call this after training has ended; only the
    // first call has work to do.
    if (!m_bTraining)
        return;
    m_bTraining = false;
    if (GetTimeAxis())
        m_TrainTimer.Stop();
    Fun_StopSound(m_lSound);
}

void XButton_SkillUp::OnTimer(int nTimerId)
{
    // A tick that comes after training has ended must not spend souls.
    if (nTimerId == TIMER_TRAIN && m_bTraining)
        TrainStep();
}

void XButton_SkillUp::TrainStep()
{
    // If the skill page goes away while the button is held, training ends here at the next tick.
    if (!g_pWndMgr->IsWndVisible(ToInt(WndId::Skill))) {
        StopTraining();
        return;
    }
    const int32_t lLevel = g_pUserMgr->GetSkillLv(m_lSkillId);
    // No definition of the level (none trained, or a table that changed): nothing to train.
    const CSkill* pLevel = lLevel >= 1 ? g_pSkillMgr->GetSkillByLv(m_lSkillId, lLevel) : nullptr;
    const int32_t lCost = pLevel ? pLevel->GetParam(SkillParam::LvUpCost) : 0;
    const int32_t lSouls = Souls();
    const int32_t lProgress = g_pUserMgr->GetSkillExp(m_lSkillId);
    // Souls must be above 0 because StepOf returns at least 1: with none left, a step would take
    // the purse to -1.
    if (!pLevel || lLevel >= g_pSkillMgr->GetSkillLvNum(m_lSkillId) || lCost <= 0 || lSouls <= 0) {
        StopTraining();
        return;
    }
    const int32_t lStep = StepOf(lCost, lSouls, lProgress);
    g_pUserMgr->AddUserValue(static_cast<int32_t>(UserValue::Souls), -lStep);
    GiveHeroExp(lStep);
    // The window hears of the step before the progress is stored, so at this moment the user's
    // data still holds the old progress and the new amount of souls.
    g_pWndMgr->SendWndMsg(ToInt(WndId::Skill), WND_MSG_OPEN, m_lSkillId, lStep);
    // With souls enough, a cost of 250 makes each step 250 / 100 = 2, so the level takes 125
    // steps, about three seconds at 25 ms each.
    if (int64_t{lProgress} + lStep < lCost) {
        g_pUserMgr->SetSkillExp(m_lSkillId, lProgress + lStep);
        return;
    }
    g_pUserMgr->SetSkillLv(m_lSkillId, lLevel + 1);
    g_pUserMgr->SetSkillExp(m_lSkillId, 0);
    // A press raises the skill by one level at most; the next level needs a new press.
    StopTraining();
}

void XButton_SkillUp::GiveHeroExp(int32_t lStep)
{
    const int32_t lHero = g_GlobalSetting.m_lHeroIndex;
    const int32_t lHeroLv = g_pUserMgr->GetHeroLv(lHero);
    const int32_t lNeed = g_pConfigMgr->GetActorLv(lHero, lHeroLv).lExp;
    // A level that leads nowhere keeps the hero as it is.
    if (lNeed <= 0)
        return;
    int64_t llExp = int64_t{g_pUserMgr->GetHeroExp(lHero)} + lStep;
    // What is left over carries on: with 98 of 100 and a step of 5, the hero goes up a level and
    // starts it with 3. One step gives one level at most.
    if (llExp >= lNeed) {
        g_pUserMgr->SetHeroLv(lHero, lHeroLv + 1);
        llExp -= lNeed;
    }
    g_pUserMgr->SetHeroExp(lHero, ClampToInt32(llExp));
}

/*
 * Fills a skill slot from the user's level and experience, then paints the icon over the child
 * controls. Create binds the labels, bar and train button, which SetSkill uses without null tests,
 * so it must succeed first. SetSkill caches the id, level, learned flag and icon; Paint and
 * OnMouseEnter read only that cache, so a changed level shows after the next SetSkill.
 */
#include "wnd/SubWndSkill.h"

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "engine/Canvas.h"
#include "scene/UserMgr.h"
#include "ui/ProgressBar.h"
#include "ui/UIHelpers.h"
#include "wnd/ButtonSkill.h"
#include "wnd/CtlFactory.h"
#include "wnd/ToolTipMaker.h"
#include "wnd/WndMgr.h"

bool XSubWnd_Skill::Create(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    static constexpr ST_CtlCreateSteps STEPS{false, nullptr, true, [](XControlBase* pCtl) {
                                                 auto* p = static_cast<XSubWnd_Skill*>(pCtl);
                                                 CCtlLookup find(p);
                                                 p->m_pName = find.Get<XControlBase>(NAME_ID);
                                                 p->m_pLevel = find.Get<XControlBase>(LEVEL_ID);
                                                 p->m_pBar = find.Get<XProgressBar>(BAR_ID);
                                                 p->m_pTrain = find.Get<XButton_SkillUp>(TRAIN_ID);
                                                 // The frame is not among the four looked up, which
                                                 // is why SetSkill tests for it.
                                                 return find.IsComplete();
                                             }};
    return CCtlFactory::CreateSteps(this, pParent, pNode, nIndex, STEPS);
}

void XSubWnd_Skill::SetSkill(int32_t lSkillId)
{
    m_lSkillId = lSkillId;
    m_lLevel = g_pUserMgr->GetSkillLv(lSkillId);
    // A level below 1 is never looked up, and a level without a skill record also counts as not
    // learned.
    CSkill* pSkill = m_lLevel >= 1 ? g_pSkillMgr->GetSkillByLv(lSkillId, m_lLevel) : nullptr;
    m_bLearned = pSkill != nullptr;
    // This hides the frame too for a skill not learned, so the frame must be shown again after it.
    ShowChildren(m_bLearned);
    if (XControlBase* pFrame = GetChild(FRAME_ID))
        pFrame->Show(true);
    m_pIcon = nullptr;
    if (!m_bLearned)
        return;
    m_pIcon = pSkill->GetIcon();
    m_pName->SetCaption(pSkill->GetName());
    m_pTrain->SetSkill(lSkillId);
    m_pLevel->SetCaptionInt(m_lLevel);
    // Of 5 levels, level 4 shows the experience against the level-up cost, while level 5 shows 100
    // of 100 without text.
    if (m_lLevel < g_pSkillMgr->GetSkillLvNum(lSkillId)) {
        m_pBar->SetBarDrawText(1);
        m_pBar->SetMax(pSkill->GetParam(SkillParam::LvUpCost));
        m_pBar->SetPos(g_pUserMgr->GetSkillExp(lSkillId));
    } else {
        m_pBar->SetBarDrawText(0);
        m_pBar->SetMax(FULL_BAR);
        m_pBar->SetPos(FULL_BAR);
    }
    Invalidate(nullptr);
}

void XSubWnd_Skill::Paint(ICanvas* pCanvas)
{
    XControlBase::Paint(pCanvas);
    if (!IsVisible() || !m_bLearned || !m_pIcon || !pCanvas)
        return;
    RECT rcClip;
    // The icon is drawn directly and not as a child control, so the slot's own clip is set for it
    // here.
    if (!GetPaintClip(&rcClip) || !pCanvas->SetClipRect(&rcClip))
        return;
    m_pIcon->Draw(pCanvas, ClampToInt32(int64_t{m_rcRect.left} + ICON_DX), ClampToInt32(int64_t{m_rcRect.top} + ICON_DY),
                  IsMask() ? DRAW_COLORKEY : 0);
}

void XSubWnd_Skill::OnMouseEnter()
{
    if (!m_bLearned)
        return;
    // Asks for the next level's text and keeps the cost line.
    const ST_SkillTip tip{m_lSkillId, m_lLevel, 1, 0};
    g_pWndMgr->ShowToolTip(&tip, 0, m_rcRect, static_cast<int32_t>(ToolTipKind::Skill));
}

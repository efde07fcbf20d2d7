#include "wnd/ItemBoxAdapter.h"

#include <algorithm>

#include "combat/Skill.h"
#include "common/CursorItem.h"
#include "scene/HeroMgr.h"
#include "scene/StoryEvent.h"
#include "wnd/ItemBox.h"
#include "wnd/WndMgr.h"
#include "world/Goods.h"

void XItemBoxAdapter::Changed()
{
    if (m_pBox)
        m_pBox->Refresh();
}

void XGoodsBoxAdapter::SetGoods(CGoods* pGoods)
{
    // Goods on the cursor are named by their box: once the box shows others, the drop would
    // move those, so the carried ones are put back (they never left their place).
    if (pGoods != m_pGoods && g_pWndMgr->GetCursorItemType() == CURSOR_ITEM_GOODS &&
        g_pWndMgr->GetCursorItem()->GetData() == reinterpret_cast<uintptr_t>(static_cast<XItemBoxAdapter*>(this)))
        g_pWndMgr->ClearCursorItem();
    m_pGoods = pGoods;
    m_pPicture = pGoods ? pGoods->GetIcon() : nullptr;
    Changed();
}

void XSkillBoxAdapter::SetSkill(CSkill* pSkill)
{
    m_pSkill = pSkill;
    m_pPicture = pSkill ? pSkill->GetIcon() : nullptr;
    Changed();
}

bool XSkillBoxAdapter::IsPlayerSkill() const
{
    return m_pSkill && m_pSkill->GetParam(SkillParam::ProgramType) == SKILL_PROGRAM_PLAYER;
}

int XSkillBoxAdapter::Use()
{
    if (!IsPlayerSkill())
        return 0;
    const int32_t lId = m_pSkill->GetID();
    if (g_pWndMgr->SendStoryEvent(static_cast<int32_t>(StoryEventId::PlayerSkill), static_cast<int16_t>(lId), 0) == 0)
        return 0;
    g_pHeroMgr->UsePlayerSkill(lId);
    return 1;
}

int XSkillBoxAdapter::GetCoolFrame()
{
    if (!IsPlayerSkill())
        return 0;
    const int32_t lId = m_pSkill->GetID();
    return CoolFrameOf(g_pHeroMgr->GetPlayerSkillColdTimeLeft(lId), g_pHeroMgr->GetPlayerSkillColdTime(lId));
}

int XSkillBoxAdapter::CoolFrameOf(int32_t lLeft, int32_t lTotal)
{
    if (lLeft < 1 || lTotal < 1)
        return 0;
    // A long wait times 60 passes int; a left beyond the total would go below 0.
    const int64_t llFrame = (int64_t{lTotal} - lLeft) * COOL_FRAMES / lTotal;
    return static_cast<int>(std::clamp<int64_t>(llFrame, 1, COOL_FRAMES));
}

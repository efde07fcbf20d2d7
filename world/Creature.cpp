/*
 * Changes a creature's properties under their rules, derives its combat values, and manages its
 * parts and its death. AddCrtPropNum picks a handler from the property's rule and SetCrtPropNum
 * writes settable properties directly; both then refresh the view. Neither recalculates, so after
 * a bonus changes, RecalcProps has to be called for it to reach the derived values. CreateParts
 * fills the slots that the pause and jump calls look up, and those calls do nothing while a slot
 * is empty.
 */
#include "world/Creature.h"

#include <algorithm>
#include <climits>

#include "common/EngineGlobals.h"
#include "display/MapItem.h"
#include "display/ViewCmd.h"
#include "display/ViewProxy.h"
#include "engine/Log.h"
#include "world/AIMgr.h"
#include "world/CreaturePartHost.h"
#include "world/ThingMgr.h"

namespace {
int32_t ClampInt32(int64_t llValue)
{
    return static_cast<int32_t>(std::clamp<int64_t>(llValue, INT32_MIN, INT32_MAX));
}

// The running value plus its per mille share, truncated toward zero.
int64_t AddPermille(int64_t llValue, int64_t llPermille)
{
    // Multiplies before dividing, so small shares survive: 250 with 100 per mille gives 275, while
    // 15 with -50 gives -750 / 1000 = 0 and stays 15.
    return llValue + llValue * llPermille / 1000;
}
}  // namespace

// Indexed by the value of CrtPropRule, so the order must follow that enum. The null entries, for
// read-only and settable properties, are how AddCrtPropNum knows to refuse.
const ICreature::RuleFn ICreature::s_RuleHandlers[5] = {
    nullptr, nullptr, &ICreature::AddNum, &ICreature::AddNum_Min0, &ICreature::SetNum_Add_LR};

ICreature::ICreature() = default;

// A result of 0 is ambiguous: the change was refused, or the property really is 0 now.
int32_t ICreature::AddCrtPropNum(int32_t lId, int32_t lValue)
{
    if (lId < 0 || lId >= CrtProp::Count) {
        KX_ERROR("ICreature::AddCrtPropNum, \xc9\xe8\xd6\xc3\xb7\xc7\xb7\xa8\xb5\xc4\xca\xf4\xd0\xd4, Prop=%d, Value=%d, "
                 "Name=%s!",
                 lId, lValue, m_szName);
        return 0;
    }
    const RuleFn pfnRule = s_RuleHandlers[static_cast<int>(ST_CrtProp_Rule_Table[lId])];
    if (!pfnRule) {
        KX_ERROR("ICreature::AddCrtPropNum, \xb8\xc3\xca\xf4\xd0\xd4\xb2\xbb\xc4\xdc\xd3\xc3"
                 "Add\xb7\xbd\xca\xbd\xc9\xe8\xd6\xc3, Prop=%d, Value=%d, Name=%s!",
                 lId, lValue, m_szName);
        return 0;
    }
    // Adding nothing skips the view update, but only after the rule check, so a property that
    // can't be added to is still logged.
    if (lValue == 0)
        return m_aProps[lId];
    int32_t lNew = 0;
    if (!(this->*pfnRule)(lId, lValue, lNew))
        return 0;
    UpdateView();
    return lNew;
}

int32_t ICreature::SetCrtPropNum(int32_t lId, int32_t lValue)
{
    if (lId < 0 || lId >= CrtProp::Count) {
        KX_ERROR("ICreature::SetCrtPropNum, \xc9\xe8\xd6\xc3\xb7\xc7\xb7\xa8\xb5\xc4\xca\xf4\xd0\xd4, Prop=%d, Value=%d, "
                 "Name=%s!",
                 lId, lValue, m_szName);
        return 0;
    }
    if (ST_CrtProp_Rule_Table[lId] != CrtPropRule::Settable) {
        KX_ERROR("ICreature::SetCrtPropNum, \xb8\xc3\xca\xf4\xd0\xd4\xb2\xbb\xc4\xdc\xd3\xc3"
                 "Set\xb7\xbd\xca\xbd\xc9\xe8\xd6\xc3, Prop=%d, Value=%d, Name=%s!",
                 lId, lValue, m_szName);
        return 0;
    }
    m_aProps[lId] = lValue;
    UpdateView();
    return lValue;
}

// The sum is made in 64 bits and clamped on storing, so it stops at the int32 limits. Negative
// results are kept.
bool ICreature::AddNum(int32_t lId, int32_t lValue, int32_t& lNew)
{
    SetPropRaw(lId, static_cast<int64_t>(m_aProps[lId]) + lValue);
    lNew = m_aProps[lId];
    return true;
}

bool ICreature::AddNum_Min0(int32_t lId, int32_t lValue, int32_t& lNew)
{
    SetPropRaw(lId, std::max<int64_t>(0, static_cast<int64_t>(m_aProps[lId]) + lValue));
    lNew = m_aProps[lId];
    return true;
}

bool ICreature::SetNum_Add_LR(int32_t lId, int32_t lValue, int32_t& lNew)
{
    if (lId != CrtProp::HP) {
        KX_ERROR("ICreature::SetNum_Add_LR, \xb8\xc3\xca\xf4\xd0\xd4\xb2\xbb\xc4\xdc\xd3\xc3\xb8\xc3\xb7\xbd\xb7\xa8\xc9\xe8"
                 "\xb6\xa8, Prop=%d, Name=%s!",
                 lId, m_szName);
        return false;
    }
    // With HP 80 of 100, adding 50 gives 100 and adding -200 gives 0. While max HP is still its
    // initial 0, any healing ends at 0, so max HP must be derived first. Reaching 0 does not call
    // Die here.
    int64_t llHP = std::max<int64_t>(0, static_cast<int64_t>(m_aProps[CrtProp::HP]) + lValue);
    llHP = std::min<int64_t>(llHP, m_aProps[CrtProp::MaxHP]);
    SetPropRaw(CrtProp::HP, llHP);
    lNew = m_aProps[CrtProp::HP];
    return true;
}

// Checks neither the id nor the rule and leaves the view alone; callers see to those.
void ICreature::SetPropRaw(int32_t lId, int64_t llValue)
{
    m_aProps[lId] = ClampInt32(llValue);
}

// A flag, not a counter: one enabling call ends any number of disabling ones, and all requests
// made meanwhile collapse into a single recalculation.
void ICreature::SetRecalcEnabled(bool bEnabled)
{
    m_bRecalcEnabled = bEnabled ? 1 : 0;
    if (bEnabled && m_bRecalcPending) {
        m_bRecalcPending = 0;
        RecalcProps();
    }
}

void ICreature::RecalcProps()
{
    if (!m_bRecalcEnabled) {
        m_bRecalcPending = 1;
        return;
    }
    using namespace CrtProp;
    const auto p = [this](int32_t lId) { return static_cast<int64_t>(m_aProps[lId]); };
    // Each derived value: base plus bonus, plus its per mille share, then its floor. The sums
    // run in 64 bits so large bonuses stop at the int32 edge instead of wrapping.
    const auto derive = [&](int32_t lOut, int64_t llBase, int32_t lPermille, int64_t llFloor) {
        SetPropRaw(lOut, std::max(llFloor, AddPermille(llBase, p(lPermille))));
    };
    // Base 1000, bonus 200 and 100 per mille give 1200 + 120 = 1320. Max HP comes first because
    // the next line caps HP by it; a higher maximum does not heal.
    derive(MaxHP, p(BaseMaxHP) + p(BonusMaxHP), MaxHPPermille, 1);
    m_aProps[HP] = std::min(m_aProps[HP], m_aProps[MaxHP]);
    derive(MoveSpeed, p(BaseMoveSpeed) + p(BonusMoveSpeed), MoveSpeedPermille, 10);
    // Attack speed has no base property; 1000 stands in its place.
    derive(AttackSpeed, 1000 + p(BonusAttackSpeed), AttackSpeedPermille, 10);
    derive(Attack, p(BaseAttack) + p(BonusAttack), AttackPermille, 0);
    derive(DefenseRating, p(BaseDefenseRating) + p(BonusDefenseRating), DefenseRatingPermille, 0);
    const double dRating = static_cast<double>(m_aProps[DefenseRating]);
    // Needs the rating derived just above, whose floor of 0 keeps the divisor at 10 or more. A
    // rating of 1000 gives 100000 / 20 = 5000; growth flattens and the result stays below 10000.
    SetPropRaw(DamageReduce, static_cast<int64_t>(dRating * 100.0 / (dRating / 100.0 + 10.0)));
    UpdateView();
}

void ICreature::UpdateView()
{
    if (!m_pView)
        return;
    m_pView->SetItemPropNum(ViewProp::MoveSpeed, m_aProps[CrtProp::MoveSpeed]);
    m_pView->SetItemPropNum(ViewProp::AttackSpeed, m_aProps[CrtProp::AttackSpeed]);
    CViewProxy(m_pView).SetHP(m_aProps[CrtProp::HP], m_aProps[CrtProp::MaxHP]);
}

ICreaturePart* ICreature::GetPart(CrtPartType eType) const
{
    const int nType = static_cast<int>(eType);
    if (nType < 0 || nType >= static_cast<int>(CrtPartType::Count))
        return nullptr;
    return m_pParts[nType];
}

void ICreature::SetPart(CrtPartType eType, ICreaturePart* pPart)
{
    const int nType = static_cast<int>(eType);
    if (nType < 0 || nType >= static_cast<int>(CrtPartType::Count))
        return;
    // Setting the same part again must not release it, or the slot would keep a pointer to a
    // released part.
    if (m_pParts[nType] && m_pParts[nType] != pPart)
        m_pParts[nType]->Release();
    m_pParts[nType] = pPart;
}

bool ICreature::CreateParts(const char* szNoPartLine, const char* szCreateFailedLine)
{
    ICreaturePart* apParts[3] = {
        g_pAIMgr->CreateAIPart(this),
        g_pStatusPartHost->NewStatusPart(this),
        g_pSkillPartHost->NewSkillPart(this),
    };
    const auto ReleaseAll = [&apParts] {
        for (ICreaturePart*& pPart : apParts)
            if (ICreaturePart* pOwned = pPart) {
                pPart = nullptr;
                pOwned->Release();
            }
    };
    // All three parts were requested before this check, so some may be null while others exist;
    // ReleaseAll skips the null ones.
    for (ICreaturePart* pPart : apParts)
        if (!pPart) {
            KX_ERROR("%s", szNoPartLine);
            ReleaseAll();
            return false;
        }
    for (ICreaturePart* pPart : apParts)
        if (!pPart->Create(this, 0, 0)) {
            KX_ERROR("%s", szCreateFailedLine);
            ReleaseAll();
            return false;
        }
    // Their slots are fixed, whatever type a part answers.
    const CrtPartType aSlots[3] = {CrtPartType::AI, CrtPartType::Status, CrtPartType::Skill};
    // Slots are filled only after every Create has succeeded, so during Create a part can't find
    // its new siblings through GetPart. OnPartsReady, run in a separate pass, is the first point
    // where all three are in place.
    for (int i = 0; i < 3; ++i)
        SetPart(aSlots[i], apParts[i]);
    for (ICreaturePart* pPart : apParts)
        pPart->OnPartsReady();
    return true;
}

void ICreature::PauseAI(bool bPause)
{
    if (ICreaturePart* pPart = GetPart(CrtPartType::AI))
        pPart->Forbid(bPause);
}

void ICreature::PauseSkill(bool bPause)
{
    if (ICreaturePart* pPart = GetPart(CrtPartType::Skill))
        pPart->Forbid(bPause);
}

void ICreature::Jump(int32_t lX, int32_t lY, bool bKeepAI)
{
    // The cast relies on the AI slot holding an IAIPart, which SetPart does not check.
    if (ICreaturePart* pPart = GetPart(CrtPartType::AI))
        static_cast<IAIPart*>(pPart)->Jump(lX, lY, bKeepAI);
}

int32_t ICreature::SendMsg(int32_t lMsgId, const void* pData, int32_t lSize)
{
    return g_pThingMgr->SendMsg(lMsgId, this, pData, lSize);
}

// OnDie is asked first, while the creature is still whole; if it returns false, the view and parts
// are left untouched.
void ICreature::Die()
{
    if (!OnDie())
        return;
    if (m_pView) {
        CViewProxy view(m_pView);
        view.Die();
        // The view outlives the creature, so its link back is cut before the creature is
        // destroyed.
        view.SetThing(nullptr);
        m_pView = nullptr;
    }
    Destroy(this);
}

void ICreature::OnRelease()
{
    CViewThing::OnRelease();
    for (ICreaturePart*& pPart : m_pParts)
        if (ICreaturePart* pOwned = pPart) {
            // The slot is emptied before the release, so a lookup made while the part shuts down
            // finds null instead of a part going away.
            pPart = nullptr;
            pOwned->Release();
        }
}

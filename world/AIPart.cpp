/*
 * Keeps a creature's AI skills and throws the creature along an arc worked out in advance.
 * CanUseAISkill makes a skill on first request, while UseAISkill only finds one already made. Jump
 * fills two parallel lists, heights and positions, which the timer plays back one entry a step
 * until JumpEnd restores the move state and lifts the pauses. Stopping the owner can delete it
 * together with this part, so its UID is looked up again before members are touched.
 */
#include "world/AIPart.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "display/ViewCmd.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "world/AIMgr.h"
#include "world/AISkill.h"
#include "world/Creature.h"
#include "world/ThingSceneHost.h"

namespace {

// A jump rises by 24 and loses 3 a step; from the ground it lands after 17 steps.
constexpr int32_t JUMP_RISE = 24;
constexpr int32_t JUMP_FALL = 3;
// Only a start more than 12450 up would still be in the air after this many steps.
constexpr int MAX_JUMP_STEPS = 100;

}  // namespace

CAIPart::~CAIPart()
{
    // A detached AI skill may delete itself, and its destructor asks this list first.
    std::vector<CAISkill*> vecSkills;
    // The loop walks a local list, so nothing that touches the member list while skills detach can
    // upset it.
    vecSkills.swap(m_vecAISkill);
    for (CAISkill* pSkill : vecSkills)
        pSkill->AttachTo(nullptr);
}

bool CAIPart::Create(ICreature* pOwner, int32_t /*lArg1*/, int32_t /*lArg2*/)
{
    m_pOwner = pOwner;
    return true;
}

// Static, so it can still be asked when this part itself is gone. Callers must take the UID before
// the call that may delete the owner.
bool CAIPart::OwnerStillThere(int32_t lOwnerUID)
{
    // Unregistered creatures (previews) have no listeners that could delete them.
    if (lOwnerUID == 0)
        return true;
    return g_pThingSceneHost->GetThing(lOwnerUID);
}

bool CAIPart::CanUseAISkill(int32_t lType)
{
    CAISkill* pSkill = FindAISkill(lType);
    if (!pSkill) {
        pSkill = g_pAIMgr->CreateAISkill(lType);
        // Nothing is stored on failure, so the next request tries to make the skill again.
        if (!pSkill)
            return false;
        // Attached before it is asked, since a skill's own check may need the owner.
        pSkill->AttachTo(this);
        m_vecAISkill.push_back(pSkill);
    }
    return pSkill->CanUseAISkill();
}

bool CAIPart::UseAISkill(int32_t lType)
{
    // Also false when CanUseAISkill never made a skill of this type.
    CAISkill* pSkill = FindAISkill(lType);
    return pSkill && pSkill->UseAISkill();
}

CAISkill* CAIPart::FindAISkill(int32_t lType) const
{
    auto it = std::find_if(m_vecAISkill.begin(), m_vecAISkill.end(),
                           [lType](CAISkill* pSkill) { return pSkill->GetAISkillType() == lType; });
    return it != m_vecAISkill.end() ? *it : nullptr;
}

void CAIPart::RemoveAISkill(CAISkill* pSkill)
{
    auto it = std::find(m_vecAISkill.begin(), m_vecAISkill.end(), pSkill);
    if (it == m_vecAISkill.end()) {
        KX_ERROR("CAIPart::RemoveAISkill, AI skill not in the list!");
        return;
    }
    m_vecAISkill.erase(it);
}

void CAIPart::Jump(int32_t lX, int32_t lY, bool bKeepAI)
{
    ICreature* pOwner = m_pOwner;
    if (!pOwner)
        return;
    const int32_t lUID = pOwner->GetUID();
    // Ending a jump, and forbidding the AI, stop a monster with a face message, whose
    // listeners may delete the creature and this part with it.
    JumpEnd();
    if (!OwnerStillThere(lUID))
        return;
    m_lJumpStep = 0;
    m_vecJumpHeight.clear();
    m_vecJumpPos.clear();
    pOwner->SetMoveState(CrtMoveState::Jump);
    m_bJumpKeepAI = bKeepAI ? 1 : 0;
    if (bKeepAI) {
        pOwner->SetViewValue(ViewProp::WalkFrozen, 1);
    } else {
        pOwner->PauseAI(true);
        if (!OwnerStillThere(lUID))
            return;
    }
    pOwner->PauseSkill(true);
    if (!OwnerStillThere(lUID))
        return;

    // From height 0 the list runs 24, 45, 63 and so on, stays at 108 for steps 8 and 9, and falls
    // back to 0. A creature already in the air starts from its present height and takes longer to
    // land.
    int32_t lHeight = pOwner->GetViewValue(ViewProp::Height);
    int32_t lRise = JUMP_RISE;
    for (int i = 0; i < MAX_JUMP_STEPS; ++i) {
        lHeight += lRise;
        if (lHeight <= 0) {
            m_vecJumpHeight.push_back(0);
            break;
        }
        m_vecJumpHeight.push_back(lHeight);
        lRise -= JUMP_FALL;
    }

    POINT ptStart{};
    pOwner->GetRealWorld(ptStart);
    const POINT ptEnd = g_pMapMgr->TileToWorld(POINT{lX, lY});
    // The loop above stores at least one height, so the divisions below never divide by zero.
    const size_t nSteps = m_vecJumpHeight.size();
    const double dX = static_cast<double>(ptEnd.x - ptStart.x) / static_cast<double>(nSteps);
    const double dY = static_cast<double>(ptEnd.y - ptStart.y) / static_cast<double>(nSteps);
    // Each point is worked out from the start, so truncation doesn't add up: from x 100 to 200 in
    // 17 steps the first points are 105 and 111. The exact end is appended after the loop, which
    // makes this list as long as the heights.
    for (size_t k = 1; k < nSteps; ++k) {
        const double dK = static_cast<double>(k);
        m_vecJumpPos.push_back(POINT{static_cast<int32_t>(ptStart.x + dK * dX), static_cast<int32_t>(ptStart.y + dK * dY)});
    }
    m_vecJumpPos.push_back(ptEnd);

    m_bJumping = 1;
    m_JumpTimer.Start(JUMP_STEP_MS, "CAIPart::Jump");
}

void CAIPart::JumpEnd()
{
    if (!m_bJumping)
        return;
    // Cleared before any call that can reach listeners, so a nested JumpEnd returns at once.
    m_bJumping = 0;
    m_JumpTimer.Stop();
    ICreature* pOwner = m_pOwner;
    const int32_t lUID = pOwner->GetUID();
    pOwner->SetMoveState(CrtMoveState::Ground);
    if (m_bJumpKeepAI) {
        // Forbidding and allowing at once stops a walking monster on its tile.
        pOwner->PauseAI(true);
        if (!OwnerStillThere(lUID))
            return;
        pOwner->PauseAI(false);
        pOwner->SetViewValue(ViewProp::WalkFrozen, 0);
    } else {
        // Gives back the AI pause that Jump took; a jump that kept the AI took none.
        pOwner->PauseAI(false);
    }
    pOwner->PauseSkill(false);
}

void CAIPart::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_JUMP)
        return;
    const size_t nStep = static_cast<size_t>(m_lJumpStep);
    if (!m_bJumping || nStep >= m_vecJumpPos.size()) {
        JumpEnd();
        return;
    }
    m_pOwner->MoveToWorld(m_vecJumpPos[nStep].x, m_vecJumpPos[nStep].y);
    m_pOwner->SetViewValue(ViewProp::Height, m_vecJumpHeight[nStep]);
    ++m_lJumpStep;
    // Ends the jump on the landing step instead of a tick later. It has to come last, as JumpEnd
    // may delete this part.
    if (static_cast<size_t>(m_lJumpStep) >= m_vecJumpPos.size())
        JumpEnd();
}

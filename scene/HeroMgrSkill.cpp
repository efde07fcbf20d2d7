/*
 * Keeps the holders and the cooldown of each player skill in one array searched by id. Init reads
 * the lengths, OnChangeSceneModule clears holders and cooldowns and starts the timer, and OnTimer
 * moves each running cooldown on by its number of holders. Use starts a cooldown and casts the
 * user's level of the skill. Calls that take an id for granted go through Find, which ends the
 * program on an unknown one; CanHold goes through Lookup and just answers false.
 */
#include "scene/HeroMgrSkill.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "combat/MapCastData.h"
#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "combat/SkillParam.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "world/CrtPropValue.h"
#include "world/GameEvt.h"

CHeroMgrSkill* g_pHeroMgrSkill = nullptr;

namespace {
// Posted when a skill gains its first holder or loses its last; going from 2 to 3 posts nothing.
void PostHolderChange()
{
    PostEvt(GameEvtType::Hero, HeroEvt::Changed2);
}
}  // namespace

CHeroMgrSkill::CHeroMgrSkill()
{
    // Set here rather than in Init, so that a blank part already finds its skills by id; their
    // lengths are 0 until Init.
    for (int32_t i = 0; i < PLAYER_SKILLS; ++i)
        m_Skills[i].lSkillId = PlayerSkillIds[i];
}

bool CHeroMgrSkill::Init()
{
    for (SPlayerSkill& skill : m_Skills) {
        CSkill* pFirst = g_pSkillMgr->GetSkillFirstLv(skill.lSkillId);
        if (!pFirst) {
            KX_ERROR("CHeroMgrSkill::Init, player skill %d has no first level!", skill.lSkillId);
            std::abort();
        }
        // The first level's length holds whatever level the user has trained, though Use casts the
        // trained one.
        skill.lLength = pFirst->GetParam(SkillParam::ColdTime);
        skill.lHolders = 0;
        skill.lElapsed = -1;
    }
    return true;
}

void CHeroMgrSkill::OnChangeSceneModule()
{
    for (SPlayerSkill& skill : m_Skills) {
        // Cleared without a Changed2. A RemoveHolder arriving after this, before any new holder,
        // finds 0 and is refused.
        skill.lHolders = 0;
        skill.lElapsed = -1;
    }
    m_ColdTimer.Start(STEP_MS, "CHeroMgrHead::OnChangeSceneModule");
}

void CHeroMgrSkill::OnCloseScene()
{
    m_ColdTimer.Stop();
}

void CHeroMgrSkill::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_COLD)
        return;
    for (SPlayerSkill& skill : m_Skills) {
        if (skill.lElapsed < 0 || skill.lHolders <= 0)
            continue;
        // With a length of 3000, one holder takes 300 ticks, while three add 30 a tick and take
        // 100. A holder who comes or goes midway changes the pace from the next tick on.
        skill.lElapsed += skill.lHolders * STEP_MS;
        if (skill.lElapsed >= skill.lLength)
            skill.lElapsed = -1;
    }
}

const CHeroMgrSkill::SPlayerSkill* CHeroMgrSkill::Lookup(int32_t lSkillId) const
{
    for (const SPlayerSkill& skill : m_Skills) {
        if (skill.lSkillId == lSkillId)
            return &skill;
    }
    return nullptr;
}

// szCaller is the name of the CHeroMgr method that forwards here, so the error line points to the
// outer call.
const CHeroMgrSkill::SPlayerSkill& CHeroMgrSkill::Find(int32_t lSkillId, const char* szCaller) const
{
    if (const SPlayerSkill* pSkill = Lookup(lSkillId))
        return *pSkill;
    KX_ERROR("CHeroMgr::%s, %d is no player skill!", szCaller, lSkillId);
    std::abort();
}

CHeroMgrSkill::SPlayerSkill& CHeroMgrSkill::Find(int32_t lSkillId, const char* szCaller)
{
    // as_const picks the const overload; without it this one would call itself without end. The
    // const may be cast away because the object here is not const.
    return const_cast<SPlayerSkill&>(std::as_const(*this).Find(lSkillId, szCaller));
}

int32_t CHeroMgrSkill::GetHolders(int32_t lSkillId) const
{
    return Find(lSkillId, "GetPlayerSkillNum").lHolders;
}

bool CHeroMgrSkill::CanHold(int32_t lSkillId) const
{
    const SPlayerSkill* pSkill = Lookup(lSkillId);
    // Four holders still leave room, five do not. This is the limit at which AddHolder aborts, so
    // asking here first avoids that.
    return pSkill && pSkill->lHolders < MAX_PLAYER_SKILL_HOLDERS;
}

void CHeroMgrSkill::AddHolder(int32_t lSkillId)
{
    SPlayerSkill& skill = Find(lSkillId, "AddPlayerSkill");
    if (skill.lHolders >= MAX_PLAYER_SKILL_HOLDERS) {
        KX_ERROR("CHeroMgr::AddPlayerSkill, player skill %d has %d heroes already!", lSkillId, skill.lHolders);
        std::abort();
    }
    // The count is already up when the event goes out, so a listener that asks reads 1.
    if (skill.lHolders++ == 0)
        PostHolderChange();
}

void CHeroMgrSkill::RemoveHolder(int32_t lSkillId)
{
    SPlayerSkill& skill = Find(lSkillId, "RemovePlayerSkill");
    // Keeps the count from going below 0: from -1 the next holder would bring it only to 0 and
    // post nothing.
    if (skill.lHolders <= 0) {
        KX_ERROR("CHeroMgr::RemovePlayerSkill, no hero carries player skill %d", lSkillId);
        return;
    }
    if (--skill.lHolders == 0)
        PostHolderChange();
}

CSkill* CHeroMgrSkill::GetUserSkill(int32_t lSkillId)
{
    const int32_t lLevel = std::max(1, g_pUserMgr->GetSkillLv(lSkillId));
    CSkill* pSkill = g_pSkillMgr->GetSkillByLv(lSkillId, lLevel);
    if (!pSkill)
        KX_ERROR("CHeroMgr::GetUserSkill, skill %d has no level %d!", lSkillId, lLevel);
    return pSkill;
}

bool CHeroMgrSkill::Use(int32_t lSkillId)
{
    SPlayerSkill& skill = Find(lSkillId, "UsePlayerSkill");
    // A cooldown just started stands at 0, so 0 already means running and only a negative value is
    // ready.
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle || skill.lElapsed >= 0)
        return false;
    CSkill* pSkill = GetUserSkill(lSkillId);
    if (!pSkill)
        return false;
    // After the level is found, so a missing one costs no cooldown, and before the cast, so a
    // second use during it is refused.
    skill.lElapsed = 0;
    // For the player, from no gate. The wolf pack runs from the cast's column, which for a
    // player's cast is the scene's base column; the other player skills find their own targets.
    SMapCastData cast{nullptr, 0, static_cast<int32_t>(CrtCamp::Player), 0, 0};
    cast.lTileX = g_pSceneMgr->GetSceneInfo().m_lBaseColumn;
    cast.lTileY = g_pSceneMgr->GetBattleRect().top;
    pSkill->CastByPlayer(&cast);
    return true;
}

int32_t CHeroMgrSkill::GetColdTimeLeft(int32_t lSkillId) const
{
    const SPlayerSkill& skill = Find(lSkillId, "GetPlayerSkillColdTimeLeft");
    // This is cooldown time, not clock time: 900 left with three holders is over in 300 ms, and
    // with none it does not fall.
    return skill.lElapsed < 0 ? 0 : skill.lLength - skill.lElapsed;
}

int32_t CHeroMgrSkill::GetColdTime(int32_t lSkillId) const
{
    return Find(lSkillId, "GetPlayerSkillColdTime").lLength;
}

void CHeroMgrSkill::ResetColdTime()
{
    for (SPlayerSkill& skill : m_Skills)
        skill.lElapsed = -1;
}

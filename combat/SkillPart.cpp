/*
 * Keeps the skill parts' clock: once StartClock has set the owner, AdvanceClock adds one scaled
 * step per call.
 */
#include "combat/SkillPart.h"

#include "common/EngineGlobals.h"
#include "engine/TimeAxis.h"
#include "world/Creature.h"
#include "world/ThingSceneHost.h"

int32_t CSkillPart::ClockStep(int32_t lAttackSpeed)
{
    // Widened so the product cannot overflow; the division truncates, so speed 1255 adds 125.
    return static_cast<int32_t>(static_cast<int64_t>(TICK_MS) * lAttackSpeed / 1000);
}

void CSkillPart::StartClock(ICreature* pOwner)
{
    m_pOwner = pOwner;
    m_TickTimer.Start(TICK_MS, "CSkillPartMonster::Create");
}

void CSkillPart::AdvanceClock()
{
    if (m_pOwner)
        m_lClock += ClockStep(m_pOwner->GetCrtPropNum(CrtProp::AttackSpeed));
}

// Reads no member, so it still works after the part is deleted.
bool CSkillPart::OwnerStillThere(int32_t lOwnerUID)
{
    // Unregistered creatures (previews) have no listeners that could delete them.
    if (lOwnerUID == 0)
        return true;
    return g_pThingSceneHost->GetThing(lOwnerUID);
}

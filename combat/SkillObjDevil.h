// The boss's set pieces: lightning down the five battle lines, a guard zone that swallows the
// player's magic elements and throws them back when it falls, clones on the other lines while
// the boss waits at the left edge, and a rain of jumping minions. Most of them change the
// boss's skill list when they end, so it moves on to its next pattern.
#pragma once
#include <cstdint>
#include <deque>

#include "combat/SkillObj.h"
#include "common/EngineGlobals.h"
#include "common/EventSubs.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "world/SkillKey.h"

class ICreature;

// Type 53: one column a tick, two columns further each time, every line of it struck.
class CSkillObjDevilLeiDian : public CSkillObj, public ITimerHandler {
public:
    static constexpr int TIMER_STRIKE = 0;
    static constexpr int32_t SKILL_AFTER[2] = {ToInt(SkillKey::Shield), ToInt(SkillKey::Lightning)};

    CSkillObjDevilLeiDian() = default;

    using CSkillObj::Start;
    // Fails without a caster; the first column is struck inside Start.
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;
    void OnTimer(int nTimerId) override;

protected:
    ~CSkillObjDevilLeiDian() override = default;

private:
    int32_t m_lColumn = 0;  // tile column of the next strike
    CTimer m_StrikeTimer{&g_pTimeAxis, this, TIMER_STRIKE};
};

// Type 50: a guard zone round the boss. While it stands every magic element on the map, and
// each one made meanwhile, becomes a damaging element held over the boss and wears the zone
// down; once it has fallen the held elements are thrown at the heroes' side one by one.
// The boss and the zone are held by UID and looked up before each use: either may go at any
// moment, the zone even inside this object's own absorbing.
class CSkillObjDevilHuZhao : public CSkillObj, public ITimerHandler, public IEventResponse {
public:
    static constexpr int TIMER_THROW = 14;
    static constexpr int THROW_MS = 250;
    static constexpr int32_t SHIELD = 60000;
    static constexpr int32_t ABSORB_WEAR = 1000;
    static constexpr int32_t THROW_DAMAGE = 1000;

    CSkillObjDevilHuZhao() = default;

    using CSkillObj::Start;
    // Fails without a monster caster or when the zone cannot be raised.
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;
    void OnTimer(int nTimerId) override;
    int OnResponse(IEvent* pEvent) override;

protected:
    ~CSkillObjDevilHuZhao() override;

private:
    void Absorb(IMapThing* pElement);
    void OnZoneFallen();

    int32_t m_lBossUID = 0;  // 0 once the boss is released
    int32_t m_lZoneUID = 0;  // 0 once the zone has fallen
    // What the subscriptions were made with: compared and handed back, never followed.
    void* m_pBossKey = nullptr;
    void* m_pZoneKey = nullptr;
    CEventSubs m_Subs{this};
    std::deque<int32_t> m_lstDam;  // damaging elements held, in the order made
    CTimer m_ThrowTimer{&g_pTimeAxis, this, TIMER_THROW};
};

// Type 51: the boss leaps to the left edge of a random line and four clones take the others;
// when the last clone is gone the boss leaps back and changes its skills.
class CSkillObjDevilFengShen : public CSkillObj, public ITimerHandler {
public:
    static constexpr int TIMER_WAIT = 0;
    static constexpr int WAIT_MS = 1000;
    static constexpr int32_t CLONES = 4;
    static constexpr int32_t SKILL_CLONE[2] = {ToInt(SkillKey::CloneShot), ToInt(SkillKey::CloneBlow)};
    static constexpr int32_t RETURN_LINE = 2;
    static constexpr int32_t RETURN_COLUMNS = 6;

    CSkillObjDevilFengShen() = default;

    using CSkillObj::Start;
    // Fails unless the caster is a monster.
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;
    void OnTimer(int nTimerId) override;

protected:
    ~CSkillObjDevilFengShen() override = default;

private:
    std::deque<int32_t> m_lstClone;  // UIDs, in the order made
    CTimer m_WaitTimer{&g_pTimeAxis, this, TIMER_WAIT};
};

// Type 54: ten minions leap from the boss to places round it. It hits nothing and never ends
// by itself; the scene deletes it.
class CSkillObjDevilGeneric : public CSkillObj {
public:
    static constexpr int32_t MINIONS = 10;
    static constexpr int32_t DROP_HEIGHT = 130;

    CSkillObjDevilGeneric() = default;

    using CSkillObj::Start;
    // Fails without a caster.
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;

protected:
    ~CSkillObjDevilGeneric() override = default;
};

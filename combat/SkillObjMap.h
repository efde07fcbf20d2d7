// The player's map skills: objects cast on the battle map rather than by a creature, started
// from the map-cast data with a hit record of the player's side. The defend sword sweeps a
// blade down the clicked row, the generic strike hits near the base, the wolf pack runs five
// wolves down the battle lines. Each ticks on the world axis and deletes itself when done.
#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "combat/SkillObj.h"
#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"

// Type 99: takes the clicked row's gate off the map, then sweeps a four-tile blade two tiles
// further back each tick, AttNum ticks, AttSpace ms apart, the first during the cast.
class CSkillObjMapDefendSword : public CSkillObj, public ITimerHandler {
public:
    CSkillObjMapDefendSword() = default;

    using CSkillObj::Start;
    bool Start(const SMapCastData* pCast, const CSkillHitRecord* pHit) override;
    void OnTimer(int nTimerId) override;

    const POINT& GetPos() const { return m_ptPos; }

protected:
    ~CSkillObjMapDefendSword() override = default;

private:
    void Sweep();

    POINT m_ptPos{0, 0};  // the blade's centre tile
    static constexpr int TIMER_MAP = 0;
    CTimer m_MapTimer{&g_pTimeAxis, this, TIMER_MAP};
};

// Type 101: strikes the first creature the skill may use near the scene's base point, once a
// tick, until it has struck AttNum times; a tick without one does not count.
class CSkillObjMapGeneric : public CSkillObj, public ITimerHandler {
public:
    CSkillObjMapGeneric() = default;

    using CSkillObj::Start;
    bool Start(const SMapCastData* pCast, const CSkillHitRecord* pHit) override;
    void OnTimer(int nTimerId) override;

protected:
    ~CSkillObjMapGeneric() override = default;

private:
    // False when nothing was there to strike.
    bool Strike();
    static constexpr int TIMER_MAP = 0;
    CTimer m_MapTimer{&g_pTimeAxis, this, TIMER_MAP};
};

// Type 102: five pack monsters, one on each battle line, that hit what they pass, each
// creature once for the whole pack, until they meet a guard zone or are gone.
class CSkillObjMapLangQun : public CSkillObj, public ITimerHandler {
public:
    static constexpr int32_t PACK_SIZE = 5;

    CSkillObjMapLangQun() = default;

    using CSkillObj::Start;
    bool Start(const SMapCastData* pCast, const CSkillHitRecord* pHit) override;
    void OnTimer(int nTimerId) override;

    const std::vector<int32_t>& GetPack() const { return m_vecPack; }

protected:
    ~CSkillObjMapLangQun() override = default;

private:
    // Runs one pack monster's scan; false once it met a guard zone and was taken away.
    bool Scan(ICreature* pWolf);

    std::vector<int32_t> m_vecPack;        // UIDs, in the order made
    std::unordered_set<int32_t> m_mapHit;  // UIDs this pack has hit
    static constexpr int TIMER_MAP = 0;
    CTimer m_MapTimer{&g_pTimeAxis, this, TIMER_MAP};
};

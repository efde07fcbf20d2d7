// The charges: the caster itself rushes along a line of world points, one a tick, and strikes
// on the way or where it stops. Its AI and view go on as they were; the object only places it.
// The rush strikes every creature it comes over once, the boss's rush picks its own row end
// from the heroes there, and the dash strikes nothing until it has arrived.
#pragma once
#include <deque>
#include <unordered_set>

#include "combat/SkillObj.h"
#include "common/EngineGlobals.h"
#include "common/FreeList.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"

class ICreature;

class CSkillObjCharge : public CSkillObj, public ITimerHandler {
public:
    using CSkillObj::Start;
    // Fails without a caster; a Start that succeeds has the path and the timer running.
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override;
    // One path point a tick; a caster gone ends the object with no hit.
    void OnTimer(int nTimerId) override;

protected:
    struct SRun {
        int nTimer;
        int nPeriodMs;
        const char* szLabel;
    };
    explicit CSkillObjCharge(const SRun& run) : m_Run(run), m_RunTimer(&g_pTimeAxis, this, run.nTimer) {}
    ~CSkillObjCharge() override = default;

    // The path to the caster's stop; false when there is none to run.
    virtual bool MakePath(ICreature* pCaster) = 0;
    // After the caster is put on a point, and once it has reached the last.
    virtual void OnStep(ICreature* /*pCaster*/) {}
    virtual void OnArrive() = 0;
    // The hit a creature on that tile gets.
    virtual const CSkillHitRecord& HitOnTile(const POINT& /*ptTile*/) const { return m_HitRecord; }

    // The stop a few columns short of the attack point, towards the caster's side. A caster
    // already level with it or past it (by world y) stays where it is for all the steps.
    void MakePathShortOf(ICreature* pCaster, int32_t lColumns, int32_t lSteps);
    // lSteps points from the caster to the stop, the last the stop itself.
    void MakeLine(const POINT& ptFrom, const POINT& ptTo, int32_t lSteps);
    // Every creature there the skill may hit and this charge has not hit yet.
    void HitNewOnTile(const POINT& ptTile);

    std::deque<POINT, TFreeListAlloc<POINT>> m_lstPath;  // world points
    // UIDs hit by this charge
    std::unordered_set<int32_t, std::hash<int32_t>, std::equal_to<int32_t>, TFreeListAlloc<int32_t>> m_mapHit;

private:
    SRun m_Run;
    CTimer m_RunTimer;
};

// The dash: six steps to two columns short of the target, then the standard area hit.
class CSkillObjCongFeng : public CSkillObjCharge {
public:
    CSkillObjCongFeng();

protected:
    ~CSkillObjCongFeng() override = default;
    bool MakePath(ICreature* pCaster) override;
    void OnArrive() override;
};

// The rush: sixty quick steps to one column short of the target, striking on the way and at
// the target.
class CSkillObjCongJi : public CSkillObjCharge {
public:
    CSkillObjCongJi();

protected:
    explicit CSkillObjCongJi(const SRun& run) : CSkillObjCharge(run) {}
    ~CSkillObjCongJi() override = default;
    bool MakePath(ICreature* pCaster) override;
    void OnStep(ICreature* pCaster) override;
    void OnArrive() override;
};

// The boss's rush down its row at the first hero near the battle area's right side, ten times
// as hard on everybody in the way as on the hero it aims at.
class CSkillObjCongJi2 : public CSkillObjCongJi {
public:
    CSkillObjCongJi2();

protected:
    ~CSkillObjCongJi2() override = default;
    bool MakePath(ICreature* pCaster) override;
    const CSkillHitRecord& HitOnTile(const POINT& ptTile) const override;
};

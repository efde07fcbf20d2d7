// The four player skills: how many heroes on the map carry each, and each one's cooldown. A
// cooldown runs as fast as it has holders (each adds its 10 ms every 10 ms) and stands still
// with none, on the world axis.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "scene/HeroModule.h"

class CSkill;

constexpr int32_t PLAYER_SKILLS = 4;
// In the order of the skill bar.
constexpr int32_t PlayerSkillIds[PLAYER_SKILLS] = {303, 103, 403, 203};
// The equip-skill button never lets a sixth hero carry one.
constexpr int32_t MAX_PLAYER_SKILL_HOLDERS = 5;

class CHeroMgrSkill : public IHeroModule, public ITimerHandler {
public:
    static constexpr int TIMER_COLD = 0;
    static constexpr int32_t STEP_MS = 10;

    CHeroMgrSkill();
    CHeroMgrSkill(const CHeroMgrSkill&) = delete;
    CHeroMgrSkill& operator=(const CHeroMgrSkill&) = delete;

    // The lengths from each skill's first level; a skill missing from the tables ends the
    // program.
    bool Init() override;
    void OnChangeSceneModule() override;
    void OnCloseScene() override;
    void OnTimer(int nTimerId) override;

    // By skill id; an id that is none of the four ends the program.
    int32_t GetHolders(int32_t lSkillId) const;
    // One of the four with room for one more holder; never fatal, for data read from files.
    bool CanHold(int32_t lSkillId) const;
    // A sixth holder ends the program. (12,2) when the first comes.
    void AddHolder(int32_t lSkillId);
    // Without a holder it is refused with a line. (12,2) when the last goes.
    void RemoveHolder(int32_t lSkillId);
    // Only in battle and when ready: the cooldown starts and the user's level of the skill is
    // cast. A level the tables lack is refused with a line and starts nothing.
    bool Use(int32_t lSkillId);
    int32_t GetColdTimeLeft(int32_t lSkillId) const;
    int32_t GetColdTime(int32_t lSkillId) const;
    // The four ready; holders and lengths stay.
    void ResetColdTime();

    // The level of the player's skill that the user has trained, a never-trained one at 1; null
    // with a line when the tables have no such level.
    static CSkill* GetUserSkill(int32_t lSkillId);

private:
    struct SPlayerSkill {
        int32_t lSkillId = 0;
        int32_t lHolders = 0;
        int32_t lElapsed = -1;  // ms; -1: ready
        int32_t lLength = 0;    // ms
    };
    SPlayerSkill& Find(int32_t lSkillId, const char* szCaller);
    const SPlayerSkill& Find(int32_t lSkillId, const char* szCaller) const;
    const SPlayerSkill* Lookup(int32_t lSkillId) const;

    SPlayerSkill m_Skills[PLAYER_SKILLS];
    CTimer m_ColdTimer{&g_pTimeAxis, this, TIMER_COLD};
};

// The hero manager's; never null after it is made.
extern CHeroMgrSkill* g_pHeroMgrSkill;

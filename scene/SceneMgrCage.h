// The fifth scene module, the battle stage: during the battle it counts the countdown and the
// battle seconds on a 1000 ms world timer, plays the level's sub-cages one after the other,
// queues their monsters on the five lines and puts the queue on the map every 400 ms. Victory
// comes from here: the last wave sent, its time run out and the field clear.
#pragma once
#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "scene/SceneInfo.h"
#include "scene/SceneModule.h"

class CSubCage;

// Line offset of each row of a formation of N rows (1..5) from the line it is sent on.
constexpr int32_t FormationOffsets[BATTLE_LINE_NUM + 1][BATTLE_LINE_NUM] = {
    {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {-1, 1, 0, 0, 0}, {-1, 0, 1, 0, 0}, {-2, 2, -1, 1, 0}, {-2, -1, 0, 1, 2},
};

// One queued monster.
struct CageSpawnInfo {
    int32_t lMonsterId = 0;
    int32_t lWeight = 0;
    int32_t lTime = 0;  // ms on the stage's spawn clock
    int32_t lLine = 0;
    int32_t lEndFlag = 0;  // its sub-cage's end flag, given as property 5
    int32_t lProp10 = 0;
    int32_t lSubCageId = 0;  // given as property 7
};

// What the stage asks of the scene's story: whether a wave may begin, and that it has. The
// default lets every wave begin and hears nothing, as for a scene without a story.
class ICageStoryHost {
public:
    virtual bool CanStartCage(int32_t /*lSubCageId*/) { return true; }
    virtual void OnStartCage(int32_t /*lSubCageId*/) {}

protected:
    ~ICageStoryHost() = default;
};

class CSceneMgrCage : public ISceneModule, public ITimerHandler {
public:
    static constexpr int TIMER_SECOND = 0;
    static constexpr int TIMER_SPAWN = 1;
    static constexpr int SECOND_MS = 1000;
    static constexpr int SPAWN_MS = 400;

    CSceneMgrCage();
    ~CSceneMgrCage() override;
    CSceneMgrCage(const CSceneMgrCage&) = delete;
    CSceneMgrCage& operator=(const CSceneMgrCage&) = delete;

    bool OnCloseScene() override;
    // The battle (11) starts the stage; its end (12, 13) stops the timers.
    void OnChangeSceneModule(int32_t lPhase) override;
    void OnTimer(int nTimerId) override;

    // Ms of the battle: 0 without waves, minus the seconds left while counting down, then the
    // battle seconds with the running part of the current one; never past the cage's total.
    int32_t BattleTime() const;
    // Held, waiting for a clear field, or not in battle.
    bool IsBattleStop() const;
    // Releasing begins a sub-cage that has not begun, even one still waiting for the field.
    void SetHold(bool bHold);
    // -1 ends the level's time at once; another id starts sub-cages until that one runs.
    void JumpToSubCage(int32_t lSubCageId);

    // Queues one send of the entry on a line the loads choose, with its formation.
    void SendMonster(const CSubCage& sub, int32_t lEntry);
    // Queues the record on its line at lTime, or (below 0) after the latest queued spawn by
    // the interval and not before the spawn clock. Gives the time used.
    int32_t AddSpawn(const CageSpawnInfo& rec, int32_t lTime, int32_t lInterval);

    // The running sub-cage's.
    void ResetLineLoads();
    void SetWaitForClear() { m_bWaitForClear = true; }
    void SetFinal() { m_bFinal = true; }
    ICageStoryHost& Story() { return *m_pStory; }
    // Null gives back the default.
    void SetStoryHost(ICageStoryHost* pStory);

    // For tests and the level-progress bar.
    const CageInfo* GetCage() const { return m_pCage; }
    const CSubCage* GetRunningSubCage() const { return m_pRunning; }
    const std::vector<CageSpawnInfo>& GetSpawnList() const { return m_vSpawns; }
    int32_t GetLineLoad(int32_t lLine) const { return m_lLineLoad[lLine]; }
    int32_t GetElapsed() const { return m_lElapsed; }
    int32_t GetSpawnClock() const { return m_lSpawnClock; }
    bool IsHeld() const { return m_bHeld; }
    bool IsWaitingForClear() const { return m_bWaitForClear; }
    bool IsFinal() const { return m_bFinal; }

private:
    void StartBattle();
    void StopTimers();
    void OnSecond();
    void SpawnDue();
    // The next sub-cage when its second has come, else a second of the running one.
    void NextSecond();
    // False when none is left.
    bool NextSubCage();
    int32_t GetMaxLineLoad() const;
    void DeleteRunning();

    static constexpr int32_t NO_CLOCK = -1;

    const CageInfo* m_pCage = nullptr;  // the running battle's; none after its scene closed
    int32_t m_lTotalTime = NO_CLOCK;    // the last battle's, shown until the next one
    CSubCage* m_pRunning = nullptr;
    ICageStoryHost* m_pStory = nullptr;
    bool m_bHeld = false;
    bool m_bWaitForClear = false;
    bool m_bFinal = false;
    int32_t m_lCountdown = 0;
    int32_t m_lElapsed = 0;
    int32_t m_lSpawnClock = 0;
    int32_t m_lLastSpawnTime = 0;
    int32_t m_lNextSubCage = 0;
    uint32_t m_uLastTick = 0;
    int32_t m_lLineLoad[BATTLE_LINE_NUM] = {};
    std::vector<CageSpawnInfo> m_vSpawns;  // in the order queued, not in time order
    CTimer m_SecondTimer{&g_pTimeAxis, this, TIMER_SECOND};
    CTimer m_SpawnTimer{&g_pTimeAxis, this, TIMER_SPAWN};
};

// Made with the scene manager; never null after it.
extern CSceneMgrCage* g_pSceneMgrCage;

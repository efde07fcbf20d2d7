// The seventh and last scene module, the control module: the timed steps of a level (the title's
// opening scroll, the intro with its preview monsters, the way to the base, the monster show, the
// heroes, energy and gates of the ready battle, the defeat test and the level's end with its
// windows), the switches the stories hold (the story pause that effects wait on, the battle halt
// that the gates read, the stage's hold, and the refusals of monsters' turns and of every
// creature's acts) and the layout a won level keeps for the next. The switches belong to one
// scene: a load or a close turns them off, so a story cut short cannot hold the next level.
#pragma once
#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/EventSubs.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"
#include "scene/HeroLayout.h"
#include "scene/SceneModule.h"
#include "world/MapThing.h"

class IMapThing;

class CSceneMgrControl : public ISceneModule, public ITimerHandler {
public:
    static constexpr int32_t SHOW_LEAVE_STATUS = 8002;
    static constexpr int32_t ARRIVAL_STATUS = 10004;
    static constexpr int32_t ARRIVAL_MAGIC = 90019;

    // The timers, by the number each is added under; 0 to 3 never outlive a phase.
    static constexpr int TIMER_OPEN_VIEW = 0;
    static constexpr int TIMER_END_VIEW = 1;
    static constexpr int TIMER_TO_BASE = 2;
    static constexpr int TIMER_FINISH = 3;
    static constexpr int TIMER_DEFEAT = 4;
    static constexpr int TIMER_SHOW = 5;
    static constexpr int TIMER_SHOW_LEAVE = 6;
    static constexpr int TIMER_SHOW_END = 7;
    static constexpr int TIMER_COUNT = 8;
    static constexpr int OPEN_VIEW_MS = 100;
    static constexpr int END_VIEW_MS = 2000;
    static constexpr int TO_BASE_MS = 1000;
    static constexpr int FINISH_MS = 1500;
    static constexpr int DEFEAT_MS = 100;
    static constexpr int SHOW_MS = 990;
    static constexpr int SHOW_LEAVE_MS = 50;
    static constexpr int SHOW_END_MS = 1200;

    // Where the intro shows monsters, by row: positions 1..169 of the 13 x 13 tiles round the
    // view point, a 0 ending the row.
    static constexpr int32_t PREVIEW_ROWS = 5;
    static constexpr int32_t PREVIEW_ROW_SIZE = 30;
    static const int32_t PreviewPatterns[PREVIEW_ROWS][PREVIEW_ROW_SIZE];

    CSceneMgrControl() = default;
    CSceneMgrControl(const CSceneMgrControl&) = delete;
    CSceneMgrControl& operator=(const CSceneMgrControl&) = delete;

    bool OnLoadScene() override;
    bool OnCloseScene() override;
    // Each phase's step; timers 0 to 3 go first, whatever the phase.
    void OnChangeSceneModule(int32_t lPhase) override;
    void OnTimer(int nTimerId) override;

    bool IsStoryPause() const { return m_bStoryPause; }
    void SetStoryPause(bool bPause) { m_bStoryPause = bPause; }
    bool IsBattleHalt() const { return m_bBattleHalt; }
    void SetBattleHalt(bool bHalt) { m_bBattleHalt = bHalt; }
    // The battle stage's hold.
    void SetCageHold(bool bHold);
    // While on, every monster's turn (4,5), or every creature's act (2,6), is refused when it
    // is asked. Saying the same twice changes nothing.
    void VetoMonsterTurn(bool bOn);
    void VetoActs(bool bOn);

    // The next window of a won level's end: the new hero, the new skill, then the level's close;
    // a step with nothing to show passes to the next at once. Nothing without a scene or after
    // the last.
    void NextFinishStep();
    int32_t GetFinishStep() const { return m_lFinishStep; }

    // The intro's monsters: the scene's list, or else picks from its waves.
    void ShowListedMonsters();
    void ShowCageMonsters();
    // A monster id at a position 1..169 round the view point; anything else ends the program.
    void ShowMonster(int32_t lMonsterId, int32_t lPosition);
    // The scene's heroes list with their skills, the start energy and the monsters 98.
    void PlaceListedHeroes();

    // The scene's heroes, their skills (the one in the basic attack's place first, four at
    // most), the energy and the monsters 98, into the profile's layout; what does not fit its
    // bytes is clamped, a hero whose tile or class does not fit is left out with a line.
    void StoreLayout();
    // The profile's layout set down: its energy, its monsters 98 on free hero tiles, its heroes
    // with their skills at the levels the profile has learned (a level below 1 as 1), then every
    // hero at full HP with its bar hidden. A layout that does not read is ignored with a line;
    // a hero outside the battle rectangle or a skill without a record is skipped with one.
    void PlaceStoredLayout();

    // The monster show's counters and who is in it, for the tests.
    int32_t GetShowStep() const { return m_lShowStep; }
    int32_t GetShowTick() const { return m_lShowTick; }
    int32_t GetShowLeader() const { return m_lShowLeader; }
    const std::vector<int32_t>& GetShowList() const { return m_vecShowList; }

private:
    // Answers every asked event it hears with a refusal.
    class CRefuser : public IEventResponse {
    public:
        int OnResponse(IEvent*) override { return 0; }
    };
    // Heroes arriving while the show's reach is marked.
    class CArrivalListener : public IEventResponse {
    public:
        int OnResponse(IEvent* pEvent) override;
    };

    void Veto(EventClass eType, ThingEvt eSub, bool bOn);
    void ClearFields();
    void ListenForArrivals(bool bOn);

    void OnIntro();
    void OnAtBase();
    void OnBattleReady();
    void OnBattleWon();
    void OnBattleLost();
    void AdvanceMaxScene();
    void ShowStep();
    void ShowLeaveTick();
    void CheckDefeat();

    void PlaceGates();
    void PlaceExtraMonsters(int32_t lCount);
    void PlaceLayoutHero(const HeroLayoutRecord& rec);
    static void MarkArrival(IMapThing* pThing);
    // The UID of the monster made at a line's start tile, or 0.
    static int32_t MakeLineMonster(int32_t lMonsterId, int32_t lLine);

    bool m_bStoryPause = false;
    bool m_bBattleHalt = false;
    int32_t m_lFinishStep = 0;
    int32_t m_lShowStep = 0;
    int32_t m_lShowTick = 0;
    int32_t m_lShowLeader = 0;          // UID
    std::vector<int32_t> m_vecShowList;  // UIDs of the other show monsters
    CRefuser m_Refuser;
    CArrivalListener m_Arrivals;
    CEventSubs m_RefuserSubs{&m_Refuser};
    CEventSubs m_ArrivalSubs{&m_Arrivals};
    CTimerRange m_Timers{&g_pTimeAxis, this, 0, TIMER_COUNT - 1};
};

// Made with the scene manager; never null after it.
extern CSceneMgrControl* g_pSceneMgrControl;

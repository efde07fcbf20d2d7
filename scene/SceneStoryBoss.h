// The chapter's boss levels. In 615 the boss arrives as a short cut-scene at the battle light,
// with escorts that wait at their places; a guard keeps the boss alive until the captain of the
// fourth wave falls, the deaths of the waves' monsters start the next wave, a hero placed too
// far forward is struck at once, and a herald comes on when the boss leaves. In 616 the boss
// just stands where the battle will be fought.
// Monsters are held by UID and looked up at each use: any of them may die or be swept between
// two seconds of the arrival, and a call that makes or changes a monster may close the scene.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"
#include "scene/SceneStory.h"

class ICreature;
class IMapThing;

class CSceneStory_615 : public CSceneStory {
public:
    static constexpr int TIMER_ARRIVAL = 100;
    static constexpr int ARRIVAL_MS = 990;
    static constexpr int32_t BOSS_GUARD = 99007;
    static constexpr int32_t BOSS_SUB_CAGE = 5;
    static constexpr int32_t ARRIVAL_SPEED = 200;
    static constexpr int32_t STRIKE_COLUMNS = 10;  // from the battle's left edge, included
    static constexpr int32_t TICK_READY = 3;       // the scene moves on to the battle's start
    static constexpr int32_t TICK_RELEASE = 15;    // the escorts walk on

    ~CSceneStory_615() override;

    // Takes the battle light over: the arrival starts, and moves the scene on itself.
    int OnBattleLight() override;
    void OnChangeSceneModule(int32_t lPhase) override;
    void OnTimer(int nTimerId) override;

    // For tests.
    int32_t GetTicks() const { return m_lTicks; }
    const std::vector<int32_t>& GetEscorts() const { return m_vEscorts; }
    int32_t GetBossUID() const { return m_lBossUID; }

private:
    // Heroes made (3,1) and the boss's release (4,2).
    int OnArrival(IEvent* pEvent);
    // Deaths of monsters that report them (4,7).
    int OnDeath(IEvent* pEvent);
    // Marks itself when the story is deleted during a call, so the caller returns at once.
    class CAliveWatch {
    public:
        explicit CAliveWatch(CSceneStory_615& story);
        ~CAliveWatch();
        CAliveWatch(const CAliveWatch&) = delete;
        CAliveWatch& operator=(const CAliveWatch&) = delete;
        bool Gone() const { return m_bGone; }

    private:
        CSceneStory_615& m_Story;
        bool* m_pOuter;
        bool m_bGone = false;
    };

    // False when the story went during the tick.
    bool ArrivalTick(int32_t lTick);
    // An escort on the line's start tile, lDx columns to the right, in a hurry; false when the
    // story went meanwhile. One that cannot be made is left out.
    bool AddEscort(int32_t lLine, int32_t lDx);
    bool AddBoss();
    void HoldArrivals();
    void ReleaseEscorts();
    void OnHeroCreated(IMapThing* pHero);
    void OnBossReleased(void* pBoss);
    void OnMonsterDied(IMapThing* pThing);
    ICreature* Boss() const;
    void ForgetBoss();

    CStoryRelay<CSceneStory_615> m_Arrival{*this, &CSceneStory_615::OnArrival};
    CStoryRelay<CSceneStory_615> m_Death{*this, &CSceneStory_615::OnDeath};
    int32_t m_lTicks = 0;
    std::vector<int32_t> m_vEscorts;
    int32_t m_lBossUID = 0;
    void* m_pBossKey = nullptr;  // the sender the release subscription names; never read through
    bool* m_pGone = nullptr;     // the innermost watch
};

class CSceneStory_616 : public CSceneStory {
public:
    static constexpr int32_t BOSS_COLUMNS = 6;  // right of line 2's start

    void OnChangeSceneModule(int32_t lPhase) override;
};

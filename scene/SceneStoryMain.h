// The title scene's story, the prologue of a new game. A profile without progress gets the
// scene's prepared heroes on the title map; when the new game starts the screen fades in from
// black while the camera scrolls to the battle, a boss walks in, the intro monsters march along
// the lines, three tips tell the tale, and the screen fades out into the first level, which is
// saved as the furthest scene. A profile with progress sees the plain title.
#pragma once
#include <cstddef>
#include <cstdint>

#include "scene/SceneStory.h"

class ICreature;

class CSceneStory_Main : public CSceneStory {
public:
    // On the world axis, so a paused game holds the prologue where it is.
    static constexpr int TIMER_TICK = 100;
    static constexpr int TIMER_FADE_IN = 101;
    static constexpr int TIMER_FADE_OUT = 102;
    static constexpr int TICK_MS = 990;
    static constexpr int FADE_MS = 25;

    static constexpr int32_t BOSS_LINE = 2;
    static constexpr int32_t BOSS_SPEED = 200;
    static constexpr int32_t INTRO_SPEED = 100;
    static constexpr int32_t HERO_GUARD = 99006;
    static constexpr int32_t TIP_ARRIVAL = 10001;
    static constexpr int32_t TIP_MARCH = 10002;
    static constexpr int32_t TIP_LAST = 10003;
    static constexpr int32_t TICK_BOSS_STOPS = 4;
    static constexpr int32_t TICK_MARCH_TIP = 6;
    static constexpr int32_t TICK_MONSTERS_STOP = 10;
    static constexpr int32_t TICK_LAST = 13;
    static constexpr int32_t MASK_BLACK = 255;

    CSceneStory_Main() = default;
    // Its darkening goes with it.
    ~CSceneStory_Main() override;
    CSceneStory_Main(const CSceneStory_Main&) = delete;
    CSceneStory_Main& operator=(const CSceneStory_Main&) = delete;

    // A profile loaded: a new game gets its heroes.
    int OnResponse(IEvent* pEvent) override;
    // Nothing on the title acts; the story waits for a profile.
    void OnLoadScene() override;
    // The new game (3) fades in; the camera's arrival (5) starts the prologue.
    void OnChangeSceneModule(int32_t lPhase) override;
    void OnTimer(int nTimerId) override;

    int32_t GetBossUID() const { return m_lBossUID; }
    int32_t GetTickCount() const { return m_lTicks; }
    int32_t GetMaskLevel() const { return m_lMask; }

protected:
    void OnStep(int32_t lStep) override;

private:
    void PlaceHeroes();
    void PlaceHero(int32_t lClass, int32_t lColumn, int32_t lRow, int32_t lLook, const int32_t* pKeys, size_t nKeys);
    void OnTick();
    // False when the story has gone meanwhile.
    bool SendIntroMonsters();
    // The story taken before a call is no longer the scene's: the call deleted it. Static, so
    // nothing of the gone story is touched.
    static bool IsGone(const CSceneStory* pSelf);
    void OnFadeIn();
    void OnFadeOut();
    // On the start tile of battle line 0..4, walking at that speed; null when it cannot be made.
    static ICreature* CreateOnLine(int32_t lMonsterId, int32_t lLine, int32_t lSpeed);

    int32_t m_lBossUID = 0;
    int32_t m_lTicks = 0;
    int32_t m_lMask = 0;  // 0 none .. 255 black
};

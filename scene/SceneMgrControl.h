// The seventh and last scene module, the control module: the timed steps of a level, the
// switches the stories hold (the story pause that effects wait on, the battle halt that the
// gates read, and the refusals of monsters' turns and of every creature's acts) and the layout
// a won level keeps for the next. The switches belong to one scene: a load or a close turns them
// off, so a story cut short cannot hold the next level.
#pragma once
#include <cstdint>

#include "engine/CallbackObj.h"
#include "scene/HeroLayout.h"
#include "scene/SceneModule.h"

class CSceneMgrControl : public ISceneModule {
public:
    static constexpr int32_t EXTRA_MONSTER_ID = 98;

    CSceneMgrControl() = default;
    // Takes its refusals off the event server.
    ~CSceneMgrControl();
    CSceneMgrControl(const CSceneMgrControl&) = delete;
    CSceneMgrControl& operator=(const CSceneMgrControl&) = delete;

    bool OnLoadScene() override;
    bool OnCloseScene() override;

    bool IsStoryPause() const { return m_bStoryPause; }
    void SetStoryPause(bool bPause) { m_bStoryPause = bPause; }
    bool IsBattleHalt() const { return m_bBattleHalt; }
    void SetBattleHalt(bool bHalt) { m_bBattleHalt = bHalt; }
    // While on, every monster's turn (4,5), or every creature's act (2,6), is refused when it
    // is asked. Saying the same twice changes nothing.
    void VetoMonsterTurn(bool bOn);
    void VetoActs(bool bOn);

    // The scene's heroes, their skills (the one in the basic attack's place first, four at
    // most), the energy and the monsters 98, into the profile's layout; what does not fit its
    // bytes is clamped, a hero whose tile or class does not fit is left out with a line.
    void StoreLayout();
    // The profile's layout set down: its energy, its monsters 98 on free hero tiles, its heroes
    // with their skills at the levels the profile has learned (a level below 1 as 1), then every
    // hero at full HP with its bar hidden. A layout that does not read is ignored with a line;
    // a hero outside the battle rectangle or a skill without a record is skipped with one.
    void PlaceStoredLayout();
    void NextFinishStep() {}

private:
    // Answers every asked event it hears with a refusal.
    class CRefuser : public IEventResponse {
    public:
        int OnResponse(IEvent*) override { return 0; }
    };

    static void Veto(int32_t lType, int32_t lSub, CRefuser* pRefuser, bool bOn);
    void ClearFields();
    void PlaceExtraMonsters(int32_t lCount);
    void PlaceLayoutHero(const HeroLayoutRecord& rec);

    bool m_bStoryPause = false;
    bool m_bBattleHalt = false;
    CRefuser m_Refuser;
};

// Made with the scene manager; never null after it.
extern CSceneMgrControl* g_pSceneMgrControl;

// The scene manager: scenes, their modules and the scene phase.
#pragma once
#include <cstdint>
#include <vector>

#include "common/GlobalSetting.h"
#include "map/MapSceneHost.h"
#include "platform/win/WinTypes.h"
#include "scene/LevelPreload.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgrCage.h"
#include "scene/SceneMgrControl.h"
#include "scene/SceneModule.h"
#include "scene/SceneMgrThing.h"
#include "world/ThingSceneHost.h"

class ICanvas;

class CSceneMgr : public IMapSceneHost, public IThingSceneHost {
public:
    CSceneMgr();
    ~CSceneMgr();
    // Makes the scene modules on the first call and starts each in order; the first that
    // fails stops start-up.
    bool Init();
    // The scene table's records; none before Init.
    const SceneInfo* FindScene(int32_t lId) const;
    const CageInfo* FindCage(int32_t lId) const;
    // The scene of the table's record becomes current: the one before is closed, its map is
    // loaded, its music started and every module sets it up; the phase stays. A missing id
    // or a map that does not load leaves no scene current (phase 0).
    bool LoadScene(int32_t lId);
    // The current scene goes; only a won battle (12) keeps what it gave, saved with the souls
    // that landed after its end windows saved, a battle being
    // prepared, fought or lost has the profile read again from its save. Nothing is open at
    // phase 0 without a scene, and then it is false.
    bool CloseScene();
    // While the modules hear a close: what the closing takes away (its things) must not be
    // answered with new ones.
    bool IsClosing() const { return m_bClosing; }
    // Loads a level and shows its loading (phase 6).
    bool EnterScene(int32_t lId);
    // The title scene, loaded unless it is current, with the title menu (1) or the chapters (2);
    // false when its map does not load, and then no scene is current.
    bool GotoMainScene();
    bool GotoSceneSelect();
    // The current level from its start; not the title.
    void RestartScene();
    // The level after the current one, or after a chapter's last the chapters at the next.
    void EnterNextScene();
    // A level is being played or is ending.
    bool IsInLevel() const;
    // A won level (12) saves what its end windows keep: the new hero and skill its notices
    // give, with the furthest scene, the kept layout and the souls in. False when not won or
    // not written.
    bool SaveWonLevel();
    // At game end: closes the current scene.
    void Release();
    // The scene's tile markers, drawn by the map between the ground and the items.
    void DrawTile(ICanvas* pCanvas) override;
    // The battle stage's: its time (below 0 the countdown), whether it stands still, the
    // stories' hold and jump.
    int BattleTime() const { return g_pSceneMgrCage->BattleTime(); }
    bool IsBattleStop() const { return g_pSceneMgrCage->IsBattleStop(); }
    void SetCageHold(bool bHold) { g_pSceneMgrControl->SetCageHold(bHold); }
    void JumpToSubCage(int32_t lSubCageId) { g_pSceneMgrCage->JumpToSubCage(lSubCageId); }

    // The current scene's thing registry.
    bool CreateThing(IMapThing* pThing) override { return g_pSceneMgrThing->CreateThing(pThing); }
    bool RemoveThing(IMapThing* pThing) override { return g_pSceneMgrThing->RemoveThing(pThing); }
    IMapThing* GetThing(int32_t lUID) override { return g_pSceneMgrThing->GetThing(lUID); }
    bool HasScene() override { return m_pScene != nullptr; }
    int32_t GetMonsterLevel() override { return m_pScene ? m_pScene->m_lChapter : 0; }
    bool IsNoSoul() override { return GetSceneInfo().m_bPlain != 0; }
    bool IsInBattle(int32_t lTileX, int32_t lTileY) override { return IsInBattleRect(lTileX, lTileY); }
    CSceneMgrThing& GetThingRegistry() { return *g_pSceneMgrThing; }
    // The registry's things by UID, so effects that walk them do so in a fixed order.
    void GetThings(std::vector<IMapThing*>& vecOut) override;
    RECT GetBattleRect() override { return GetSceneInfo().m_rcBattle; }
    POINT GetBasePoint() override { return GetSceneInfo().m_ptBase; }
    // The control module's switches.
    bool IsStoryPause() override { return g_pSceneMgrControl->IsStoryPause(); }
    void SetStoryPause(bool bPause) { g_pSceneMgrControl->SetStoryPause(bPause); }
    // The windows ask the scene's story before a player's action (StoryEventId); 0 cancels it.
    // Without a story every action goes ahead.
    int SendStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2);
    ICreature* GetWeakestHero() override { return g_pSceneMgrThing->GetWeakestHero(); }
    bool HasEnemy(bool bEndOnly, bool bSkipIgnored) const { return g_pSceneMgrThing->HasEnemy(bEndOnly, bSkipIgnored); }
    bool IsEnemyPastBase() const { return g_pSceneMgrThing->IsEnemyPastBase(); }
    void KillAllEnemies() { g_pSceneMgrThing->KillAllEnemies(); }
    IMapThing* FindMonster(int32_t lMonsterId) const { return g_pSceneMgrThing->FindMonster(lMonsterId); }
    int32_t CountMonster(int32_t lMonsterId) const { return g_pSceneMgrThing->CountMonster(lMonsterId); }
    bool HasSoulExp() const { return g_pSceneMgrThing->HasSoulExp(); }

    // The current scene's record, in the script module's table; a blank one (id 0) while
    // no scene is current.
    const SceneInfo& GetSceneInfo() const;

    // The tile module's.
    // All four edges included; false while no scene is loaded.
    bool IsInBattleRect(int32_t lTileX, int32_t lTileY) const;
    // The start tile of battle line 0..4. Another line, or no scene loaded, gives false and
    // the point (0, 0).
    bool GetLineTile(int32_t lLine, POINT& ptTile) const override;
    const std::vector<POINT>& GetPlaceTiles() const;
    bool GetFreeHeroTile(POINT& ptTile) const;
    // A random hero tile of the scene that is not blocked and has no monster; false when none.
    bool GetRandFreeHeroTile(POINT& ptTile) const;
    bool GetCursorCell(POINT& ptCell) const;
    bool IsBattleHalt() override { return g_pSceneMgrControl->IsBattleHalt(); }
    void SetBattleHalt(bool bHalt) { g_pSceneMgrControl->SetBattleHalt(bHalt); }
    // The next window of a won level's end; the windows of a new hero and a new skill call it
    // when they close.
    void NextFinishStep() { g_pSceneMgrControl->NextFinishStep(); }
    bool IsSceneLoaded() const { return m_pScene != nullptr; }

    // The only writer of the phase: stored, posted as (13,1), then heard by every module in
    // order. A module may change it again while it hears it; the change nests.
    void ChangeSceneModule(ScenePhase ePhase);
    ScenePhase GetSceneModule() const { return g_GlobalSetting.GetScenePhase(); }
    // The steps of a scene; each is false and does nothing without a scene or in another phase.
    bool OpenSceneView();               // 3 -> 4
    bool StartSceneView(bool bSmooth);  // 6 -> 7, the camera to the view point
    bool EndSceneView();                // 7 -> 8
    bool SkipSceneView();               // below 10: on to 9, the camera jumping to the base
    bool StartBattle();                 // 10 -> 11
    // For tests: puts a module in the place of the one at that place; gives back the old one.
    ISceneModule* SwapModule(size_t nIndex, ISceneModule* pModule);

    // The debug keys' battle controls.
    // The player's creatures die; the scene's elements, boxes, souls and element makers go.
    void StopBattleThings() { g_pSceneMgrThing->StopBattleThings(); }
    // Forbids the AI of every monster of camp 1.
    void FreezeEnemies() { g_pSceneMgrThing->FreezeEnemies(); }
    // The battle (phase 11) is won (12) or lost (13); any other phase stays.
    bool WinBattle();
    bool LoseBattle();
    // Brings the tile to the middle of the screen, gliding or at once.
    void MoveCamera(int32_t lTileX, int32_t lTileY, bool bSmooth);
    // The camera has arrived: the opening scroll (4) and the way to the base (8) are over.
    void OnCameraMoveEnd();

private:
    // True with a scene and the phase given, and then the next one is written.
    bool Step(ScenePhase eFrom, ScenePhase eTo);
    // Every module hears a load or a close; one that fails ends the program.
    void TellModules(bool bLoad);
    bool GotoTitle(ScenePhase ePhase);

    IMapSceneHost* m_pPrevHost = nullptr;
    IThingSceneHost* m_pPrevThingHost = nullptr;
    std::vector<ISceneModule*> m_vModules;    // in the order they hear every broadcast
    std::vector<const char*> m_vModuleNames;  // for the line of a module that fails
    const SceneInfo* m_pScene = nullptr;  // the script module's; never owned
    bool m_bClosing = false;
    CLevelPreload m_LevelPreload;
};

extern CSceneMgr* g_pSceneMgr;

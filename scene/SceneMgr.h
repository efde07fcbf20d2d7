// The scene manager: scenes, their modules and the scene phase.
#pragma once
#include <cstdint>

#include "map/MapSceneHost.h"
#include "platform/win/WinTypes.h"
#include "scene/SceneMgrThing.h"
#include "world/ThingSceneHost.h"

class ICanvas;

// The record of the current scene; until the scenes read their own, it holds the sample
// battle's values and tests may change it.
struct SceneInfo {
    POINT m_ptBase{96, 95};
    RECT m_rcBattle{87, 91, 105, 99};  // columns and rows, all edges included
    int32_t m_lBaseColumn = 107;       // where the gate monsters stand
    int32_t m_lMonsterLevel = 1;
    int32_t m_bNoSoul = 0;
};

class CSceneMgr : public IMapSceneHost, public IThingSceneHost {
public:
    CSceneMgr();
    ~CSceneMgr();
    bool Init();
    // The title scene, phase 1.
    void GotoMainScene();
    // A level is being played or is ending.
    bool IsInLevel() const;
    // Closes the current scene.
    void Release();
    // The scene's tile markers, drawn by the map between the ground and the items.
    void DrawTile(ICanvas* pCanvas) override;
    // Milliseconds of the running battle.
    int BattleTime() const { return 0; }

    // The current scene's thing registry.
    bool CreateThing(IMapThing* pThing) override { return m_Things.CreateThing(pThing); }
    bool RemoveThing(IMapThing* pThing) override { return m_Things.RemoveThing(pThing); }
    IMapThing* GetThing(int32_t lUID) override { return m_Things.GetThing(lUID); }
    CSceneMgrThing& GetThingRegistry() { return m_Things; }

    SceneInfo& GetSceneInfo() { return m_SceneInfo; }
    bool IsInBattleRect(int32_t lTileX, int32_t lTileY) const;

private:
    IMapSceneHost* m_pPrevHost = nullptr;
    IThingSceneHost* m_pPrevThingHost = nullptr;
    CSceneMgrThing m_Things;
    SceneInfo m_SceneInfo;
};

extern CSceneMgr* g_pSceneMgr;

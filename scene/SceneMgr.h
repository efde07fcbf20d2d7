// The scene manager: scenes, their modules and the scene phase.
#pragma once
#include "map/MapSceneHost.h"

class ICanvas;

class CSceneMgr : public IMapSceneHost {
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

private:
    IMapSceneHost* m_pPrevHost = nullptr;
};

extern CSceneMgr* g_pSceneMgr;

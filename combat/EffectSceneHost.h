// What effects ask of the scene: the things it holds and its battle rectangle. The scene
// manager implements it and registers itself in g_pEffectSceneHost; effects sit below the
// scene and cannot see it otherwise. Without a host a row holds nobody and the battle area
// has no left edge zone and no story holds it.
#pragma once
#include <vector>

#include "platform/win/WinTypes.h"

class IMapThing;

class IEffectSceneHost {
public:
    virtual void GetThings(std::vector<IMapThing*>& vecOut) = 0;
    // Columns and rows, all edges included.
    virtual RECT GetBattleRect() = 0;
    // True while a scene story holds a scripted step.
    virtual bool IsStoryPause() = 0;

protected:
    ~IEffectSceneHost() = default;
};

extern IEffectSceneHost* g_pEffectSceneHost;

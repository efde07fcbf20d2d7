// What effects and map skills ask of the scene: the things it holds, its battle rectangle and
// base point. The scene manager implements it and registers itself in g_pEffectSceneHost;
// effects sit below the scene and cannot see it otherwise. Without a host a row holds nobody,
// the battle area has no left edge zone and the map skills find no place to act.
#pragma once
#include <vector>

#include "platform/win/WinTypes.h"

class IMapThing;

class IEffectSceneHost {
public:
    virtual void GetThings(std::vector<IMapThing*>& vecOut) = 0;
    // Columns and rows, all edges included.
    virtual RECT GetBattleRect() = 0;
    // The tile the player's map strikes aim round.
    virtual POINT GetBasePoint() = 0;

protected:
    ~IEffectSceneHost() = default;
};

extern IEffectSceneHost* g_pEffectSceneHost;

// What the map asks of the scene it shows. The scene manager implements it and registers
// itself in g_pMapSceneHost when it is created; the map sits below the scene and cannot see
// it otherwise. Without a host the map draws no scene markers.
#pragma once

class ICanvas;

class IMapSceneHost {
public:
    // The scene's tile markers, drawn between the ground and the items.
    virtual void DrawTile(ICanvas* pCanvas) = 0;

protected:
    ~IMapSceneHost() = default;
};

// Never null: a do-nothing host until the scene manager registers, and again once it goes.
extern IMapSceneHost* g_pMapSceneHost;
IMapSceneHost* GetNullMapSceneHost();

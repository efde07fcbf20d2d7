// A thing with a view on the map: the sweep deletes it once its view leaves the visible area,
// and its release gives the view back.
#pragma once
#include "world/MapThing.h"

class CViewThing : public IMapThing {
public:
    int32_t IsSceneOwned() override { return 3; }
    void DeleteIfHidden() override;
    // The mouse pointer went over the view; boxes and magic elements collect themselves.
    void OnPick() override {}
    // False without a view.
    virtual bool IsInView();

protected:
    // Released goes out while the view is still there; the view goes after.
    void OnRelease() override;
};

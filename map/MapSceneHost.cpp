/*
 * Points the map at a do-nothing host from static initialisation on, so drawing needs no null
 * check.
 */
#include "map/MapSceneHost.h"

namespace {

class CNullMapSceneHost : public IMapSceneHost {
public:
    void DrawTile(ICanvas*) override {}
};
CNullMapSceneHost g_NullMapSceneHost;

}  // namespace

IMapSceneHost* g_pMapSceneHost = &g_NullMapSceneHost;

IMapSceneHost* GetNullMapSceneHost()
{
    return &g_NullMapSceneHost;
}

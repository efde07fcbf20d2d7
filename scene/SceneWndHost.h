// What the scene asks of the windows: what the cursor carries and whether the mouse is over a
// control rather than the map. The window manager implements it and registers itself in
// g_pSceneWndHost; the scene sits below the windows and cannot see them otherwise. Until then
// the do-nothing host answers that the cursor carries nothing and no control is hovered.
#pragma once
#include <cstdint>

class ISceneWndHost {
public:
    // CURSOR_ITEM_*; CURSOR_ITEM_NONE when nothing is carried.
    virtual int32_t GetCursorItemType();
    // A control of the desktop is under the mouse.
    virtual bool HasHoverCtrl();

protected:
    ~ISceneWndHost() = default;
};

// Never null.
extern ISceneWndHost* g_pSceneWndHost;

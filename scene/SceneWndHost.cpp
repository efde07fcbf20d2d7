#include "scene/SceneWndHost.h"

#include "common/CursorItem.h"

namespace {

class CNullSceneWndHost : public ISceneWndHost {};
CNullSceneWndHost g_NullSceneWndHost;

}  // namespace

ISceneWndHost* g_pSceneWndHost = &g_NullSceneWndHost;

int32_t ISceneWndHost::GetCursorItemType()
{
    return CURSOR_ITEM_NONE;
}

bool ISceneWndHost::HasHoverCtrl()
{
    return false;
}

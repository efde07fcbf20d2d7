/*
 * Supplies do-nothing answers for each call of the window host, and a host object made of them, so
 * the scene can run with no windows behind it.
 */
#include "scene/SceneWndHost.h"

#include "common/CursorItem.h"

namespace {

class CNullSceneWndHost : public ISceneWndHost {};
CNullSceneWndHost g_NullSceneWndHost;

}  // namespace

// Whoever registers another host must point this back before that host is destroyed, since callers
// use it without a check.
ISceneWndHost* g_pSceneWndHost = &g_NullSceneWndHost;

int32_t ISceneWndHost::GetCursorItemType()
{
    return CURSOR_ITEM_NONE;
}

bool ISceneWndHost::HasHoverCtrl()
{
    return false;
}

void ISceneWndHost::SetFixedTip(int32_t, ITipClickListener*) {}

void ISceneWndHost::ClearFixedTip() {}

void ISceneWndHost::SetInfoOffset(int32_t) {}

void ISceneWndHost::ShowHand(int32_t, int32_t, int32_t, int32_t, int32_t) {}

void ISceneWndHost::AddHand(const ST_HandTip&, int32_t) {}

void ISceneWndHost::ClearHand() {}

bool ISceneWndHost::IsWndVisible(int)
{
    return false;
}

bool ISceneWndHost::ShowWnd(int, bool)
{
    return false;
}

int ISceneWndHost::SendWndMsg(int, int, intptr_t, intptr_t)
{
    return 0;
}

void ISceneWndHost::SetTipID(int32_t, int32_t) {}

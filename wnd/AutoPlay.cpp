/*
 * Switches automatic play on from an environment variable and, at each step of an unpaused battle,
 * picks at most one pickable thing from the map. The windows and map flags both start from that
 * variable and can then be set separately. Step does not test them, so that is left to its caller.
 */
#include "wnd/AutoPlay.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/GlobalSetting.h"
#include "display/MapItem.h"
#include "scene/SceneMgr.h"
#include "world/MapThing.h"
#include "wnd/WndMgr.h"

namespace {

bool s_bWindows = CAutoPlay::Wanted();
bool s_bMap = CAutoPlay::Wanted();

}  // namespace

bool CAutoPlay::Wanted()
{
    const char* sz = std::getenv("CORVANE_AUTOPLAY");
    return sz && std::strcmp(sz, "1") == 0;
}

bool CAutoPlay::IsWindows()
{
    return s_bWindows;
}

void CAutoPlay::SetWindows(bool bOn)
{
    s_bWindows = bOn;
}

bool CAutoPlay::IsMap()
{
    return s_bMap;
}

void CAutoPlay::SetMap(bool bOn)
{
    s_bMap = bOn;
}

void CAutoPlayer::Step()
{
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle || g_GlobalSetting.m_bWorldPaused)
        return;
    // A tip that asks for a click is read first, as a patient player would.
    if (g_pWndMgr->IsTipAwaitingClick())
        return;
    TouchMagicElement();
}

bool CAutoPlayer::TouchMagicElement()
{
    std::vector<IMapThing*> vecThings;
    g_pSceneMgr->GetThings(vecThings);
    for (IMapThing* pThing : vecThings) {
        if (pThing->GetKind() != ThingKind::MagicEle)
            continue;
        // One already flying has lost the flag.
        CMapItem* pView = pThing->GetView();
        if (!pView || !pView->TestFlag(MAP_ITEM_FLAG_PICKABLE))
            continue;
        pThing->OnPick();
        // The list was taken before the pick, so stopping here avoids going on through pointers
        // that OnPick may have made out of date.
        return true;
    }
    return false;
}

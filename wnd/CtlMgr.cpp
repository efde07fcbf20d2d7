/*
 * Takes the mouse messages of the battle map and turns them into view flags on heroes and gates,
 * an opened hero window or a gate's cast. The manager first drops everything while time is stopped
 * or a blocking window is up, then hands the message to its handler. The handler lets the item on
 * the cursor answer first and does its own work only on a -1. Moves keep the UIDs of what they
 * flagged, so the next move or a clear can find those things again and take the flags off. Clicks
 * ignore that state and look up the cell afresh.
 */
#include "wnd/CtlMgr.h"

#include "combat/MapCastData.h"
#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "common/CursorItem.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"
#include "map/MapMgr.h"
#include "platform/win/WinApi.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "ui/Desktop.h"
#include "wnd/WndMgr.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/Monster.h"
#include "world/SkillKey.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

CCtlMgr* g_pCtlMgr = new CCtlMgr;

namespace {

// Steps of two rows around the cell: for a cell at y 20 the column is y 12, 14 and so on up to 28.
constexpr int32_t ALT_COLUMN_TILES = 9;

bool IsAltDown()
{
    // The high bit means held down and makes the short negative; the low bit is only the toggle
    // state, so a test for nonzero would not do.
    return GetKeyState(VK_MENU) < 0;
}

// The map answers only in a level's scene, never the title's.
bool IsMapScene()
{
    return g_pSceneMgr->IsSceneLoaded() && g_pSceneMgr->GetSceneInfo().m_lId != ToInt(SceneId::Title);
}

// The gate standing on the base column of the cell's line.
IMonster* GateOfLine(const POINT& ptCell)
{
    return Fun_GetMonster99AtTile(POINT{g_pSceneMgr->GetSceneInfo().m_lBaseColumn, ptCell.y});
}

void SetDesktopCursor(int nIndex)
{
    if (XDesktop* pDesktop = XDesktop::Current())
        pDesktop->SetCursorType(nIndex);
}

}  // namespace

int CMapMouseHandler::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    // The item may delete itself inside its handler, as a dropped hero does, so pItem is not used
    // after the call.
    if (CCursorItem* pItem = g_pWndMgr->GetCursorItem()) {
        const int nResult = pItem->OnMapLButtonDown(wParam, lParam);
        if (nResult != -1)
            return nResult;
    }
    if (!IsMapScene())
        return -1;
    POINT ptCell{};
    const bool bCell = g_pSceneMgr->GetCursorCell(ptCell);
    if (!IsAltDown()) {
        ICreature* pHero = bCell ? Fun_GetActorAtTile(ptCell) : nullptr;
        if (!pHero)
            return -1;
        g_pWndMgr->SendWndMsg(ToInt(WndId::ThingInfo), WND_MSG_OPEN, reinterpret_cast<intptr_t>(pHero), 0);
        return 0;
    }
    if (!bCell)
        return -1;
    IMonster* pGate = GateOfLine(ptCell);
    if (!pGate)
        return -1;
    // No cost and no cooldown: the gate casts at every click.
    if (CSkill* pSkill = g_pSkillMgr->GetSkill(ToInt(SkillKey::GateBlade))) {
        SMapCastData cast{nullptr, pGate->GetUID(), static_cast<int32_t>(CrtCamp::Player),
                          g_pSceneMgr->GetSceneInfo().m_lBaseColumn, ptCell.y};
        pSkill->CastByPlayer(&cast);
    }
    // The click is consumed once the line has a gate, even when the skill was not found.
    return 0;
}

int CMapMouseHandler::OnRButtonDown(WPARAM, LPARAM)
{
    // The window manager drops a carried item on a right click; the map does nothing.
    return -1;
}

int CMapMouseHandler::OnMouseMove(WPARAM wParam, LPARAM lParam)
{
    if (CCursorItem* pItem = g_pWndMgr->GetCursorItem()) {
        const int nResult = pItem->OnMapMouseMove(wParam, lParam);
        if (nResult != -1)
            return nResult;
    }
    // Reset before the scene test, so the hero pointer does not outlast the move that left the
    // hero.
    SetDesktopCursor(0);
    if (!IsMapScene())
        return -1;
    const POINT ptMouse = g_GlobalSetting.m_ptCursor;
    g_pMapMgr->HitTestAtPoint(ptMouse.x, ptMouse.y);

    POINT ptCell{};
    const bool bCell = g_pSceneMgr->GetCursorCell(ptCell);
    ICreature* pHero = bCell ? Fun_GetActorAtTile(ptCell) : nullptr;
    if (pHero)
        SetDesktopCursor(1);
    // 0 stands for no hero. Flags are touched only when the UID changes: going from hero 12 to
    // bare ground compares 0 with 12, unmarks 12 and stores 0.
    const int32_t lHeroUID = pHero ? pHero->GetUID() : 0;
    if (lHeroUID != m_lHoverUID) {
        if (ICreature* pOld = Fun_GetActor(m_lHoverUID))
            pOld->RemoveViewFlag(MAP_MARK_HOVER);
        if (pHero)
            pHero->AddViewFlag(MAP_MARK_HOVER);
        m_lHoverUID = lHeroUID;
    }

    // The column is taken down and rebuilt at each move instead of compared, so letting go of Alt
    // empties it at the next one. Heroes that are gone by then are skipped.
    for (int32_t lUID : m_vAltUIDs)
        if (ICreature* pOld = Fun_GetActor(lUID))
            pOld->RemoveViewFlag(MAP_MARK_ALT_COLUMN);
    m_vAltUIDs.clear();

    IMonster* pGate = nullptr;
    if (IsAltDown() && bCell) {
        for (int32_t i = 0; i < ALT_COLUMN_TILES; ++i) {
            if (ICreature* pAlt = Fun_GetActorAtTile(POINT{ptCell.x, ptCell.y - 8 + 2 * i})) {
                pAlt->AddViewFlag(MAP_MARK_ALT_COLUMN);
                m_vAltUIDs.push_back(pAlt->GetUID());
            }
        }
        pGate = GateOfLine(ptCell);
    }
    // Without Alt or a cell pGate is still null, so this is 0 and the gate marked before loses its
    // flag below.
    const int32_t lGateUID = pGate ? pGate->GetUID() : 0;
    if (lGateUID != m_lGateUID) {
        if (ICreature* pOld = Fun_GetMonster(m_lGateUID))
            pOld->RemoveViewFlag(MAP_MARK_GATE);
        if (pGate)
            pGate->AddViewFlag(MAP_MARK_GATE);
        m_lGateUID = lGateUID;
    }
    return -1;
}

// Zeroing the UIDs matters as much as removing the flags: a move back onto the same hero must
// count as a change, or it would not be marked again.
void CMapMouseHandler::ClearMarks()
{
    if (ICreature* pOld = Fun_GetActor(m_lHoverUID))
        pOld->RemoveViewFlag(MAP_MARK_HOVER);
    m_lHoverUID = 0;
    for (int32_t lUID : m_vAltUIDs)
        if (ICreature* pOld = Fun_GetActor(lUID))
            pOld->RemoveViewFlag(MAP_MARK_ALT_COLUMN);
    m_vAltUIDs.clear();
    if (ICreature* pOld = Fun_GetMonster(m_lGateUID))
        pOld->RemoveViewFlag(MAP_MARK_GATE);
    m_lGateUID = 0;
}

bool CCtlMgr::Init()
{
    KX_LOG("[CCtlMgr] Create...");
    if (!m_pHandler)
        m_pHandler = new CMapMouseHandler;
    KX_LOG("[CCtlMgr] Over");
    return true;
}

int CCtlMgr::OnMouseMsg(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!m_pHandler)
        return -1;
    // This stands before the handler, so a carried item hears nothing either while the map is
    // blocked.
    if (g_GlobalSetting.m_lTimeScale <= 0 || g_pWndMgr->HasOpBreakWnd()) {
        // A hero hovered before a tip or a box took the mouse would keep its ring of skills.
        if (uMsg == WM_MOUSEMOVE)
            m_pHandler->ClearMarks();
        return -1;
    }
    switch (uMsg) {
    case WM_MOUSEMOVE: return m_pHandler->OnMouseMove(wParam, lParam);
    case WM_LBUTTONDOWN: return m_pHandler->OnLButtonDown(wParam, lParam);
    case WM_RBUTTONDOWN: return m_pHandler->OnRButtonDown(wParam, lParam);
    default: return -1;
    }
}

void CCtlMgr::LeaveMap()
{
    if (m_pHandler)
        m_pHandler->ClearMarks();
}

/*
 * Works out a level's tile points from its base point and battle rectangle, tells which of them
 * are free or under the mouse, and draws the marks over the field. OnLoadScene fills the lists and
 * sets m_bLoaded last; the mouse lookup, the line lookup and DrawTile refuse until then. DrawTile
 * finds the cell under the mouse and hands it to the highlight and the outline, whose alpha and
 * dash phase are moved on by two timers that run apart from any scene.
 */
#include "scene/SceneMgrTile.h"

#include "common/Color16.h"
#include "common/CursorItem.h"
#include "common/EngineGlobals.h"
#include "common/FunMath.h"
#include "common/FunRandom.h"
#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "engine/Log.h"
#include "map/MapMgr.h"
#include "platform/win/WinApi.h"
#include "scene/SceneMgr.h"
#include "scene/SceneWndHost.h"
#include "ui/ImageLoader.h"
#include "world/FunThing.h"

CSceneMgrTile* g_pSceneMgrTile = nullptr;

namespace {

constexpr uint16_t OUTLINE_COLOUR = CColor16(0xFFFF00).GetWord();

}  // namespace

bool CSceneMgrTile::Init()
{
    // Loading or closing a scene leaves both counters alone, so the marks carry on mid-cycle in
    // the next scene.
    m_lDash = 0;
    m_lAlpha = ALPHA_FIRST;
    m_DashTimer.Start(DASH_MS, "CSceneMgrTile::Create");
    m_AlphaTimer.Start(ALPHA_MS, "CSceneMgrTile::Create");
    return true;
}

bool CSceneMgrTile::OnLoadScene()
{
    m_vCells.clear();
    m_vHeroTiles.clear();
    m_bLoaded = false;
    const SceneInfo& info = g_pSceneMgr->GetSceneInfo();
    const POINT ptBase = info.m_ptBase;
    const RECT& rc = info.m_rcBattle;
    // A tile the map does not have would be an entry nothing can stand on or draw.
    auto onMap = [&info](const POINT& pt, const char* szWhat) {
        if (g_pMapMgr->IsTileOnMap(pt))
            return true;
        KX_ERROR("CSceneMgrTile::OnLoadScene, %s (%d, %d) is off the map %s!", szWhat, pt.x, pt.y, info.m_szMapFile);
        return false;
    };
    for (const POINT& d : HeroTileOffsets) {
        const POINT pt{ptBase.x + d.x, ptBase.y + d.y};
        if (onMap(pt, "hero tile"))
            m_vHeroTiles.push_back(pt);
    }
    // Steps of 2 both ways, as each entry is the top-left tile of a 2 x 2 cell. With the base at x
    // 20 the line starts stand in column 11 and the first cell covers columns 13 and 14. The right
    // and bottom edges of the rectangle still count.
    for (LONG y = rc.top; y <= rc.bottom; y += 2)
        for (LONG x = ptBase.x - 7; x <= rc.right; x += 2)
            if (onMap(POINT{x, y}, "cell"))
                m_vCells.push_back(POINT{x, y});
    // Lines are found by index, so one off the map cannot be skipped like a cell: the load fails
    // with m_bLoaded still false.
    for (int32_t i = 0; i < BATTLE_LINE_NUM; ++i) {
        m_aLines[static_cast<size_t>(i)] = LineStart(ptBase, i);
        if (!onMap(m_aLines[static_cast<size_t>(i)], "line start"))
            return false;
    }
    // Given back at the close, so no picture outlives the engine that made it.
    if (!m_pPicture)
        m_pPicture = Fun_LoadUIImage(PICTURE);
    m_bLoaded = true;
    return true;
}

bool CSceneMgrTile::OnCloseScene()
{
    m_vCells.clear();
    m_vHeroTiles.clear();
    m_bLoaded = false;
    if (m_pPicture) {
        Fun_ReleaseUIImage(m_pPicture);
        m_pPicture = nullptr;
    }
    return true;
}

bool CSceneMgrTile::IsInBattleRect(int32_t lTileX, int32_t lTileY) const
{
    if (!g_pSceneMgr->IsSceneLoaded())
        return false;
    const RECT& rc = g_pSceneMgr->GetSceneInfo().m_rcBattle;
    // All four edges are inside, unlike the usual RECT, whose right and bottom are not.
    return lTileX >= rc.left && lTileX <= rc.right && lTileY >= rc.top && lTileY <= rc.bottom;
}

bool CSceneMgrTile::GetFreeHeroTile(POINT& ptTile) const
{
    // The list keeps the order of HeroTileOffsets, so the earliest free offset wins. When none is
    // free ptTile is left as it was.
    for (const POINT& pt : m_vHeroTiles)
        if (Fun_IsTileFreeOfMonster(&g_pMapMgr->GetTile(pt))) {
            ptTile = pt;
            return true;
        }
    return false;
}

bool CSceneMgrTile::GetRandFreeHeroTile(POINT& ptTile) const
{
    std::vector<POINT> vecFree;
    for (const POINT& pt : m_vHeroTiles)
        if (Fun_IsTileFreeOfMonster(&g_pMapMgr->GetTile(pt)))
            vecFree.push_back(pt);
    // Must come before the draw below, which needs at least one tile to choose from.
    if (vecFree.empty())
        return false;
    ptTile = vecFree[static_cast<size_t>(Fun_Random(static_cast<uint32_t>(vecFree.size())))];
    return true;
}

bool CSceneMgrTile::GetCursorCell(POINT& ptCell) const
{
    if (!m_bLoaded)
        return false;
    const POINT ptMouse = g_GlobalSetting.m_ptCursor;
    POINT pt = g_pMapMgr->ScreenToTile(ptMouse);
    // A cell is drawn about its tile's centre: the quarter the mouse is in picks the
    // neighbours that share it.
    switch (Fun_GetDir4(g_pMapMgr->TileToScreen(pt), ptMouse)) {
    case 0: --pt.x; break;
    case 2: --pt.y; break;
    case 3:
        --pt.x;
        --pt.y;
        break;
    default: break;
    }
    // The mouse on tile (14, 9) in quarter 3 has moved pt to (13, 8), so a cell starting at x 13
    // or 14 and y 8 or 9 matches. Cells stand two apart, so no more than one can.
    for (const POINT& c : m_vCells)
        if (c.x >= pt.x && c.x < pt.x + 2 && c.y >= pt.y && c.y < pt.y + 2) {
            ptCell = c;
            return true;
        }
    return false;
}

bool CSceneMgrTile::GetLineTile(int32_t lLine, POINT& ptTile) const
{
    if (!m_bLoaded || lLine < 0 || lLine >= BATTLE_LINE_NUM) {
        ptTile = POINT{0, 0};
        return false;
    }
    ptTile = m_aLines[static_cast<size_t>(lLine)];
    return true;
}

void CSceneMgrTile::DrawTile(ICanvas* pCanvas)
{
    if (!m_bLoaded)
        return;
    POINT ptCell{};
    const bool bCell = GetCursorCell(ptCell);
    // A carried hero shows every cell whatever the phase; the tests for battle and hovered
    // controls below apply only without one.
    if (g_pSceneWndHost->GetCursorItemType() == CURSOR_ITEM_HERO) {
        if (bCell)
            DrawLineHighlight(pCanvas, ptCell);
        for (const POINT& c : m_vCells)
            DrawCellOutline(pCanvas, c);
        return;
    }
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle || g_pSceneWndHost->HasHoverCtrl() || !bCell)
        return;
    if (GetKeyState(VK_MENU) < 0) {
        // Alt over a line with its gate: the gate's skill would go there.
        if (Fun_GetMonster99AtTile(POINT{g_pSceneMgr->GetSceneInfo().m_lBaseColumn, ptCell.y}))
            DrawLineHighlight(pCanvas, ptCell);
    } else if (Fun_GetActorAtTile(ptCell)) {
        DrawLineHighlight(pCanvas, ptCell);
    }
    DrawCellOutline(pCanvas, ptCell);
}

void CSceneMgrTile::DrawLineHighlight(ICanvas* pCanvas, const POINT& ptTile)
{
    if (!m_pPicture)
        return;
    const POINT pt = g_pMapMgr->TileToScreen(POINT{m_aLines[0].x, ptTile.y});
    // Up from 70 to 130, then back down.
    m_pPicture->SetAlpha(m_lAlpha < 131 ? m_lAlpha : 260 - m_lAlpha);
    m_pPicture->Draw(pCanvas, pt.x - 64, pt.y - 32, 7);
}

void CSceneMgrTile::DrawCellOutline(ICanvas* pCanvas, const POINT& ptTile)
{
    if (!pCanvas || m_lDash < 0 || m_lDash > DASH_FIRST)
        return;
    std::vector<SCanvasSpan>& vSpans = m_aOutlineSpans[static_cast<size_t>(m_lDash)];
    if (vSpans.empty()) {
        // The phase left by one segment starts the next, so the dashes run on round the corners.
        // The spans are relative to (0, 0) and hold for any cell, hence one list for each phase.
        int32_t lPhase = m_lDash;
        for (size_t i = 0; i + 1 < std::size(CellOutline); ++i)
            lPhase = Fun_AddDashSpans(vSpans, lPhase, CellOutline[i], CellOutline[i + 1]);
    }
    const POINT pt = g_pMapMgr->TileToScreen(ptTile);
    pCanvas->DrawSpans(vSpans.data(), static_cast<int>(vSpans.size()), pt.x, pt.y, OUTLINE_COLOUR);
}

void CSceneMgrTile::OnTimer(int nTimerId)
{
    if (nTimerId == TIMER_DASH) {
        // Counts 10 down to 0 and wraps: 11 phases of 150 ms, each a valid index into
        // m_aOutlineSpans.
        if (--m_lDash < 0)
            m_lDash = DASH_FIRST;
    } else if (nTimerId == TIMER_ALPHA) {
        m_lAlpha += 5;
        // The last value drawn is 185, shown as 260 - 185 = 75, so the wrap to 70 is one more even
        // step. The pulse takes 24 ticks, 600 ms.
        if (m_lAlpha >= 190)
            m_lAlpha = ALPHA_FIRST;
    }
}

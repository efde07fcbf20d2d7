// The second scene module: the tiles of a level worked out from its base point (the 2 x 2
// placement cells where heroes are put, the hero tiles where they wait, the start of each
// battle line), the cell under the mouse, and the marks drawn over the battle field: the line
// highlight and the marching outlines of the cells while a hero is dragged or the mouse is
// over the field. Everything is a tile point: the map's tiles come and go with its window.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "engine/Canvas.h"
#include "platform/win/WinTypes.h"
#include "scene/SceneInfo.h"
#include "scene/SceneModule.h"

class IBitmap;

class CSceneMgrTile : public ISceneModule, public ITimerHandler {
public:
    static constexpr int TIMER_DASH = 0;
    static constexpr int DASH_MS = 150;
    static constexpr int TIMER_ALPHA = 1;
    static constexpr int ALPHA_MS = 25;
    static constexpr int32_t ALPHA_FIRST = 70;
    static constexpr int32_t DASH_FIRST = 10;
    static constexpr const char* PICTURE = "Common\\Tile.bmp";

    // Where line lLine (0..4) begins, the gates' column, for a scene based at ptBase.
    static constexpr POINT LineStart(const POINT& ptBase, int32_t lLine)
    {
        return POINT{ptBase.x - 9, ptBase.y - 4 + 2 * lLine};
    }

    // Where heroes wait, from the base point, in the order they are taken.
    static constexpr POINT HeroTileOffsets[20] = {
        {0, -9}, {2, -11}, {0, -11}, {2, -9},  {-2, -9},  {2, -13},  {-4, -9}, {-2, -11}, {0, -13}, {2, -15},
        {4, -9}, {4, -11}, {4, -13}, {-6, -9}, {-4, -11}, {-2, -13}, {0, -15}, {6, -9},   {6, -11}, {8, -9},
    };
    // A cell's outline about its tile's screen point, eight segments.
    static constexpr POINT CellOutline[9] = {
        {-56, -2}, {-4, -28}, {4, -28}, {56, -2}, {56, 2}, {4, 28}, {-4, 28}, {-56, 2}, {-56, -2},
    };

    CSceneMgrTile() = default;
    CSceneMgrTile(const CSceneMgrTile&) = delete;
    CSceneMgrTile& operator=(const CSceneMgrTile&) = delete;

    // The two animation timers on the normal axis, which never stops, from their first values.
    bool Init() override;
    // The lists from the current record; false when a line's start is off the map. Cells and
    // hero tiles off the map are left out with a line each.
    bool OnLoadScene() override;
    bool OnCloseScene() override;

    bool IsInBattleRect(int32_t lTileX, int32_t lTileY) const;
    // False when every hero tile is taken (a monster on it, or blocked) or none is loaded.
    bool GetFreeHeroTile(POINT& ptTile) const;
    bool GetRandFreeHeroTile(POINT& ptTile) const;
    // The placement cell whose 2 x 2 tiles hold the mouse; false over none.
    bool GetCursorCell(POINT& ptCell) const;
    // The start tile of battle line 0..4; false and (0, 0) for another line or no scene.
    bool GetLineTile(int32_t lLine, POINT& ptTile) const;
    const std::vector<POINT>& GetPlaceTiles() const { return m_vCells; }
    const std::vector<POINT>& GetHeroTiles() const { return m_vHeroTiles; }

    void DrawTile(ICanvas* pCanvas);
    // The highlight of the line the tile is on, from the line's left end.
    void DrawLineHighlight(ICanvas* pCanvas, const POINT& ptTile);
    void DrawCellOutline(ICanvas* pCanvas, const POINT& ptTile);

    void OnTimer(int nTimerId) override;
    int32_t GetDashPhase() const { return m_lDash; }
    int32_t GetAlpha() const { return m_lAlpha; }

private:
    std::vector<POINT> m_vCells;      // each the top-left tile of a 2 x 2 cell, row by row
    std::vector<POINT> m_vHeroTiles;  // in the order of HeroTileOffsets
    std::array<POINT, BATTLE_LINE_NUM> m_aLines{};
    bool m_bLoaded = false;
    int32_t m_lDash = 0;
    int32_t m_lAlpha = ALPHA_FIRST;
    IBitmap* m_pPicture = nullptr;
    // The dashed outline about (0, 0) as runs of rows, for each phase of the march: made at the
    // first draw, as every frame draws some 45 of them while a hero is dragged.
    std::array<std::vector<SCanvasSpan>, DASH_FIRST + 1> m_aOutlineSpans{};
    CTimer m_DashTimer{&g_pTimeAxisNormal, this, TIMER_DASH};
    CTimer m_AlphaTimer{&g_pTimeAxisNormal, this, TIMER_ALPHA};
};

// Made with the scene manager; never null after it.
extern CSceneMgrTile* g_pSceneMgrTile;

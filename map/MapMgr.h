// The map manager: loads a scene's map, keeps the display objects of the viewport in three
// draw lists, draws the map every frame (ground, items, weather, shake, darkening, overlays)
// and its top layer after the windows, and offers the tile, world and screen conversions and
// the item operations the rest of the game uses. Window thread only.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "display/MapItemHost.h"
#include "map/MapBlockListener.h"
#include "map/MapContainer.h"
#include "map/MapGround.h"
#include "map/MapTile.h"
#include "map/MapView.h"
#include "map/MapWeather.h"
#include "platform/win/WinTypes.h"

class IBitmap;
class ICanvas;
class ICreaturePreView;
class IMapItemThing;

// What a scene asks to be loaded.
struct SMapLoadInfo {
    const char* szMapFile;    // in the Area file system
    const char* szIndexFile;  // the piece index, under "Mai\"
    int32_t lReserved;
    RECT rcView;  // world pixels; moved into the map by the load
};

class CMapMgr : public IMapItemHost {
public:
    // Where the previous centre stands while nothing was drawn: far enough that the first
    // frame repaints the whole map canvas.
    static constexpr LONG NO_CENTRE = -2000;
    static constexpr int32_t DEBUG_GRID_WIDTH = 1024;
    static constexpr int32_t DEBUG_GRID_HEIGHT = 512;


    CMapMgr();
    CMapMgr(const CMapMgr&) = delete;
    CMapMgr& operator=(const CMapMgr&) = delete;
    virtual ~CMapMgr();

    bool Init();
    // False, and nothing loaded, when the map file is missing or bad or the ground cannot be
    // set up. A missing piece index gives cell i piece i.
    // The view rect of the request comes back moved into the map.
    bool LoadMap(SMapLoadInfo& info);
    void UnloadMap();
    bool IsLoaded() const { return m_bLoaded; }

    // Once a frame before the windows.
    void Draw(ICanvas* pScreen);
    // True when Draw copies the map's canvas over every pixel of the screen, so a clear under
    // it would be painted over.
    bool CoversScreen(ICanvas* pScreen) const;
    // Items above the windows.
    void DrawTopLayer(ICanvas* pScreen);
    void DrawDebugGrid(ICanvas* pScreen, int32_t lWidth, int32_t lHeight, uint16_t wLine, uint16_t wText);

    // Replaces any shake in progress.
    void StartShake(int32_t lHold, int32_t lAmpX, int32_t lAmpY, double dDecayX, double dDecayY);
    void StartShake(const SShakeRecord* pShake) override;
    // Level > 0 sets the owner's darkening, anything else removes it; the largest is drawn.
    void SetScreenMask(const void* pOwner, int32_t lLevel);
    // A preview drawn over the whole map at a screen point; the point (0, 0) removes it.
    void SetOverlayObj(ICreaturePreView* pOverlay, LONG x, LONG y);
    size_t GetOverlayCount() const { return m_Overlays.size(); }
    void SetWeather(int32_t lKind, bool bRandom, int32_t lDensity, int32_t lWind, int32_t lStrength);
    void SetScreenSize(int32_t w, int32_t h);

    // Items.
    bool AddItem(const POINT& ptTile, CMapItem* pItem) override;
    bool RemoveItem(const POINT& ptTile, CMapItem* pItem) override;
    bool MoveItem(const POINT& ptFrom, const POINT& ptTo, CMapItem* pItem) override;
    void OnMapItemEnterViewport(const POINT& ptTile, CMapItem* pItem);
    void OnMapItemLeaveViewport(const POINT& ptTile, CMapItem* pItem);
    void AddViewItem(const POINT& ptTile, CMapItem* pItem);
    void RemoveViewItem(CMapItem* pItem);
    bool IsItemInView(CMapItem* pItem);
    // Every pickable, visible item of the middle layer under the screen point gets its thing
    // touched, each thing once, unless an earlier touch took it away.
    void HitTestAtPoint(LONG x, LONG y);
    // The things HitTestAtPoint would touch, in the order first hit.
    void CollectThingsAtPoint(LONG x, LONG y, std::vector<IMapItemThing*>& things);
    bool SnapshotItemByWorldRect(const RECT& rcWorld, int32_t& lCount, SMapItemRecord* pBuffer);

    // The blocked and shield bits things set on tiles: counted, so each setter removes only
    // its own; kept for tiles outside the load window; forgotten when the map is unloaded.
    // False, with an error line, for other bits, without a map, or removing a bit not set.
    bool AddTileFlag(const POINT& ptTile, DWORD dwBits) { return m_Map.AddRunTimeFlag(ptTile, dwBits); }
    bool RemoveTileFlag(const POINT& ptTile, DWORD dwBits) { return m_Map.RemoveRunTimeFlag(ptTile, dwBits); }

    // Tiles and conversions.
    const CMapTile& GetTile(const POINT& ptTile) const { return m_Map.GetTile(ptTile); }
    const CMapTile& GetTileAt(LONG x, LONG y) const { return m_Map.GetTileAt(x, y); }
    bool IsValidTile(const POINT& ptTile) const { return m_Map.GetTile(ptTile).IsValid(); }
    // The tile lies within the loaded map's own extent, loaded into the tile window or not.
    bool IsTileOnMap(const POINT& ptTile) const;
    LONG GetMapWidth() const { return m_Map.GetMapWidth(); }
    LONG GetMapHeight() const { return m_Map.GetMapHeight(); }
    const RECT& GetViewRect() const override { return m_Ground.GetViewRect(); }
    POINT TileToWorld(const POINT& ptTile) override { return m_Map.TileToWorld(ptTile); }
    POINT WorldToTile(const POINT& ptWorld) override { return m_Map.WorldToTile(ptWorld); }
    POINT ScreenToWorld(const POINT& ptScreen) const override { return m_Ground.ScreenToWorld(ptScreen); }
    POINT WorldToScreen(const POINT& ptWorld) override { return m_Ground.WorldToScreen(ptWorld); }
    POINT ScreenToTile(const POINT& ptScreen) { return WorldToTile(ScreenToWorld(ptScreen)); }
    POINT TileToScreen(const POINT& ptTile) { return WorldToScreen(TileToWorld(ptTile)); }

    // Clamped at the map's edges; false when not loaded or nothing was asked.
    bool MoveView(LONG dx, LONG dy);
    // Moves the view so the screen point comes to the screen's centre.
    void CenterViewAt(LONG x, LONG y);

    // For the block listener and the tests.
    CMapContainer& GetMap() { return m_Map; }
    CMapView& GetMapView() { return m_MapView; }
    CMapGround& GetGround() { return m_Ground; }
    CMapWeather& GetWeather() { return m_Weather; }
    const CMapActiveWnd& GetActiveWnd() const { return m_BlockListener.GetActiveWnd(); }
    const std::vector<CMapItem*>& GetLowList() const { return m_LowList; }
    const std::vector<CMapItem*>& GetMiddleList() const { return m_MiddleList; }
    const std::vector<CMapItem*>& GetTopList() const { return m_TopList; }
    ICanvas* GetMapCanvas() const { return m_pMapCanvas; }
    const POINT& GetCentre() const { return m_ptCentre; }
    int32_t GetMaskLevel() const;

private:
    // The passes (Draw, DrawOver, DrawTop: the first nPasses) over the list in draw order.
    void DrawSorted(ICanvas* pScreen, std::vector<CMapItem*>& list, int nPasses);
    // Everything a load made, whether or not it finished.
    void ReleaseMap();
    bool CreateMapCanvas(int32_t w, int32_t h);
    void ReleaseMapCanvas();
    void UpdateCentre();
    void ShakeStep();
    void DrawMapCanvas();
    std::vector<CMapItem*>& ListOf(CMapItem* pItem);
    // The thing of that UID owning an item of the middle layer, or null once it has gone.
    IMapItemThing* FindPickThing(int32_t lUID);

    bool m_bLoaded = false;
    CMapContainer m_Map;
    CMapGround m_Ground;
    CMapBlockListener m_BlockListener{this};
    CMapView m_MapView{&m_Map};

    std::vector<CMapItem*> m_LowList;     // layer below 10, drawn into the map canvas
    std::vector<CMapItem*> m_MiddleList;  // 10 up to 100000
    std::vector<CMapItem*> m_TopList;     // 100000 and above, after the windows
    std::vector<CMapItem*> m_DrawScratch;

    ICanvas* m_pMapCanvas = nullptr;
    IBitmap* m_pMapBitmap = nullptr;
    POINT m_ptPrevCentre{NO_CENTRE, NO_CENTRE};
    POINT m_ptCentre{0, 0};

    CMapWeather m_Weather;

    int32_t m_lShakeHold = 0;
    bool m_bShakeSign = false;
    double m_dShakeAmpX = 0.0;
    double m_dShakeAmpY = 0.0;
    double m_dShakeDecayX = 0.0;
    double m_dShakeDecayY = 0.0;
    POINT m_ptShakeOffset{0, 0};

    std::map<const void*, int32_t> m_Masks;
    std::map<ICreaturePreView*, POINT> m_Overlays;

    IMapItemHost* m_pPrevHost = nullptr;
};

extern CMapMgr* g_pMapMgr;

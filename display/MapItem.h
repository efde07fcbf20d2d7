// The base of every display object that can stand on the map: its tile and pixel offset,
// its draw layer, its flags and the thing that owns it, and the operations by which the map
// manager, the item factory and the things drive any display object without knowing its
// class. Most operations are empty or constant here; the subclasses fill them in.
#pragma once
#include <cstdint>

#include "common/FreeList.h"
#include "display/MapItemCID.h"
#include "display/ViewCmd.h"
#include "platform/win/WinTypes.h"

class IBitmap;
class ICanvas;
class IDataStream;
class IMapItemThing;

// Flag bits.
constexpr DWORD MAP_ITEM_FLAG_PICKABLE = 1;  // a mouse pick on the map may hit it
constexpr DWORD MAP_ITEM_FLAG_HERO = 2;      // the view of a hero
constexpr DWORD MAP_ITEM_FLAG_HIDDEN = 4;
constexpr DWORD MAP_ITEM_FLAG_SHOW_HIDDEN = 8;  // drawn even while hidden
constexpr DWORD MAP_ITEM_FLAG_VIEW_16 = 16;     // creature-view details
constexpr DWORD MAP_ITEM_FLAG_VIEW_32 = 32;

// Layer values, compared unsigned by the map: below 10 lies with the ground, 100000 and
// above is drawn after the windows.
constexpr int32_t MAP_ITEM_LAYER_GROUND_LIMIT = 10;
constexpr int32_t MAP_ITEM_LAYER_NORMAL = 100;
constexpr int32_t MAP_ITEM_LAYER_TOP = 100000;

class CMapItem : public CFreeListNew {
public:
    CMapItem();
    CMapItem(const CMapItem&) = delete;
    CMapItem& operator=(const CMapItem&) = delete;

    // Subclasses remove themselves from the map and release their resources.
    virtual ~CMapItem();

    // An item that deletes itself once it is done (a death playing out, a one-shot magic) is held
    // by nobody; the map releases those still playing when it unloads.
    static void SetSelfOwned(CMapItem* pItem, bool bSelfOwned);
    static bool IsSelfOwned(const CMapItem* pItem);
    static void ReleaseSelfOwned();
    static size_t GetSelfOwnedCount();
    // Reads the item from a map file or a save; false makes the factory drop it.
    virtual bool OnSerialize(IDataStream* pStream);
    virtual bool OnCreateItem(const void* pData, int32_t lLen);
    virtual void Release();
    // The arguments are values or pointers as the command says.
    virtual int32_t OnCommand(int32_t lCmd, intptr_t lParamA, intptr_t lParamB);
    // A creature view's command; other items number their own commands.
    int32_t OnCommand(ViewCmdId eCmd, intptr_t lParamA, intptr_t lParamB)
    {
        return OnCommand(ToInt(eCmd), lParamA, lParamB);
    }
    virtual int32_t GetCID();
    virtual void SetLayerValue(int32_t lValue);
    virtual int32_t GetLayerValue();
    virtual void InitRes();
    // Moves the item between the top layer and the normal one.
    virtual void SetTop(bool bTop);
    virtual int32_t GetItemPropNum(ViewItemPropId eProp);
    virtual void SetItemPropNum(ViewItemPropId eProp, int32_t lValue);
    virtual void SetThing(IMapItemThing* pThing);
    virtual IMapItemThing* GetThing();
    virtual void SetFlag(DWORD dwBits);
    virtual void ClearFlag(DWORD dwBits);
    // The given bits that are set.
    virtual DWORD TestFlag(DWORD dwBits);
    // Called by the map when the item is filed at a tile.
    virtual void SetLoc(const POINT& ptTile);
    virtual POINT& GetLoc(POINT& ptOut);
    // The tile's world origin plus the tile offset.
    virtual POINT& GetRealWorld(POINT& ptOut);
    virtual void SetTileOffset(const POINT& ptOffset);
    virtual POINT& GetTileOffset(POINT& ptOut);
    virtual bool AddToMap(const POINT& ptTile);
    virtual bool RemoveFromMap();
    // By value: the caller may pass the item's own tile, which the move rewrites.
    virtual bool MoveTo(POINT ptTile);
    virtual bool MoveToWorld(POINT ptWorld);
    // The map's draw passes, with the anchor's point on the canvas.
    virtual void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags);
    virtual void DrawAux(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags);
    virtual void DrawOver(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags);
    virtual void DrawTop(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags);
    virtual IBitmap* GetBitmap();
    // 1 for an item without frames, so nothing divides by it as 0.
    virtual int32_t GetFrameCount();
    virtual IBitmap* GetFrame(int32_t lIndex);
    virtual void GetFrameOffset(int32_t lIndex, int32_t& lX, int32_t& lY);
    // bEnter true when the item comes into view, false when it leaves.
    virtual bool OnEnterViewport(bool bEnter);
    // The rectangle is relative to the anchor.
    virtual bool HitTest(const RECT& rcHit);
    virtual bool QueryFirst(int32_t lParam);
    virtual bool QuerySecond(int32_t lParam);
    // Relative to the anchor; empty for the base.
    virtual RECT& GetRect(RECT& rcOut);
    virtual bool IsVisible();

    // Read by the map's draw order; written by the subclasses' SetLoc.
    const POINT& GetFootA() const { return m_ptFootA; }
    const POINT& GetFootB() const { return m_ptFootB; }
    const POINT& GetWorld() const { return m_ptWorld; }
    const POINT& GetTile() const { return m_ptTile; }
    const POINT& GetDrawOffset() const { return m_ptDrawOffset; }
    void SetDrawOffset(const POINT& ptOffset) { m_ptDrawOffset = ptOffset; }
    bool IsInMap() const { return m_bInMap != FALSE; }
    bool IsTop() const { return m_bTop != FALSE; }

protected:
    // The world origin of a tile; (0, 0) while no map is there to ask.
    static POINT TileToWorld(const POINT& ptTile);
    // SetLoc of the items with a footprint: the tile, the footprint ends at the world
    // origins of the tile plus each offset (in tiles), and the tile's own world origin.
    void SetLocWithFootprint(const POINT& ptTile, const POINT& ptFootOffsetA, const POINT& ptFootOffsetB);

    DWORD m_dwFlags;
    IMapItemThing* m_pThing;
    POINT m_ptTile;
    POINT m_ptDrawOffset;  // extra pixels some subclasses add when drawing
    POINT m_ptTileOffset;  // the anchor's pixels from the tile's world origin
    POINT m_ptFootA;
    POINT m_ptFootB;  // equal to m_ptFootA for a point-like item
    POINT m_ptWorld;  // world origin of the tile
    BOOL m_bInMap;
    int32_t m_lLayerValue;
    BOOL m_bTop;
};

// What a map item asks of the map it stands on. The map manager implements it and
// registers itself in g_pMapItemHost when it is created; display objects sit below the
// map and cannot see it otherwise. Without a host no item can be placed.
#pragma once
#include "platform/win/WinTypes.h"

class CMapItem;
struct SShakeRecord;

class IMapItemHost {
public:
    // Registers the item at the tile, then calls its SetLoc (tile) and OnEnterViewport (true).
    virtual bool AddItem(const POINT& ptTile, CMapItem* pItem) = 0;
    virtual bool RemoveItem(const POINT& ptTile, CMapItem* pItem) = 0;
    // Moves a filed item to another tile and calls its SetLoc, without it leaving the view;
    // a map that cannot do better files it again.
    virtual bool MoveItem(const POINT& ptFrom, const POINT& ptTo, CMapItem* pItem)
    {
        if (ptFrom.x == ptTo.x && ptFrom.y == ptTo.y)
            return true;
        return RemoveItem(ptFrom, pItem) && AddItem(ptTo, pItem);
    }
    // The tile whose diamond holds the world pixel.
    virtual POINT WorldToTile(const POINT& ptWorld) = 0;
    // The world pixel of the tile's centre.
    virtual POINT TileToWorld(const POINT& ptTile) = 0;
    // The canvas point of a world pixel; a map without a view leaves it as it is.
    virtual POINT WorldToScreen(const POINT& ptWorld) { return ptWorld; }
    virtual POINT ScreenToWorld(const POINT& ptScreen) const { return ptScreen; }
    // The tile under a canvas point, and the canvas point of a tile's centre.
    POINT ScreenToTile(const POINT& ptScreen) { return WorldToTile(ScreenToWorld(ptScreen)); }
    POINT TileToScreen(const POINT& ptTile) { return WorldToScreen(TileToWorld(ptTile)); }
    // The world pixels the view shows; a map without a view shows none.
    virtual const RECT& GetViewRect() const
    {
        static const RECT rcNone{0, 0, 0, 0};
        return rcNone;
    }
    // Shakes the view, for effects that land hard; a map without a view ignores it.
    virtual void StartShake(const SShakeRecord* pShake) { (void)pShake; }

protected:
    ~IMapItemHost() = default;
};

// Never null: a do-nothing host until the map manager registers, and again once it goes.
extern IMapItemHost* g_pMapItemHost;
IMapItemHost* GetNullMapItemHost();

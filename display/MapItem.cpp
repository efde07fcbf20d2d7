/*
 * Gives a display object its default behaviour and files it on the map through g_pMapItemHost.
 * AddToMap and RemoveFromMap keep m_bInMap in step with the host, MoveTo and MoveToWorld build on
 * them, and SetTop refiles the item around a layer change. Removal looks the item up by m_ptTile,
 * so that field has to stay the tile it was filed under. Items that delete themselves sit in one
 * set shared by all items, which the destructor leaves and ReleaseSelfOwned empties.
 */
#include "display/MapItem.h"

#include <unordered_set>

#include "display/MapItemHost.h"

namespace {

// Points come from map files and records: wrap rather than overflow on nonsense.
LONG Add(LONG a, LONG b)
{
    // Signed overflow is undefined in C++, so the sum is taken unsigned: 2147483647 + 1 comes out
    // as -2147483648.
    return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

LONG Sub(LONG a, LONG b)
{
    return static_cast<LONG>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

POINT Add(const POINT& a, const POINT& b)
{
    return POINT{Add(a.x, b.x), Add(a.y, b.y)};
}

}  // namespace

CMapItem::CMapItem()
    : m_dwFlags(0),
      m_pThing(nullptr),
      m_ptTile{0, 0},
      m_ptDrawOffset{0, 0},
      m_ptTileOffset{0, 0},
      m_ptFootA{0, 0},
      m_ptFootB{0, 0},
      m_ptWorld{0, 0},
      m_bInMap(FALSE),
      m_lLayerValue(MAP_ITEM_LAYER_NORMAL),
      m_bTop(FALSE)
{
}

namespace {
// Magics come and go by the dozen a second: their entries come from the free lists.
std::unordered_set<CMapItem*, std::hash<CMapItem*>, std::equal_to<CMapItem*>, TFreeListAlloc<CMapItem*>> s_SelfOwned;
}  // namespace

CMapItem::~CMapItem()
{
    // However the item is deleted, no dangling pointer stays behind for ReleaseSelfOwned; erasing
    // an item that was never in the set does nothing.
    s_SelfOwned.erase(this);
}

void CMapItem::SetSelfOwned(CMapItem* pItem, bool bSelfOwned)
{
    if (!pItem)
        return;
    if (bSelfOwned)
        s_SelfOwned.insert(pItem);
    else
        s_SelfOwned.erase(pItem);
}

bool CMapItem::IsSelfOwned(const CMapItem* pItem)
{
    return s_SelfOwned.count(const_cast<CMapItem*>(pItem)) != 0;
}

size_t CMapItem::GetSelfOwnedCount()
{
    return s_SelfOwned.size();
}

void CMapItem::ReleaseSelfOwned()
{
    // One at a time from the live set: a release may take others with it.
    while (!s_SelfOwned.empty()) {
        CMapItem* pItem = *s_SelfOwned.begin();
        // Out of the set before the release: the destructor erases the item too, which would
        // invalidate an iterator still held, and the loop ends even if an override of Release
        // keeps the item alive.
        s_SelfOwned.erase(s_SelfOwned.begin());
        pItem->Release();
    }
}

bool CMapItem::OnSerialize(IDataStream*)
{
    return false;
}

bool CMapItem::OnCreateItem(const void*, int32_t)
{
    return false;
}

void CMapItem::Release()
{
    delete this;
}

int32_t CMapItem::OnCommand(int32_t, intptr_t, intptr_t)
{
    return 0;
}

int32_t CMapItem::GetCID()
{
    return 0;
}

void CMapItem::SetLayerValue(int32_t lValue)
{
    m_lLayerValue = lValue;
}

int32_t CMapItem::GetLayerValue()
{
    return m_lLayerValue;
}

void CMapItem::InitRes() {}

void CMapItem::SetTop(bool bTop)
{
    if (bTop == IsTop())
        return;
    // A copy, because filing the item calls SetLoc, which writes m_ptTile while the host still
    // holds a reference to its argument.
    const POINT ptTile = m_ptTile;
    bool bRefile = IsInMap();
    // An item the map would not let go is left where it is rather than filed twice.
    if (bRefile && !g_pMapItemHost->RemoveItem(ptTile, this))
        bRefile = false;
    // When refiling, the item is off the map at this point, so AddItem below sees the new layer
    // value.
    m_bTop = bTop ? TRUE : FALSE;
    // A layer value from the item's record is not restored.
    m_lLayerValue = bTop ? MAP_ITEM_LAYER_TOP : MAP_ITEM_LAYER_NORMAL;
    // The host was called directly, so m_bInMap is still TRUE from before; it needs correcting
    // only when the item could not be put back.
    if (bRefile && !g_pMapItemHost->AddItem(ptTile, this))
        m_bInMap = FALSE;
}

int32_t CMapItem::GetItemPropNum(ViewItemPropId)
{
    return 0;
}

void CMapItem::SetItemPropNum(ViewItemPropId, int32_t) {}

void CMapItem::SetThing(IMapItemThing* pThing)
{
    m_pThing = pThing;
}

IMapItemThing* CMapItem::GetThing()
{
    return m_pThing;
}

void CMapItem::SetFlag(DWORD dwBits)
{
    m_dwFlags |= dwBits;
}

void CMapItem::ClearFlag(DWORD dwBits)
{
    m_dwFlags &= ~dwBits;
}

DWORD CMapItem::TestFlag(DWORD dwBits)
{
    return m_dwFlags & dwBits;
}

void CMapItem::SetLoc(const POINT& ptTile)
{
    m_ptTile = ptTile;
}

POINT& CMapItem::GetLoc(POINT& ptOut)
{
    ptOut = m_ptTile;
    return ptOut;
}

POINT& CMapItem::GetRealWorld(POINT& ptOut)
{
    ptOut = Add(m_ptWorld, m_ptTileOffset);
    return ptOut;
}

void CMapItem::SetTileOffset(const POINT& ptOffset)
{
    m_ptTileOffset = ptOffset;
}

POINT& CMapItem::GetTileOffset(POINT& ptOut)
{
    ptOut = m_ptTileOffset;
    return ptOut;
}

bool CMapItem::AddToMap(const POINT& ptTile)
{
    // An item already on the map stays at its present tile whatever ptTile says; MoveTo is the
    // call that changes tiles.
    if (IsInMap())
        return true;
    // m_ptTile is not written here: the host sets it by calling SetLoc while it files the item.
    if (!g_pMapItemHost->AddItem(ptTile, this))
        return false;
    m_bInMap = TRUE;
    return true;
}

bool CMapItem::RemoveFromMap()
{
    if (!IsInMap())
        return true;
    // When the host refuses, m_bInMap stays TRUE and the item still counts as filed.
    if (!g_pMapItemHost->RemoveItem(m_ptTile, this))
        return false;
    m_bInMap = FALSE;
    return true;
}

bool CMapItem::MoveTo(POINT ptTile)
{
    if (IsInMap() && m_ptTile.x == ptTile.x && m_ptTile.y == ptTile.y)
        return true;
    RemoveFromMap();
    return AddToMap(ptTile);
}

bool CMapItem::MoveToWorld(POINT ptWorld)
{
    const POINT ptTile = g_pMapItemHost->WorldToTile(ptWorld);
    const POINT ptOrigin = g_pMapItemHost->TileToWorld(ptTile);
    // The pixels left over within the tile: world (105, 52) with a tile origin of (96, 48) gives
    // the offset (9, 4).
    const POINT ptOffset{Sub(ptWorld.x, ptOrigin.x), Sub(ptWorld.y, ptOrigin.y)};
    if (!MoveTo(ptTile))
        return false;
    // After the move, so whatever the move's SetLoc did to the offset is overwritten.
    SetTileOffset(ptOffset);
    return true;
}

void CMapItem::Draw(ICanvas*, const POINT&, int32_t) {}

void CMapItem::DrawAux(ICanvas*, const POINT&, int32_t) {}

void CMapItem::DrawOver(ICanvas*, const POINT&, int32_t) {}

void CMapItem::DrawTop(ICanvas*, const POINT&, int32_t) {}

IBitmap* CMapItem::GetBitmap()
{
    return nullptr;
}

int32_t CMapItem::GetFrameCount()
{
    return 1;
}

IBitmap* CMapItem::GetFrame(int32_t)
{
    return nullptr;
}

void CMapItem::GetFrameOffset(int32_t, int32_t&, int32_t&) {}

bool CMapItem::OnEnterViewport(bool)
{
    return true;
}

bool CMapItem::HitTest(const RECT&)
{
    return false;
}

bool CMapItem::QueryFirst(int32_t)
{
    return false;
}

bool CMapItem::QuerySecond(int32_t)
{
    return false;
}

RECT& CMapItem::GetRect(RECT& rcOut)
{
    rcOut = RECT{0, 0, 0, 0};
    return rcOut;
}

bool CMapItem::IsVisible()
{
    // Flags 4 hide the item; 4 and 8 together, 12, show it again.
    return !(m_dwFlags & MAP_ITEM_FLAG_HIDDEN) || (m_dwFlags & MAP_ITEM_FLAG_SHOW_HIDDEN);
}

POINT CMapItem::TileToWorld(const POINT& ptTile)
{
    return g_pMapItemHost->TileToWorld(ptTile);
}

void CMapItem::SetLocWithFootprint(const POINT& ptTile, const POINT& ptFootOffsetA, const POINT& ptFootOffsetB)
{
    const POINT ptCopy = ptTile;  // may be one of our own fields
    m_ptTile = ptCopy;
    // Offsets are added in tiles before the conversion: tile (10, 20) with offset (1, 0) puts this
    // end at the world origin of tile (11, 20).
    m_ptFootA = TileToWorld(Add(ptCopy, ptFootOffsetA));
    m_ptFootB = TileToWorld(Add(ptCopy, ptFootOffsetB));
    m_ptWorld = TileToWorld(ptCopy);
}

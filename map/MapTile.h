// One diamond of the map: its flags, its position and the items standing on it, either the
// one item itself or a layer list.
#pragma once
#include <cstdint>

#include "platform/win/WinTypes.h"

class CLayerList;
class CMapItem;

constexpr DWORD MAP_TILE_FLAG_VALID = 0x1;   // in the loaded window and initialised
constexpr DWORD MAP_TILE_FLAG_SINGLE = 0x2;  // the data word is the tile's one item
constexpr DWORD MAP_TILE_FLAG_FILE_MASK = 0xFFFF;
constexpr DWORD MAP_TILE_FLAG_SHIELD = 0x40000000;   // covered by a shield thing
constexpr DWORD MAP_TILE_FLAG_BLOCKED = 0x80000000;  // nothing may stand here
// Set by the things in play through the map's counted tile flags, never by a map file.
constexpr DWORD MAP_TILE_FLAG_RUN_TIME = MAP_TILE_FLAG_SHIELD | MAP_TILE_FLAG_BLOCKED;

class CMapTile {
public:
    CMapTile() = default;

    // Valid and empty; whatever the tile held is dropped, not released.
    void Init(LONG x, LONG y);
    void Clear() { m_dwFlags = 0; }
    // Flags 0 and no data: not valid and empty. What it held is dropped, not released; the
    // map calls it only once the items and the list have gone elsewhere.
    void Reset();
    bool IsValid() const { return (m_dwFlags & MAP_TILE_FLAG_VALID) != 0; }
    bool IsSingle() const { return (m_dwFlags & MAP_TILE_FLAG_SINGLE) != 0; }
    void* GetData() const;
    // The data word, for the layer-list cache to replace the list in place. Only
    // meaningful while the tile is not single.
    CLayerList** GetLayerListPointer() { return &m_Data.pList; }
    // None while the tile is single or empty.
    CLayerList* GetLayerList() const;
    void SetSingleItem(CMapItem* pItem);
    void ClearSingleItem();

    DWORD GetFlags() const { return m_dwFlags; }
    void SetFlags(DWORD dwFlags) { m_dwFlags = dwFlags; }
    void AddFlag(DWORD dwBits) { m_dwFlags |= dwBits; }
    void RemoveFlag(DWORD dwBits) { m_dwFlags &= ~dwBits; }
    DWORD TestFlag(DWORD dwBits) const { return m_dwFlags & dwBits; }
    // Flags from a map file; they may not touch the two bits that say what the data is.
    void AddFileFlags(DWORD dwBits) { m_dwFlags |= dwBits & MAP_TILE_FLAG_FILE_MASK & ~(MAP_TILE_FLAG_VALID | MAP_TILE_FLAG_SINGLE); }

    LONG GetX() const { return m_lX; }
    LONG GetY() const { return m_lY; }
    POINT GetPos() const { return POINT{m_lX, m_lY}; }

    int32_t GetItemCount() const;
    // The single item whatever i is; else the list's entry i, or none past the end.
    CMapItem* GetItem(int32_t i) const;
    bool Contains(const CMapItem* pItem) const;

private:
    DWORD m_dwFlags = 0;
    LONG m_lX = 0;
    LONG m_lY = 0;
    // The item when single, else the list or none; the single bit says which is live.
    union {
        CMapItem* pItem;
        CLayerList* pList;
    } m_Data = {nullptr};
};

// Returned for positions outside the tile array: all zero, never valid.
extern const CMapTile g_EmptyMapTile;

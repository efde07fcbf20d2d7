// The painted ground of a map: a grid of 400 x 300 JPEG pieces, decoded when they first show,
// at most 60 kept, drawn under every map item. The view origin lives here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "map/GroundPiece.h"
#include "map/GroundPieceCache.h"
#include "map/GroundPieceLoader.h"
#include "map/GroundPieceView.h"
#include "map/MapActiveWnd.h"
#include "platform/win/WinTypes.h"

class ICanvas;
class IFileObject;

class CMapGround : public IMapBlockListener {
public:
    CMapGround() = default;
    CMapGround(const CMapGround&) = delete;
    CMapGround& operator=(const CMapGround&) = delete;
    ~CMapGround() { Unload(); }

    // szFolder is "Grd\<map>\". A null or unopenable index gives cell i piece i.
    bool Load(int nWidth, int nHeight, const RECT& rcView, const char* szFolder, IFileObject* pIndexFile);
    void Unload();
    void Draw(ICanvas* pTarget);
    // False when the view did not move.
    bool MoveView(int dx, int dy);
    bool SetViewSize(int w, int h);
    const RECT& GetViewRect() const { return m_rcView; }
    POINT WorldToScreen(const POINT& pt) const { return POINT{pt.x - m_rcView.left, pt.y - m_rcView.top}; }
    POINT ScreenToWorld(const POINT& pt) const { return POINT{pt.x + m_rcView.left, pt.y + m_rcView.top}; }
    void DrawDebugGrid(ICanvas* pTarget);

    // Pieces leaving the active area are reported here; the ground keeps nothing per piece.
    void OnWindowMove(int32_t, int32_t, int32_t) override {}
    void OnBlockEnter(int32_t, int32_t) override {}
    void OnBlockLeave(int32_t, int32_t) override {}

    int GetColumns() const { return m_nColumns; }
    int GetRows() const { return m_nRows; }
    // Null outside the grid.
    const SGroundPiece* GetPiece(int nCol, int nRow) const;
    size_t GetCachedCount() const { return m_Cache.GetCount(); }

private:
    bool ReadIndex(IFileObject* pIndexFile);
    // The one way a bitmap leaves the cache while the table may hold it.
    void Evict(IBitmap* pBitmap);

    int m_nMapWidth = 0, m_nMapHeight = 0;
    int m_nViewWidth = 0, m_nViewHeight = 0;
    int m_nColumns = 0, m_nRows = 0;
    RECT m_rcView{0, 0, 0, 0};
    std::string m_strFolder;
    CGroundPieceLoader m_Loader;
    CGroundPieceView m_View;
    CGroundPieceCache m_Cache;
    std::vector<SGroundPiece> m_vPieces;
};

// The ground's view over its piece grid: the view rect in world pixels, the pieces it shows
// and the active pieces around them.
#pragma once
#include "platform/win/WinTypes.h"

class CMapGround;

class CGroundPieceView {
public:
    void Init(CMapGround* pListener, int nMapW, int nMapH, int nPieceW, int nPieceH, int nColumns, int nRows,
              const RECT& rcView);
    // Clamped so the view stays in the map; a view larger than the map does not move on that axis.
    // False when nothing moved.
    bool Move(int dx, int dy);
    bool SetViewSize(int w, int h);
    const RECT& GetViewRect() const { return m_rcView; }
    const RECT& GetVisibleRect() const { return m_rcVisible; }
    const RECT& GetActiveRect() const { return m_rcActive; }

private:
    RECT VisibleOf(const RECT& rcView) const;
    RECT ClipToGrid(const RECT& rc) const;

    CMapGround* m_pListener = nullptr;
    int m_nMapW = 0, m_nMapH = 0;
    int m_nViewW = 0, m_nViewH = 0;
    POINT m_ptOrigin{0, 0};
    RECT m_rcView{0, 0, 0, 0};
    RECT m_rcMap{0, 0, 0, 0};
    int m_nPieceW = 1, m_nPieceH = 1;
    RECT m_rcVisible{0, 0, 0, 0};
    RECT m_rcGrid{0, 0, 0, 0};
    RECT m_rcActive{0, 0, 0, 0};
};

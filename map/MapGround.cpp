/*
 * Draws a map's ground from a grid of 400 x 300 pieces, loading a piece the first time its cell
 * comes into view. Load sizes the grid and gives each cell a piece number, from the index file or
 * from the cell's own position; Draw then turns numbers into bitmaps through the cache and the
 * loader. Cells hold plain pointers to cached bitmaps, so a bitmap dropped while drawing goes
 * through Evict, which clears those pointers before releasing it. View changes go to the view
 * object, and its rect is copied back for drawing and coordinate conversion.
 */
#include "map/MapGround.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "common/ByteReader.h"
#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

namespace {

// Far beyond any map the map reader accepts; keeps the table and the index small.
constexpr int kMaxGridSide = 4096;
// The side limit alone would let 4096 x 4096 through, 16 times this many cells, so the product
// needs its own cap.
constexpr int64_t kMaxCells = 1 << 20;

// Piece numbers are held in 16 signed bits. Under the default numbering, cells from 32768 on
// therefore get no piece instead of a wrapped number.
int16_t PieceNumber(int64_t n)
{
    return n >= 0 && n <= INT16_MAX ? static_cast<int16_t>(n) : GROUND_NO_PIECE;
}

// Plain division rounds towards zero and would put x = -1 in column 0; this gives -1, and -401 /
// 400 gives -2. b must be positive.
int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

bool CMapGround::Load(int nWidth, int nHeight, const RECT& rcView, const char* szFolder, IFileObject* pIndexFile)
{
    Unload();
    if (nWidth <= 0 || nHeight <= 0)
        return false;
    m_nMapWidth = nWidth;
    m_nMapHeight = nHeight;
    m_nViewWidth = rcView.right - rcView.left;
    m_nViewHeight = rcView.bottom - rcView.top;
    // Rounded up so that a partly covered piece counts, in 64 bits so the sum cannot overflow:
    // 1024 x 512 needs 3 x 2 pieces.
    const int64_t nColumns = (static_cast<int64_t>(nWidth) + 399) / 400;
    const int64_t nRows = (static_cast<int64_t>(nHeight) + 299) / 300;
    if (nColumns > kMaxGridSide || nRows > kMaxGridSide || nColumns * nRows > kMaxCells) {
        KX_ERROR("ground of %d x %d is too large", nWidth, nHeight);
        return false;
    }
    m_nColumns = static_cast<int>(nColumns);
    m_nRows = static_cast<int>(nRows);
    m_strFolder = szFolder ? szFolder : "";
    if (!m_Loader.Init(m_strFolder.c_str()))
        return false;
    try {
        m_vPieces.assign(static_cast<size_t>(nColumns * nRows), SGroundPiece{nullptr, 0, GROUND_NO_PIECE});
    } catch (const std::bad_alloc&) {
        Unload();
        return false;
    }
    // The default numbering applies only when there is no index to open. An index that opens but
    // cannot be read fails the whole load.
    if (pIndexFile && pIndexFile->Open("rb")) {
        if (!ReadIndex(pIndexFile)) {
            Unload();
            return false;
        }
    } else {
        for (size_t i = 0; i < m_vPieces.size(); ++i)
            m_vPieces[i].nNumber = PieceNumber(static_cast<int64_t>(i));
    }
    m_View.Init(this, nWidth, nHeight, CGroundPieceLoader::PIECE_WIDTH, CGroundPieceLoader::PIECE_HEIGHT,
                m_nColumns, m_nRows, rcView);
    // Draw and the coordinate conversions use this copy, so it has to be refreshed after each
    // successful change of the view.
    m_rcView = m_View.GetViewRect();
    return true;
}

bool CMapGround::ReadIndex(IFileObject* pIndexFile)
{
    const char* szName = pIndexFile->GetName() ? pIndexFile->GetName() : "";
    const int nLength = pIndexFile->GetLength();
    if (nLength < 4) {
        KX_ERROR("mai file %s is too short (%d bytes)", szName, nLength);
        return false;
    }
    // Numbers past the grid are never used, so a long file costs no more than the grid.
    const int64_t nCells = static_cast<int64_t>(m_vPieces.size());
    // Two 16-bit words of grid size come first, then one 16-bit number per cell: a 3 x 2 grid
    // needs at most 16 bytes.
    const int nWanted = static_cast<int>(std::min<int64_t>(nLength, 4 + 2 * nCells));
    std::vector<uint8_t> data;
    try {
        data.resize(static_cast<size_t>(nWanted));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (pIndexFile->Read(data.data(), nWanted) != nWanted) {
        KX_ERROR("mai file %s: short read", szName);
        return false;
    }
    CByteReader in(data);
    const int64_t nColumns = in.U16();
    const int64_t nCount = nColumns * in.U16();
    // A mismatch is logged but not refused; the numbers that are there still go into the cells in
    // running order.
    if (nCount != nCells)
        KX_ERROR("mai file and map file size error!");
    const int64_t nHeld = (static_cast<int64_t>(nLength) - 4) / 2;
    if (nHeld < std::min(nCount, nCells))
        KX_ERROR("mai file %s holds %lld of its %lld numbers", szName, static_cast<long long>(nHeld),
                 static_cast<long long>(nCount));
    // The smallest of the three counts keeps the loop inside both the table and the bytes read.
    // Cells beyond it keep the GROUND_NO_PIECE that Load gave them and are drawn black.
    const int64_t n = std::min({nCount, nCells, nHeld});
    for (int64_t i = 0; i < n; ++i) {
        const uint16_t w = in.U16();
        m_vPieces[static_cast<size_t>(i)].nNumber = w == 0xFFFF ? GROUND_NO_PIECE : PieceNumber(w);
    }
    return !in.Failed();
}

// The table goes together with the cache because its cells point at cached bitmaps. The counts
// must drop to 0 as well: GetPiece checks only them before indexing. The swap gives the memory
// back, which clear() need not do.
void CMapGround::Unload()
{
    m_Loader.Free();
    m_Cache.Clear();
    std::vector<SGroundPiece>().swap(m_vPieces);
    m_nColumns = m_nRows = 0;
}

const SGroundPiece* CMapGround::GetPiece(int nCol, int nRow) const
{
    if (nCol < 0 || nRow < 0 || nCol >= m_nColumns || nRow >= m_nRows)
        return nullptr;
    return &m_vPieces[static_cast<size_t>(nRow) * static_cast<size_t>(m_nColumns) + static_cast<size_t>(nCol)];
}

// Takes null, so results of PopFront and Add can be passed straight in. The whole table is
// searched because cells with the same number share one bitmap. Cells keep their number, so Draw
// can fetch the piece again later.
void CMapGround::Evict(IBitmap* pBitmap)
{
    if (!pBitmap)
        return;
    for (SGroundPiece& piece : m_vPieces) {
        if (piece.pBitmap == pBitmap) {
            piece.pBitmap = nullptr;
            piece.wState = 0;
        }
    }
    pBitmap->Release();
}

bool CMapGround::MoveView(int dx, int dy)
{
    if (!m_View.Move(dx, dy))
        return false;
    m_rcView = m_View.GetViewRect();
    return true;
}

bool CMapGround::SetViewSize(int w, int h)
{
    if (!m_View.SetViewSize(w, h))
        return false;
    m_nViewWidth = w;
    m_nViewHeight = h;
    m_rcView = m_View.GetViewRect();
    return true;
}

void CMapGround::Draw(ICanvas* pTarget)
{
    if (!pTarget || m_vPieces.empty())
        return;
    const int vx = m_rcView.left, vy = m_rcView.top;
    const int w = m_rcView.right - vx, h = m_rcView.bottom - vy;
    if (w <= 0 || h <= 0)
        return;
    const int nScreenW = pTarget->GetWidth(), nScreenH = pTarget->GetHeight();
    // Takes world edges, moves them to the screen and clamps them to the target. Empty or inverted
    // rects are dropped, which lets the calls below pass bands that may not exist.
    auto fillBlack = [&](int l, int t, int r, int b) {
        RECT rc{std::clamp(l - vx, 0, nScreenW), std::clamp(t - vy, 0, nScreenH), std::clamp(r - vx, 0, nScreenW),
                std::clamp(b - vy, 0, nScreenH)};
        if (rc.right > rc.left && rc.bottom > rc.top)
            pTarget->Fill(0, &rc);
    };
    // Off the piece grid (a map smaller than the view) there is nothing to draw but black.
    const int gl = 0, gt = 0, gr = m_nColumns * 400, gb = m_nRows * 300;
    // The top and bottom bands span the full view width; the side bands cover only the rows
    // between them, so no corner is filled twice.
    fillBlack(vx, vy, vx + w, std::min(vy + h, gt));
    fillBlack(vx, std::max(vy, gb), vx + w, vy + h);
    fillBlack(vx, std::max(vy, gt), std::min(vx + w, gl), std::min(vy + h, gb));
    fillBlack(std::max(vx, gr), std::max(vy, gt), vx + w, std::min(vy + h, gb));

    // The - 1 makes the last visible pixel decide: a view at x = 350, 800 wide, ends at 1149 and
    // covers columns 0 to 2. A view wholly off the grid gives an empty range.
    const int c0 = std::max(0, FloorDiv(vx, 400)), c1 = std::min(m_nColumns - 1, FloorDiv(vx + w - 1, 400));
    const int r0 = std::max(0, FloorDiv(vy, 300)), r1 = std::min(m_nRows - 1, FloorDiv(vy + h - 1, 300));
    for (int row = r0; row <= r1; ++row) {
        for (int col = c0; col <= c1; ++col) {
            SGroundPiece& piece =
                m_vPieces[static_cast<size_t>(row) * static_cast<size_t>(m_nColumns) + static_cast<size_t>(col)];
            const int pl = col * 400, pt = row * 300;
            const int l = std::max(pl, vx), t = std::max(pt, vy);
            const int r = std::min(pl + 400, vx + w), b = std::min(pt + 300, vy + h);
            if (r <= l || b <= t)
                continue;
            // A cell that still has its bitmap skips the cache altogether, so drawing it again
            // makes no cache lookup.
            if (!piece.pBitmap && piece.nNumber != GROUND_NO_PIECE) {
                piece.pBitmap = m_Cache.Find(piece.nNumber);
                piece.wState = GROUND_PIECE_TRIED;
                if (!piece.pBitmap) {
                    // Room is made before loading, so the old bitmap is released before the new
                    // one is created.
                    if (m_Cache.IsFull())
                        Evict(m_Cache.PopFront());
                    IBitmap* pBitmap = m_Loader.Load(piece.nNumber);
                    if (pBitmap) {
                        Evict(m_Cache.Add(piece.nNumber, pBitmap));
                        piece.pBitmap = pBitmap;
                    } else {
                        // A piece that fails to load is given up until the next Load; otherwise
                        // each frame would try it again.
                        piece.nNumber = GROUND_NO_PIECE;
                    }
                }
            }
            // With the view at x = 350, column 0 is drawn 50 pixels wide at screen x 0, taken from
            // x 350 of the piece.
            if (piece.pBitmap)
                pTarget->DrawImageRect(l - vx, t - vy, r - l, b - t, piece.pBitmap, l - pl, t - pt, 0);
            else
                fillBlack(l, t, r, b);
        }
    }
}

void CMapGround::DrawDebugGrid(ICanvas* pTarget)
{
    if (!pTarget)
        return;
    const int64_t vx = m_rcView.left, vy = m_rcView.top;
    const int64_t w = m_rcView.right - vx, h = m_rcView.bottom - vy;
    if (w <= 0 || h <= 0)
        return;
    // Full red and full green in 5-6-5 pixel format.
    const uint16_t wYellow = static_cast<uint16_t>((31 << 11) | (63 << 5));
    auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // Tile edges in the world are y = s * x / 2 + 16 + 32k, s = 1 or -1. Each slope has its own
    // run of k across the view: one shared run is as long as the view's x is large and, capped,
    // loses the lines far out on a wide map.
    for (int s : {1, -1}) {
        // The line's screen y at the view's left and right edges, less 16 + 32k.
        const int64_t yl = floorDiv(s * vx, 2) - vy;
        const int64_t yr = floorDiv(s * (vx + w), 2) - vy;
        const int64_t lo = std::min(yl, yr), hi = std::max(yl, yr);
        // k runs from the first line whose lower end can reach the top of the view to one past the
        // last whose upper end can reach the bottom. At (0, 0) with a view of 800 x 600 and s = 1,
        // yl is 0 and yr 400, so k goes from -13 to 19.
        const int64_t k0 = floorDiv(-hi - 16, 32);
        const int64_t k1 = floorDiv(h - lo - 16, 32) + 1;
        for (int64_t k = k0; k <= k1 && k - k0 < 1000; ++k) {
            const int64_t c = 16 + 32 * k;
            const POINT a{0, static_cast<LONG>(yl + c)}, b{static_cast<LONG>(w), static_cast<LONG>(yr + c)};
            pTarget->DrawLine(a, b, wYellow, 0, 255);
        }
    }
}

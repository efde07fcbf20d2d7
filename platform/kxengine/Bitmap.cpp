/*
 * Holds one picture as 16-bit pixels with an optional alpha plane, as a plane of palette indices,
 * or as run-length rows of indices. Create and the two loads build a separate SImageData and pass
 * it to Take, which swaps it in and renews what is derived from it, so a load that fails leaves
 * the old picture in place. Draws with this bitmap as the source go through DrawInto, which
 * describes the held form to the blit functions. Keyed spans and shown bands are worked out when
 * needed and kept for later draws.
 */
#include "platform/kxengine/Bitmap.h"
#include "platform/kxengine/CanvasMgr.h"

#include <algorithm>
#include <new>
#include <string>
#include <typeinfo>

#include "platform/kxengine/Blit.h"
#include "platform/kxengine/ImageLoad.h"

namespace kx {

CBitmap::CBitmap(EKind eKind, ILog* pLog) : m_eKind(eKind), m_pLog(pLog)
{
    m_palette[PALETTE_TRANSPARENT_INDEX] = COLOR_KEY_MAGENTA;
}

CBitmap::~CBitmap() = default;

uint64_t CBitmap::s_uLastVersion = 0;

void CBitmap::Release()
{
    // The owner is told while the object still exists. Nobody may touch the bitmap after this
    // call, and it must have been made with new.
    if (m_pOwner)
        m_pOwner->ForgetBitmap(this);
    delete this;
}

bool CBitmap::Create(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxImageSide || nHeight > kMaxImageSide)
        return false;
    SImageData image;
    image.nWidth = nWidth;
    image.nHeight = nHeight;
    // Every pixel starts as 0, which is black in RGB565.
    image.pixels.assign(static_cast<size_t>(nWidth) * nHeight, 0);
    Take(image);
    return true;
}

// Swaps the buffers instead of copying them, so the caller's image leaves with the old contents
// and frees them when it is destroyed.
void CBitmap::Take(SImageData& image)
{
    PixelsMayChange();
    m_nWidth = image.nWidth;
    m_nHeight = image.nHeight;
    m_bPaletted = image.bPaletted;
    m_pixels.swap(image.pixels);
    m_alpha.swap(image.alpha);
    m_indices.swap(image.indices);
    m_runs.swap(image.runs);
    m_rowStart.swap(image.rowStart);
    m_denseRows.clear();
    m_denseBytes.clear();
    m_usedIndices.clear();
    // Run-length rows are never written after the load (raw ones are handed out by GetInfo),
    // so what is known of them holds for good.
    if (m_bPaletted && m_indices.empty() && !m_rowStart.empty()) {
        blit::MakeDenseRows(m_runs.data(), m_rowStart.data(), m_nHeight, m_denseRows, m_denseBytes);
        blit::ListUsedIndices(nullptr, 0, m_runs.data(), m_runs.size(), m_usedIndices);
    }
    // A shorter palette replaces only as many entries as it has; the others keep the colours they
    // had, and an empty one changes none.
    std::copy_n(image.palette.begin(), std::min<size_t>(image.palette.size(), m_palette.size()), m_palette.begin());
    // Room for the keyed spans now, and for a run a row, so finding them at a later draw asks
    // for no memory in a frame.
    if (!m_pixels.empty() && m_alpha.empty()) {
        m_keySpans.reserve(static_cast<size_t>(m_nHeight));
        m_keyRuns.reserve(static_cast<size_t>(m_nHeight));
    }
    // Likewise for what a draw can change; run-length rows are known now, for good.
    m_shownBands.reserve(static_cast<size_t>((m_nHeight + kShownRows - 1) / kShownRows));
    // Called only to fill m_shownBands. The argument makes no difference to run-length rows, which
    // have no key colour.
    if (IsRunLength())
        GetShownBands(false);
}

void CBitmap::Fill(uint16_t wColor, const RECT* pRect)
{
    SPixelTarget target = GetTarget();
    RECT rc = pRect ? *pRect : target.rcClip;
    blit::FillRect(target, rc, wColor, DRAW_MODE_OPAQUE, 255);
    if (m_alpha.empty())
        return;
    // A filled area is solid.
    const int l = std::max<int>(rc.left, 0), r = std::min<int>(rc.right, m_nWidth);
    // The alpha plane is written directly, so the rectangle is cut to the picture first: left -5
    // and right 10 on a width of 8 give l = 0 and r = 8.
    for (int y = std::max<int>(rc.top, 0); y < std::min<int>(rc.bottom, m_nHeight) && l < r; ++y)
        std::fill_n(m_alpha.begin() + static_cast<ptrdiff_t>(y) * m_nWidth + l, r - l, 255);
}

void CBitmap::DrawRect(ICanvas* pCanvas, int x, int y, int w, int h, int sx, int sy, int nFlags)
{
    if (pCanvas)
        pCanvas->DrawImageRect(x, y, w, h, this, sx, sy, nFlags);
}

void CBitmap::Draw(ICanvas* pCanvas, int x, int y, int nFlags)
{
    if (pCanvas)
        pCanvas->DrawImageRect(x, y, m_nWidth, m_nHeight, this, 0, 0, nFlags);
}

void CBitmap::DrawFrom(int x, int y, int w, int h, IBitmap* pSource, const uint16_t* pPalette, int sx, int sy,
                       int nFlags)
{
    // Null, or a bitmap of another class, gives null here and nothing is drawn. With a null
    // pPalette a paletted source uses its own colours.
    const CBitmap* pSrc = AsBitmap(pSource);
    if (pSrc)
        pSrc->DrawInto(GetTarget(), x, y, w, h, sx, sy, nFlags, pPalette);
}

void CBitmap::SetPixel(int x, int y, uint16_t wColor, int nMode, int nAlpha)
{
    blit::PutPixel(GetTarget(), x, y, wColor, nMode, nAlpha);
    // A blended pixel keeps the alpha it had; one written in another mode becomes solid, as in
    // Fill. The bounds are tested here because m_alpha is indexed directly.
    if (!m_alpha.empty() && nMode != DRAW_MODE_BLEND && x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight)
        m_alpha[static_cast<size_t>(y) * m_nWidth + x] = 255;
}

uint16_t* CBitmap::GetRow(int y)
{
    // The caller can write through the returned pointer unseen, so the change is announced before
    // it is handed out.
    PixelsMayChange();
    if (m_pixels.empty() || y < 0 || y >= m_nHeight)
        return nullptr;
    return m_pixels.data() + static_cast<size_t>(y) * m_nWidth;
}

const SBitmapInfo* CBitmap::GetInfo()
{
    PixelsMayChange();
    m_info.nWidth = m_nWidth;
    m_info.nHeight = m_nHeight;
    if (m_bPaletted) {
        m_info.nPitch = m_nWidth;
        m_info.nBits = 8;
        m_info.nFormat = FORMAT_PALETTED;
        // Run-length rows have no plane to hand out.
        m_info.pBits = m_indices.empty() ? nullptr : m_indices.data();
    } else {
        // In bytes, 20 for a width of 10, whereas the pitch DrawInto gives the blit source counts
        // pixels.
        m_info.nPitch = m_nWidth * 2;
        m_info.nBits = 16;
        m_info.nFormat = m_alpha.empty() ? FORMAT_RGB565 : FORMAT_RGB565_ALPHA;
        m_info.pBits = m_pixels.empty() ? nullptr : m_pixels.data();
    }
    // The record belongs to the bitmap and the next call overwrites it. Its pBits points into the
    // bitmap's own buffer, so it must not be used after another picture is loaded.
    return &m_info;
}

bool CBitmap::LoadFromMemory(const void* pData, int nLength)
{
    std::string sError;
    SImageData image;
    bool bOk = false;
    if (!pData || nLength <= 0) {
        sError = "no bytes";
    } else {
        const uint8_t* p = static_cast<const uint8_t*>(pData);
        const size_t n = static_cast<size_t>(nLength);
        // The order decides: a BMP is read as one even into a Paletted bitmap, which takes all
        // other bytes as a frame image. TGA comes last because it is tried without a test of its
        // own.
        if (LooksLikeBmp(p, n))
            bOk = ReadBmp(p, n, image, sError);
        else if (LooksLikeFrameImage(p, n) || m_eKind == EKind::Paletted)
            bOk = ReadFrameImage(p, n, image, sError);
        else
            bOk = ReadTga(p, n, image, sError);
    }
    if (!bOk) {
        // The bitmap keeps what it held.
        if (m_pLog)
            m_pLog->WriteError("IBitmap::LoadFromMemory: %s (%d bytes)", sError.c_str(), nLength);
        return false;
    }
    Take(image);
    return true;
}

namespace {

// Rows into a picture's pixels, each converted as it comes.
class CRowsToPixels final : public IBitmapRowSink {
public:
    explicit CRowsToPixels(SImageData& image) : m_image(image) {}
    bool PutRow(const uint8_t* pBgr) override
    {
        // Refusing a row past the height keeps the picture from growing beyond its stated size.
        if (!pBgr || m_nRows == m_image.nHeight)
            return false;
        AppendBgrRow(pBgr, m_image.nWidth, m_image.pixels);
        ++m_nRows;
        return true;
    }
    bool Full() const { return m_nRows == m_image.nHeight; }

private:
    SImageData& m_image;
    int m_nRows = 0;
};

}  // namespace

bool CBitmap::LoadFromRows(int nWidth, int nHeight, IBitmapRowSource* pSource)
{
    if (!pSource || nWidth <= 0 || nHeight <= 0 || nWidth > kMaxImageSide || nHeight > kMaxImageSide) {
        if (m_pLog)
            m_pLog->WriteError("IBitmap::LoadFromRows: %s (%d x %d)", pSource ? "size out of range" : "no source",
                               nWidth, nHeight);
        return false;
    }
    SImageData image;
    image.nWidth = nWidth;
    image.nHeight = nHeight;
    // Room only: every pixel is written as its row comes, so none is cleared first.
    try {
        image.pixels.reserve(static_cast<size_t>(nWidth) * nHeight);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The source must report success and also have filled the height. With fewer rows, pixels
    // would be shorter than nWidth * nHeight, and ReadPixel and the draws index by that size.
    CRowsToPixels rows(image);
    // A source that fails says why itself.
    if (!pSource->WriteRows(&rows) || !rows.Full())
        return false;
    Take(image);
    return true;
}

void CBitmap::SetAlpha(int nAlpha)
{
    // Takes a new version without PixelsMayChange, since the stored pixels stay as they are.
    NextVersion();
    m_nAlpha = std::clamp(nAlpha, 0, 255);
}

// The point must lie inside the picture, which ReadPixel checks first. m_rowStart has an entry
// after the last row, so y + 1 always gives a row's end.
int CBitmap::IndexAt(int x, int y) const
{
    if (!m_indices.empty())
        return m_indices[static_cast<size_t>(y) * m_nWidth + x];
    // Offsets, not pointers: a picture of empty rows has no run bytes at all.
    size_t i = m_rowStart[y];
    const size_t nEnd = m_rowStart[y + 1];
    int col = 0;
    // Each run is a count of clear pixels, a length n and n indices. For the bytes 3 2 7 8 and x =
    // 4, col becomes 3, x is below 3 + 2, and the index at 2 + 1 is 8. For x = 2 the gap ends the
    // search, and a point past the last run leaves the loop; both are transparent.
    while (i + 2 <= nEnd) {
        col += m_runs[i];
        const int n = m_runs[i + 1];
        if (x < col)
            break;
        if (x < col + n)
            return m_runs[i + 2 + static_cast<size_t>(x - col)];
        col += n;
        i += 2 + static_cast<size_t>(n);
    }
    return PALETTE_TRANSPARENT_INDEX;
}

bool CBitmap::ReadPixel(int x, int y, uint16_t& wColor, uint8_t& byAlpha) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return false;
    if (m_bPaletted) {
        const int nIndex = IndexAt(x, y);
        wColor = m_palette[nIndex];
        // The index decides, not the colour: another index with the key colour is still solid.
        byAlpha = nIndex == PALETTE_TRANSPARENT_INDEX ? 0 : 255;
        return true;
    }
    const size_t i = static_cast<size_t>(y) * m_nWidth + x;
    wColor = m_pixels[i];
    byAlpha = m_alpha.empty() ? 255 : m_alpha[i];
    return true;
}

bool CBitmap::IsTransparent(int x, int y)
{
    uint16_t wColor = 0;
    uint8_t byAlpha = 0;
    if (!ReadPixel(x, y, wColor, byAlpha))
        return true;
    // Where a palette or an alpha plane exists, it alone decides. The key colour counts only for
    // plain 16-bit pixels.
    if (m_bPaletted || !m_alpha.empty())
        return byAlpha == 0;
    return wColor == COLOR_KEY_MAGENTA;
}

bool CBitmap::TestPixel(int x, int y)
{
    if (IsTransparent(x, y))
        return true;
    uint16_t wColor = 0;
    uint8_t byAlpha = 0;
    // The result can be ignored, as IsTransparent has already answered for points outside. Alpha
    // 127 gives true and 128 gives false.
    ReadPixel(x, y, wColor, byAlpha);
    return byAlpha < 128;
}

void CBitmap::SetPalette(const uint16_t* pPalette, int)
{
    NextVersion();
    // Fills the whole of m_palette, so pPalette must hold that many colours. Null keeps the
    // present ones.
    if (pPalette)
        std::copy_n(pPalette, m_palette.size(), m_palette.begin());
}

void CBitmap::DrawInto(const SPixelTarget& target, int x, int y, int w, int h, int sx, int sy, int nFlags,
                       const uint16_t* pPalette) const
{
    if (m_bPaletted) {
        blit::SSourcePal src{};
        src.pIndices = m_indices.empty() ? nullptr : m_indices.data();
        src.pRuns = m_runs.data();
        src.pRowStart = m_rowStart.empty() ? nullptr : m_rowStart.data();
        src.nWidth = m_nWidth;
        src.nHeight = m_nHeight;
        src.nPitch = m_nWidth;
        src.pDenseRows = m_denseRows.empty() ? nullptr : m_denseRows.data();
        src.pDenseBytes = m_denseBytes.data();
        // Only run-length rows get the list of used indices: an index plane can be rewritten
        // through GetInfo, which would make such a list wrong.
        src.pUsed = IsRunLength() ? m_usedIndices.data() : nullptr;
        src.nUsed = static_cast<int>(m_usedIndices.size());
        blit::DrawPal(target, x, y, w, h, src, sx, sy, pPalette ? pPalette : m_palette.data(), nFlags, m_nAlpha);
        return;
    }
    if (m_pixels.empty())
        return;
    blit::SSource565 src{};
    src.pPixels = m_pixels.data();
    src.pAlpha = m_alpha.empty() ? nullptr : m_alpha.data();
    src.nWidth = m_nWidth;
    src.nHeight = m_nHeight;
    src.nPitch = m_nWidth;
    // Not when drawing onto itself: rows written early in the draw may be read later.
    if ((nFlags & DRAW_COLORKEY) && !src.pAlpha && target.pPixels != m_pixels.data()) {
        // KeySpans has to run first, since it may fill m_keyRuns, whose address is taken next.
        src.pKeySpans = KeySpans();
        src.pKeyRuns = m_keyRuns.data();
    }
    blit::DrawImage(target, x, y, w, h, src, sx, sy, nFlags, m_nAlpha);
}

const blit::SKeySpan* CBitmap::KeySpans() const
{
    if (m_keySpans.empty()) {
        // Finding the spans reads the whole picture, so it waits for a second keyed draw. A count
        // of 0 becomes 1 and gives null, and the next draw makes it 2 and searches.
        if (++m_nKeyedDraws < 2)
            return nullptr;
        blit::FindKeySpans(m_pixels.data(), m_nWidth, m_nHeight, m_nWidth, m_keySpans, m_keyRuns);
    }
    return m_keySpans.empty() ? nullptr : m_keySpans.data();
}

// Gives, for each band of kShownRows rows, the columns from nBegin up to but not including nEnd
// that a draw can change. Null means nothing narrower than the whole picture is known, as for an
// index plane or an unkeyed draw of plain pixels.
const CBitmap::SShownBand* CBitmap::GetShownBands(bool bKeyed) const
{
    const bool bRuns = IsRunLength() && !m_rowStart.empty();
    const bool bAlpha = !m_bPaletted && !m_alpha.empty();
    // Uses key spans only if a draw has already found them; it never starts the search itself.
    const bool bKeys = !m_bPaletted && m_alpha.empty() && bKeyed && !m_keySpans.empty();
    if (!bRuns && !bAlpha && !bKeys)
        return nullptr;
    // One cache serves both values of bKeyed, because a picture without runs or alpha gets this
    // far only when keyed.
    if (!m_shownBands.empty())
        return m_shownBands.data();
    const size_t nBands = static_cast<size_t>((m_nHeight + kShownRows - 1) / kShownRows);
    // Begin above end marks an empty band. The first row that shows something replaces both
    // values, and a band without one stays empty.
    m_shownBands.assign(nBands, SShownBand{UINT16_MAX, 0});
    for (int y = 0; y < m_nHeight; ++y) {
        int x0 = 0, x1 = 0;
        if (bRuns) {
            // Runs hold no clear index: only they are ever written.
            x0 = m_nWidth;
            int col = 0;
            // For the runs 3 2 7 8 and 1 1 9, col goes to 3 and the row spans 3 to 5; then col
            // goes from 5 to 6 and the span grows to 3 to 7.
            for (const uint8_t* p = m_runs.data() + m_rowStart[y]; p < m_runs.data() + m_rowStart[y + 1]; p += 2 + p[1]) {
                col += p[0];
                // A run of length 0 only moves col on, so it must not widen the span.
                if (p[1] != 0) {
                    x0 = std::min(x0, col);
                    x1 = col + p[1];
                }
                col += p[1];
            }
        } else if (bAlpha) {
            // A wholly clear pixel leaves the target as it was.
            const uint8_t* pRow = m_alpha.data() + static_cast<size_t>(y) * m_nWidth;
            while (x0 < m_nWidth && pRow[x0] == 0)
                ++x0;
            x1 = m_nWidth;
            while (x1 > x0 && pRow[x1 - 1] == 0)
                --x1;
        } else {
            x0 = m_keySpans[static_cast<size_t>(y)].nBegin;
            x1 = m_keySpans[static_cast<size_t>(y)].nEnd;
        }
        // A row that shows nothing must not widen its band.
        if (x0 >= x1)
            continue;
        SShownBand& band = m_shownBands[static_cast<size_t>(y / kShownRows)];
        band.nBegin = static_cast<uint16_t>(std::min<int>(band.nBegin, x0));
        band.nEnd = static_cast<uint16_t>(std::max<int>(band.nEnd, x1));
    }
    return m_shownBands.data();
}

CBitmap* AsBitmap(IBitmap* pBitmap)
{
    // The class is final: comparing the dynamic type is all a cast would do, and cheaper
    // on every draw.
    return pBitmap && typeid(*pBitmap) == typeid(CBitmap) ? static_cast<CBitmap*>(pBitmap) : nullptr;
}

}  // namespace kx

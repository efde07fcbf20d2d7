/*
 * Draws pictures, shapes and text into a target bitmap and keeps track of which parts changed. A
 * draw first calls NoteOthersWrites to catch changes made behind the canvas's back, then takes the
 * clipped pixels, records the bitmap's version and marks the area it may touch. Two masks share
 * that work: m_drawn holds what was drawn since the last whole copy, which CopyWhole puts back,
 * and m_sincePresent gathers what TakeChanged must report besides. The dirty rectangles are a
 * separate list, kept by AddDirtyRect and its companions.
 */
#include "platform/kxengine/Canvas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/kxengine/Bitmap.h"
#include "platform/kxengine/Blit.h"
#include "platform/kxengine/CanvasMgr.h"
#include "platform/kxengine/DebugFont.h"
#include "platform/kxengine/ImageLoad.h"
#include "platform/win/WinPlatform.h"

namespace kx {

namespace {

// Right and bottom are exclusive, so equal edges already mean no pixels.
bool IsEmpty(const RECT& rc)
{
    return rc.left >= rc.right || rc.top >= rc.bottom;
}

// Rectangles that do not meet give crossed edges, left beyond right for instance, which IsEmpty
// recognises.
RECT Intersect(const RECT& a, const RECT& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Overlapping or edge to edge: one rectangle covers both as well as two would.
bool Touches(const RECT& a, const RECT& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

RECT Union(const RECT& a, const RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Pins a coordinate worked out in 64 bits to the 32-bit range, so a far-off one stays far off
// instead of wrapping back into view.
LONG ClampLong(int64_t v)
{
    return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// (x, y, w, h) as a rectangle, whatever the sizes.
RECT Box(int64_t x, int64_t y, int64_t w, int64_t h)
{
    return {ClampLong(x), ClampLong(y), ClampLong(x + std::max<int64_t>(w, 0)), ClampLong(y + std::max<int64_t>(h, 0))};
}

// For draws whose extent is not given: cut to the clip, it becomes the whole clip.
constexpr RECT kEverywhere = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

}  // namespace

CCanvas::CCanvas(CCanvasMgr* pMgr) : m_pMgr(pMgr) {}

CCanvas::~CCanvas() = default;

RECT CCanvas::Bounds() const
{
    if (!m_pBitmap)
        return {0, 0, 0, 0};
    return {0, 0, m_pBitmap->GetWidth(), m_pBitmap->GetHeight()};
}

// The empty flag is tested first, because SetClipRect can set it together with m_bClipAll when
// there is no area at all.
SPixelTarget CCanvas::GetPixelTarget() const
{
    if (!m_pBitmap)
        return SPixelTarget{};
    SPixelTarget target = m_pBitmap->GetTarget();
    if (m_bClipEmpty)
        target.rcClip = {0, 0, 0, 0};
    else if (!m_bClipAll)
        target.rcClip = Intersect(target.rcClip, m_rcClip);
    return target;
}

// Compares the bitmap's version with the one this canvas last recorded. A difference means someone
// else wrote to it, and as nothing tells where, both masks are marked whole, or resized if the
// bitmap's size changed. Needs a bitmap: callers check for one.
void CCanvas::NoteOthersWrites()
{
    // A target made anew, of whatever size, has a version of its own too.
    if (m_pBitmap->GetVersion() == m_uWrittenVersion)
        return;
    const int w = m_pBitmap->GetWidth(), h = m_pBitmap->GetHeight();
    if (w != m_sincePresent.GetWidth() || h != m_sincePresent.GetHeight()) {
        m_sincePresent.Resize(w, h);
        m_drawn.Resize(w, h);
    } else {
        m_sincePresent.AddAll();
        m_drawn.AddAll();
    }
}

// The order matters. Others' writes are noted before the target is taken, and the version is
// recorded after, so a change of version from taking it counts as this canvas's own. The area is
// marked before the caller draws, so rcMay must cover every pixel the draw can reach.
SPixelTarget CCanvas::DrawTarget(const RECT& rcMay)
{
    if (!m_pBitmap)
        return SPixelTarget{};
    NoteOthersWrites();
    const SPixelTarget target = GetPixelTarget();
    m_uWrittenVersion = m_pBitmap->GetVersion();
    MarkWritten(Intersect(rcMay, target.rcClip));
    return target;
}

// Gives the changed areas and starts a new count. Only m_sincePresent is cleared: m_drawn stays,
// as CopyWhole still needs to know which places differ from the picture it copied.
void CCanvas::TakeChanged(std::vector<RECT>& out)
{
    out.clear();
    if (!m_pBitmap)
        return;
    NoteOthersWrites();
    m_sincePresent.ForEachRect([&out](const RECT& rc) { out.push_back(rc); }, &m_drawn);
    m_sincePresent.Clear();
}

int CCanvas::GetWidth()
{
    return m_pBitmap ? m_pBitmap->GetWidth() : 0;
}

int CCanvas::GetHeight()
{
    return m_pBitmap ? m_pBitmap->GetHeight() : 0;
}

void CCanvas::Fill(uint16_t wColor, const RECT* pRect)
{
    const SPixelTarget target = DrawTarget(pRect ? *pRect : kEverywhere);
    // Without a rectangle the fill covers the current clip, not necessarily the whole bitmap.
    blit::FillRect(target, pRect ? *pRect : target.rcClip, wColor, DRAW_MODE_OPAQUE, 255);
}

void CCanvas::DrawImageRect(int x, int y, int w, int h, IBitmap* pImage, int sx, int sy, int nFlags)
{
    if (const CBitmap* pSrc = AsBitmap(pImage))
        DrawPicture(*pSrc, x, y, w, h, sx, sy, nFlags, nullptr);
}

void CCanvas::DrawPicture(const CBitmap& src, int x, int y, int w, int h, int sx, int sy, int nFlags,
                          const uint16_t* pPalette)
{
    // Every sprite of a frame comes this way: marked inside the clip directly, with no check
    // a rectangle cut to it does not need.
    if (!m_pBitmap)
        return;
    NoteOthersWrites();
    const SPixelTarget target = GetPixelTarget();
    m_uWrittenVersion = m_pBitmap->GetVersion();
    src.DrawInto(target, x, y, w, h, sx, sy, nFlags, pPalette);
    const RECT rc = Intersect(Box(x, y, w, h), target.rcClip);
    if (IsEmpty(rc))
        return;
    // A large picture's box can be mostly clear (a lane's glow runs corner to corner): only
    // the stretches its bands can change are marked. A small one is marked whole, as reading
    // its bands would cost more than the tiles it might spare.
    constexpr int64_t kBandsPayFrom = 128 * 128;
    // The colour key flag goes along because key-coloured pixels are skipped only in a keyed draw,
    // which changes what a band can show. A null answer falls back to marking the whole box.
    const CBitmap::SShownBand* pBands = int64_t(rc.right - rc.left) * (rc.bottom - rc.top) >= kBandsPayFrom
        ? src.GetShownBands((nFlags & DRAW_COLORKEY) != 0)
        : nullptr;
    if (!pBands) {
        m_drawn.AddInside(rc.left, rc.top, rc.right, rc.bottom);
        return;
    }
    constexpr int kRows = CBitmap::kShownRows;
    // Turns the clipped rows of the box into rows of the source. With y = 100, sy = 0 and a clip
    // starting at 110, the first source row is 10. The limits keep the band index inside the
    // picture.
    const int64_t nFirst = std::max<int64_t>(int64_t(sy) + (rc.top - int64_t(y)), 0);
    const int64_t nEnd = std::min<int64_t>(int64_t(sy) + (rc.bottom - int64_t(y)), src.PeekHeight());
    for (int64_t g = nFirst / kRows; g * kRows < nEnd; ++g) {
        const CBitmap::SShownBand& band = pBands[g];
        // A band with nothing to show changes no pixels.
        if (band.nBegin >= band.nEnd)
            continue;
        // Back from source to canvas, cut to the visible box. If bands were 16 rows high, band 2
        // of a picture at y = 100 with sy = 0 would cover rows 132 up to, not including, 148.
        const int64_t t = std::max<int64_t>(int64_t(y) + g * kRows - sy, rc.top);
        const int64_t b = std::min<int64_t>(int64_t(y) + (g + 1) * kRows - sy, rc.bottom);
        const int64_t l = std::max<int64_t>(int64_t(x) + band.nBegin - sx, rc.left);
        const int64_t r = std::min<int64_t>(int64_t(x) + band.nEnd - sx, rc.right);
        if (l < r && t < b)
            m_drawn.AddInside(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
    }
}

void CCanvas::DrawBitmapRect(int x, int y, int w, int h, IBitmap* pImage, int sx, int sy, int nFlags)
{
    DrawImageRect(x, y, w, h, pImage, sx, sy, nFlags);
}

// Draws the whole picture with the caller's palette in place of none; a picture that AsBitmap does
// not recognise draws nothing.
void CCanvas::DrawPalBitmap(int x, int y, IBitmap* pImage, const uint16_t* pPalette, int nFlags)
{
    if (CBitmap* pSrc = AsBitmap(pImage))
        DrawPicture(*pSrc, x, y, pSrc->GetWidth(), pSrc->GetHeight(), 0, 0, nFlags, pPalette);
}

void CCanvas::DrawPixel(int x, int y, uint16_t wColor, int nMode, int nAlpha)
{
    blit::PutPixel(DrawTarget(Box(x, y, 1, 1)), x, y, wColor, nMode, nAlpha);
}

void CCanvas::FillRect(const RECT* pRect, uint16_t wColor, int nMode, int nAlpha)
{
    const SPixelTarget target = DrawTarget(pRect ? *pRect : kEverywhere);
    blit::FillRect(target, pRect ? *pRect : target.rcClip, wColor, nMode, nAlpha);
}

void CCanvas::DrawLine(POINT ptFrom, POINT ptTo, uint16_t wColor, int nMode, int nAlpha)
{
    // Both end points are drawn while a rectangle leaves out its right and bottom edge, hence the
    // + 1. A line from (2, 3) to (5, 3) marks {2, 3, 6, 4}. The sum is made in 64 bits, as the end
    // may be the largest LONG.
    const RECT rc{std::min(ptFrom.x, ptTo.x), std::min(ptFrom.y, ptTo.y),
                  ClampLong(int64_t(std::max(ptFrom.x, ptTo.x)) + 1), ClampLong(int64_t(std::max(ptFrom.y, ptTo.y)) + 1)};
    blit::DrawLine(DrawTarget(rc), ptFrom.x, ptFrom.y, ptTo.x, ptTo.y, wColor, nMode, nAlpha);
}

// The ends may come in either order and both are drawn: x1 = 5 and x2 = 2 fill columns 2 to 5,
// four pixels.
void CCanvas::DrawHLine(int x1, int x2, int y, uint16_t wColor)
{
    const int64_t l = std::min(x1, x2);
    const int64_t r = std::max<int64_t>(x1, x2) + 1;
    const RECT rc = {static_cast<LONG>(l), y, static_cast<LONG>(std::min<int64_t>(r, INT32_MAX)),
                     static_cast<LONG>(std::min<int64_t>(int64_t(y) + 1, INT32_MAX))};
    blit::FillRect(DrawTarget(rc), rc, wColor, DRAW_MODE_OPAQUE, 255);
}

void CCanvas::DrawText(int x, int y, const char* szText, uint16_t wColor)
{
    // A debugging aid: not worth measuring.
    DrawDebugText(DrawTarget(kEverywhere), x, y, szText, wColor);
}

void CCanvas::DrawTextFont(ITTFont* pFont, int x, int y, const char* szText, uint16_t wColor, int)
{
    // How far the text reaches is known only once it is drawn. DrawTarget therefore gets an empty
    // area, and the rectangle DrawFontText returns is marked afterwards.
    if (pFont && szText)
        MarkWritten(DrawFontText(pFont, DrawTarget(RECT{}), x, y, szText, wColor, false, 0));
}

void CCanvas::DrawTextFontOutline(ITTFont* pFont, int x, int y, const char* szText, uint16_t wColor,
                                  uint16_t wOutline, int)
{
    if (pFont && szText)
        MarkWritten(DrawFontText(pFont, DrawTarget(RECT{}), x, y, szText, wColor, true, wOutline));
}

void CCanvas::DrawTextFontClip(ITTFont* pFont, int x, int y, const char* szText, uint16_t wColor, RECT rcClip, int)
{
    if (!pFont || !szText)
        return;
    // The extra clip narrows this local copy of the target only; the canvas's own clip stays as
    // set.
    SPixelTarget target = DrawTarget(RECT{});
    target.rcClip = Intersect(target.rcClip, rcClip);
    if (!IsEmpty(target.rcClip))
        MarkWritten(DrawFontText(pFont, target, x, y, szText, wColor, false, 0));
}

void CCanvas::DrawTextFontOutlineClip(ITTFont* pFont, int x, int y, const char* szText, uint16_t wColor,
                                      uint16_t wOutline, RECT rcClip, int)
{
    if (!pFont || !szText)
        return;
    SPixelTarget target = DrawTarget(RECT{});
    target.rcClip = Intersect(target.rcClip, rcClip);
    if (!IsEmpty(target.rcClip))
        MarkWritten(DrawFontText(pFont, target, x, y, szText, wColor, true, wOutline));
}

// Writes the whole bitmap as a 24-bit BMP, whatever the clip, replacing a file already there.
bool CCanvas::SaveToFile(const char* szPath)
{
    if (!szPath || !*szPath || !m_pBitmap)
        return false;
    const SPixelTarget target = m_pBitmap->PeekTarget();
    if (!target.pPixels)
        return false;
    const std::vector<uint8_t> bytes = WriteBmp24(target.pPixels, target.nWidth, target.nHeight, target.nPitch);
    if (bytes.empty())
        return false;
    std::FILE* pFile = std::fopen(Platform::NativePath(szPath).c_str(), "wb");
    if (!pFile)
        return false;
    const bool bWritten = std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    // Closing comes first in the test, so the file is closed even after a short write. Its result
    // counts too, as buffered bytes may reach the disk only then.
    return std::fclose(pFile) == 0 && bWritten;
}

// The manager drops its pointer before the object goes, so it is not left holding a dead canvas.
// The canvas must come from new and not be used after this call.
void CCanvas::Release()
{
    if (m_pMgr)
        m_pMgr->Forget(this);
    delete this;
}

void CCanvas::ScrollContent(int dx, int dy)
{
    if (!m_pBitmap)
        return;
    const SPixelTarget t = DrawTarget(kEverywhere);
    if (!t.pPixels)
        return;
    const int64_t w = t.nWidth, h = t.nHeight;
    const int64_t adx = dx < 0 ? -int64_t(dx) : dx;
    const int64_t ady = dy < 0 ? -int64_t(dy) : dy;
    // Everything moves out: nothing is left to show, and uncovered pixels keep their old values.
    if ((dx == 0 && dy == 0) || adx >= w || ady >= h)
        return;
    // The strip that stays in view: with a width of 100 and dx = -30, 70 pixels a row move from
    // column 30 to column 0.
    const size_t nBytes = static_cast<size_t>(w - adx) * sizeof(uint16_t);
    const int64_t nSrcX = dx < 0 ? adx : 0;
    const int64_t nDstX = dx > 0 ? adx : 0;
    const int64_t nRows = h - ady;
    // Rows are taken in the order that reads each before it is overwritten.
    for (int64_t i = 0; i < nRows; ++i) {
        // Moving down starts at the bottom: with 100 rows and dy = 5, row 94 goes to 99 first,
        // then 93 to 98. Moving up starts at the top.
        const int64_t nSrcY = dy > 0 ? nRows - 1 - i : i + ady;
        const int64_t nDstY = nSrcY + dy;
        // With dy = 0 source and destination share a row and may overlap, which memmove allows and
        // memcpy does not.
        std::memmove(t.pPixels + nDstY * t.nPitch + nDstX, t.pPixels + nSrcY * t.nPitch + nSrcX, nBytes);
    }
}

// Outside the bitmap, or without one, the answer is 0, which cannot be told from a black pixel.
uint16_t CCanvas::GetPixel(int x, int y)
{
    if (!m_pBitmap)
        return 0;
    const SPixelTarget t = m_pBitmap->PeekTarget();
    if (!t.pPixels || x < 0 || y < 0 || x >= t.nWidth || y >= t.nHeight)
        return 0;
    return t.pPixels[static_cast<ptrdiff_t>(y) * t.nPitch + x];
}

// Starts afresh with the new bitmap: the clip opens fully and the masks are emptied. The canvas
// only keeps the pointer and does not delete the target when it goes.
void CCanvas::SetTarget(IBitmap* pTarget)
{
    m_pTarget = pTarget;
    m_pBitmap = AsBitmap(pTarget);
    m_sincePresent.Resize(0, 0);
    m_drawn.Resize(0, 0);
    // Matches no picture's version, so the next CopyWhole copies everything.
    m_uCopiedVersion = 0;
    m_uWrittenVersion = 0;  // no bitmap's: the first draw sizes the masks
    m_bClipAll = true;
    m_bClipEmpty = false;
}

void CCanvas::DrawSpans(const SCanvasSpan* pSpans, int nCount, int dx, int dy, uint16_t wColor)
{
    if (!pSpans || nCount <= 0)
        return;
    // Starts inside out, so the first span sets all four edges. Each span is one row high. Spans
    // at (0, 0) 5 wide and (10, 3) 2 wide, shifted by (1, 1), give the box {1, 1, 13, 5}.
    int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
    for (int i = 0; i < nCount; ++i) {
        const int64_t x = int64_t(pSpans[i].x) + dx, y = int64_t(pSpans[i].y) + dy;
        l = std::min(l, x);
        r = std::max(r, x + std::max<int64_t>(pSpans[i].w, 0));
        t = std::min(t, y);
        b = std::max(b, y + 1);
    }
    blit::FillSpans(DrawTarget(RECT{ClampLong(l), ClampLong(t), ClampLong(r), ClampLong(b)}), pSpans, nCount, dx, dy,
                    wColor);
}

void CCanvas::DrawCanvas(int x, int y, ICanvas* pCanvas, int nFlags)
{
    // Gives null for a null canvas as well as for one of another class; neither draws anything.
    const CCanvas* pOther = dynamic_cast<CCanvas*>(pCanvas);
    if (!pOther || !pOther->m_pBitmap)
        return;
    const CBitmap* pSrc = pOther->m_pBitmap;
    if (CopiesWhole(x, y, pSrc, nFlags)) {
        CopyWhole(pSrc);
        return;
    }
    const int w = pOther->m_pBitmap->GetWidth(), h = pOther->m_pBitmap->GetHeight();
    pSrc->DrawInto(DrawTarget(Box(x, y, w, h)), x, y, w, h, 0, 0, nFlags, nullptr);
}

// True when a draw would replace every pixel here with the source's: another bitmap at least as
// large, placed at the corner, with no flags, no alpha plane and the clip fully open. Only then
// may CopyWhole skip the places that already match.
bool CCanvas::CopiesWhole(int x, int y, const CBitmap* pSrc, int nFlags) const
{
    if (!m_pBitmap || pSrc == m_pBitmap || x != 0 || y != 0 || nFlags != 0 || !m_bClipAll)
        return false;
    const SPixelTarget src = pSrc->PeekTarget();
    return src.pPixels && !pSrc->HasAlphaPlane() && src.nWidth >= m_pBitmap->GetWidth()
        && src.nHeight >= m_pBitmap->GetHeight();
}

// The map under a battle is copied whole over the screen every frame, and the screen then
// drawn over in places: putting back only those places is the same picture.
void CCanvas::CopyWhole(const CBitmap* pSrc)
{
    NoteOthersWrites();
    // A source other than the one last copied, or one written to since, makes all of this bitmap
    // out of date.
    if (pSrc->GetVersion() != m_uCopiedVersion)
        m_drawn.AddAll();
    const SPixelTarget to = GetPixelTarget();
    m_uWrittenVersion = m_pBitmap->GetVersion();
    const SPixelTarget from = pSrc->PeekTarget();
    if (to.pPixels) {
        m_drawn.ForEachRect([&to, &from](const RECT& rc) {
            const size_t nBytes = static_cast<size_t>(rc.right - rc.left) * sizeof(uint16_t);
            for (LONG y = rc.top; y < rc.bottom; ++y)
                std::memcpy(to.pPixels + static_cast<ptrdiff_t>(y) * to.nPitch + rc.left,
                            from.pPixels + static_cast<ptrdiff_t>(y) * from.nPitch + rc.left, nBytes);
        });
    }
    // The places just put back have changed on this bitmap too, so they pass to m_sincePresent
    // before m_drawn is emptied for the draws that follow.
    m_sincePresent.Add(m_drawn);
    m_drawn.Clear();
    m_uCopiedVersion = pSrc->GetVersion();
}

void CCanvas::Present(HDC, int, int, int x, int y, int w, int h)
{
    if (m_pMgr)
        m_pMgr->Present(*this, x, y, w, h);
}

// Keeps the list free of rectangles that touch: {0, 0, 10, 10} and {20, 0, 30, 10} become one {0,
// 0, 30, 10} when {10, 0, 20, 10} arrives. A null pointer means the whole bitmap.
void CCanvas::AddDirtyRect(const RECT* pRect)
{
    const RECT rcAll = Bounds();
    RECT rc = pRect ? Intersect(*pRect, rcAll) : rcAll;
    if (IsEmpty(rc))
        return;
    // Swallow every marked area the new one touches, until none is left to merge.
    for (bool bMerged = true; bMerged;) {
        bMerged = false;
        for (size_t i = 0; i < m_dirty.size(); ++i) {
            if (Touches(m_dirty[i], rc)) {
                rc = Union(rc, m_dirty[i]);
                m_dirty.erase(m_dirty.begin() + static_cast<ptrdiff_t>(i));
                bMerged = true;
                // The grown rectangle may now touch ones already passed over, and the erase has
                // shifted the list, so the search starts again.
                break;
            }
        }
    }
    // A full list folds into one rectangle round everything, which may cover unchanged ground but
    // loses none that changed.
    if (m_dirty.size() >= kMaxDirtyRects) {
        for (const RECT& r : m_dirty)
            rc = Union(rc, r);
        m_dirty.clear();
    }
    m_dirty.push_back(rc);
}

void CCanvas::ResetDirty()
{
    m_dirty.clear();
    m_bRedrawAll = false;
}

// One rectangle replaces the list. The flag is set even without a bitmap, when there is no area to
// list.
void CCanvas::SetAllDirty()
{
    m_bRedrawAll = true;
    m_dirty.clear();
    const RECT rcAll = Bounds();
    if (!IsEmpty(rcAll))
        m_dirty.push_back(rcAll);
}

// Returns whether anything can be drawn. A null pointer opens the clip fully; a rectangle is cut
// to the bitmap's present size before it is kept.
bool CCanvas::SetClipRect(const RECT* pRect)
{
    const RECT rcAll = Bounds();
    if (!pRect) {
        m_bClipAll = true;
        m_bClipEmpty = IsEmpty(rcAll);
        return !m_bClipEmpty;
    }
    m_bClipAll = false;
    m_rcClip = Intersect(*pRect, rcAll);
    m_bClipEmpty = IsEmpty(m_rcClip);
    return !m_bClipEmpty;
}

}  // namespace kx

/*
 * Makes canvases, bitmaps and fonts, shows a canvas's pixels in the window and keeps the colour
 * cursor, all through the platform backend. Canvases and bitmaps are entered in sets when made,
 * and those still there when the manager goes are deleted with it. A present cuts the asked area
 * to the target, notes it as the last frame and passes on the changed rectangles only when the
 * same canvas is shown whole twice running. The cursor is kept as converted pixels, so a repeated
 * request can be told from a new picture.
 */
#include "platform/kxengine/CanvasMgr.h"

#include <algorithm>

#include "platform/kxengine/Bitmap.h"
#include "platform/kxengine/Canvas.h"
#include "platform/kxengine/ImageLoad.h"
#include "platform/kxengine/TextRender.h"
#include "platform/win/Backend.h"
#include "platform/win/WinPlatform.h"

namespace kx {

CCanvasMgr::CCanvasMgr(ILog* pLog) : m_pLog(pLog) {}

CCanvasMgr::~CCanvasMgr()
{
    // Canvases and bitmaps the game still holds go with the engine that made them.
    for (CCanvas* pCanvas : m_canvases) {
        // Clearing the canvas's manager pointer first means its destruction cannot reach Forget
        // through it and erase from the set being walked.
        pCanvas->Detach();
        delete pCanvas;
    }
    m_canvases.clear();
    for (CBitmap* pBitmap : m_bitmaps) {
        pBitmap->SetOwner(nullptr);
        delete pBitmap;
    }
    m_bitmaps.clear();
    if (m_bCursorMade)
        Platform::Backend().ClearColourCursor();
    if (m_bRender)
        Platform::Backend().EndRender(m_hWnd);
}

HWND CCanvasMgr::Target() const
{
    // Before InitRender has given a window, the main window stands in, so SetScreenMode has
    // something to act on.
    return m_hWnd ? m_hWnd : Platform::GetMainWindow();
}

ICanvas* CCanvasMgr::CreateICanvas()
{
    CCanvas* pCanvas = new CCanvas(this);
    m_canvases.insert(pCanvas);
    return pCanvas;
}

IBitmap* CCanvasMgr::Keep(CBitmap* pBitmap)
{
    // Owner and set entry go together: a bitmap deleted earlier must leave through ForgetBitmap,
    // or the destructor would delete it again.
    pBitmap->SetOwner(this);
    m_bitmaps.insert(pBitmap);
    return pBitmap;
}

IBitmap* CCanvasMgr::CreateIBitmap()
{
    return Keep(new CBitmap(CBitmap::EKind::Color, m_pLog));
}

ITTFont* CCanvasMgr::CreateITTFont()
{
    return NewTTFont();
}

IBitmap* CCanvasMgr::CreateAlphaBitmap()
{
    return Keep(new CBitmap(CBitmap::EKind::Alpha, m_pLog));
}

IBitmap* CCanvasMgr::CreatePalBitmap()
{
    return Keep(new CBitmap(CBitmap::EKind::Paletted, m_pLog));
}

bool CCanvasMgr::InitRender(HWND hWnd, int nWidth, int nHeight, int)
{
    // The old window's rendering must end before m_hWnd is overwritten, because EndRender needs
    // the old handle.
    if (m_bRender)
        Platform::Backend().EndRender(m_hWnd);
    m_hWnd = hWnd;
    // The size checks come first, so the backend is not asked for a refused size. On failure
    // m_hWnd still holds the new window, but m_bRender stays false and the destructor skips
    // EndRender.
    m_bRender = hWnd && nWidth > 0 && nHeight > 0 && nWidth <= kMaxImageSide && nHeight <= kMaxImageSide
        && Platform::Backend().InitRender(hWnd, nWidth, nHeight);
    return m_bRender;
}

void CCanvasMgr::SetScreenMode(int bWindowed, int, int)
{
    m_bWindowed = bWindowed != 0;
    Platform::Backend().SetFullScreen(Target(), !m_bWindowed);
}

void CCanvasMgr::Present(CCanvas& canvas, int x, int y, int w, int h)
{
    CBitmap* pBitmap = canvas.GetBitmap();
    if (!pBitmap)
        return;
    const SPixelTarget t = pBitmap->PeekTarget();
    if (!t.pPixels)
        return;
    if (w <= 0 || h <= 0) {
        x = y = 0;
        w = t.nWidth;
        h = t.nHeight;
    }
    const int l = std::max(x, 0), tp = std::max(y, 0);
    // The sum is made in 64 bits so that a large x plus w cannot overflow. With x = -10, w = 100
    // and a target 800 wide, l is 0 and r is 90, so 90 columns are shown.
    const int r = static_cast<int>(std::min<int64_t>(int64_t(x) + w, t.nWidth));
    const int b = static_cast<int>(std::min<int64_t>(int64_t(y) + h, t.nHeight));
    if (l >= r || tp >= b)
        return;
    // Points into the target without copying: with tp = 2, l = 5 and a pitch of 800 pixels the
    // frame starts at pixel 1605.
    m_lastFrame.pPixels = t.pPixels + static_cast<ptrdiff_t>(tp) * t.nPitch + l;
    m_lastFrame.nPitch = t.nPitch;
    m_lastFrame.nWidth = r - l;
    m_lastFrame.nHeight = b - tp;
    ++m_lastFrame.nCount;
    // What changed since this canvas was last shown whole, moved to where the picture starts.
    canvas.TakeChanged(m_changed);
    const bool bWhole = l == 0 && tp == 0 && r == t.nWidth && b == t.nHeight;
    const bool bSame = bWhole && &canvas == m_pLastShown;
    // A partial present has also used up the change list, so it clears m_pLastShown and the next
    // whole present goes out without rectangles.
    m_pLastShown = bWhole ? &canvas : nullptr;
    Platform::Backend().Present(Target(), m_lastFrame.pPixels, t.nPitch, m_lastFrame.nWidth, m_lastFrame.nHeight,
                                bSame ? m_changed.data() : nullptr, static_cast<int>(m_changed.size()));
}

void CCanvasMgr::SetHWCursor(IBitmap* pImage, int bOn, int nHotX, int nHotY)
{
    CBitmap* pBitmap = AsBitmap(pImage);
    const int w = pBitmap ? pBitmap->GetWidth() : 0;
    const int h = pBitmap ? pBitmap->GetHeight() : 0;
    if (!bOn || w <= 0 || h <= 0 || w > kMaxCursorSide || h > kMaxCursorSide) {
        if (!m_cursor.bOn)
            return;
        // Only the flag is cleared; the pixels and hot spot stay, so the same picture can come
        // back without being made again.
        m_cursor.bOn = false;
        Platform::Backend().ShowCursor(false);
        return;
    }
    SHWCursorState next;
    next.bOn = true;
    next.nWidth = w;
    next.nHeight = h;
    // The hot spot is kept inside the image: 40 on a cursor 32 wide becomes 31.
    next.nHotX = std::clamp(nHotX, 0, w - 1);
    next.nHotY = std::clamp(nHotY, 0, h - 1);
    next.argb.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint16_t c = 0;
            uint8_t a = 0;
            pBitmap->ReadPixel(x, y, c, a);
            uint32_t argb = 0;
            // Zero alpha or the magenta key leaves the pixel 0, fully transparent. Otherwise the
            // 5-6-5 fields are widened to bytes: 0xF800 has a red field of 31 and no green or
            // blue.
            if (a != 0 && c != COLOR_KEY_MAGENTA)
                argb = (uint32_t(a) << 24) | (uint32_t(Expand5(c >> 11)) << 16) | (uint32_t(Expand6((c >> 5) & 63)) << 8)
                    | Expand5(c & 31);
            next.argb[static_cast<size_t>(y) * w + x] = argb;
        }
    }
    // The game hands the same cursor every frame: only a change makes a new one.
    const bool bSame = m_cursor.bOn && m_cursor.nWidth == w && m_cursor.nHeight == h && m_cursor.nHotX == next.nHotX
        && m_cursor.nHotY == next.nHotY && m_cursor.argb == next.argb;
    if (bSame)
        return;  // made, or refused by the backend: asking again changes nothing
    const bool bChanged = m_cursor.argb != next.argb || m_cursor.nHotX != next.nHotX || m_cursor.nHotY != next.nHotY;
    m_cursor = std::move(next);
    // The second test tries a refused picture again once the cursor has been off in between.
    if (bChanged || !m_bCursorMade) {
        m_bCursorMade = Platform::Backend().SetColourCursor(m_cursor.argb.data(), w, h, m_cursor.nHotX, m_cursor.nHotY);
        if (!m_bCursorMade)
            return;
    }
    ApplyCursor();
}

void CCanvasMgr::ApplyCursor()
{
    if (m_cursor.bOn && m_bCursorMade)
        Platform::Backend().ShowColourCursor();
}

void CCanvasMgr::OnSetCursor()
{
    ApplyCursor();
}

CEngineObject* NewCanvasMgr(ILog* pLog, ICanvasMgr** ppOut)
{
    CCanvasMgr* pMgr = new CCanvasMgr(pLog);
    if (ppOut)
        *ppOut = pMgr;
    return pMgr;
}

const SPresentedFrame* GetLastPresentedFrame(ICanvasMgr* pMgr)
{
    // The cast gives null for a null pointer as well as for a foreign manager.
    const CCanvasMgr* p = dynamic_cast<CCanvasMgr*>(pMgr);
    return p ? &p->GetLastFrame() : nullptr;
}

const SHWCursorState* GetHWCursorState(ICanvasMgr* pMgr)
{
    const CCanvasMgr* p = dynamic_cast<CCanvasMgr*>(pMgr);
    return p ? &p->GetCursorState() : nullptr;
}

}  // namespace kx

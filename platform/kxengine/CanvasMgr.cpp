#include "platform/kxengine/CanvasMgr.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/kxengine/Bitmap.h"
#include "platform/kxengine/Canvas.h"
#include "platform/kxengine/ImageLoad.h"
#include "platform/kxengine/TextRender.h"
#include "platform/win/WinPlatform.h"

namespace kx {

namespace {

// Where a w x h picture goes in an ow x oh output: centred, 1:1. A negative offset crops,
// matching the origin the game adds to mouse positions in full screen.
SDL_Rect CentredRect(int w, int h, int ow, int oh)
{
    return SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
}

}  // namespace

CCanvasMgr::CCanvasMgr(ILog* pLog) : m_pLog(pLog) {}

CCanvasMgr::~CCanvasMgr()
{
    // Canvases and bitmaps the game still holds go with the engine that made them.
    for (CCanvas* pCanvas : m_canvases) {
        pCanvas->Detach();
        delete pCanvas;
    }
    m_canvases.clear();
    for (CBitmap* pBitmap : m_bitmaps) {
        pBitmap->SetOwner(nullptr);
        delete pBitmap;
    }
    m_bitmaps.clear();
    if (m_pCursor && !Platform::IsHeadless()) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(m_pCursor);
    }
    m_pCursor = nullptr;
    FreeRender();
}

void CCanvasMgr::FreeRender()
{
    if (m_pTexture)
        SDL_DestroyTexture(m_pTexture);
    if (m_pRenderer)
        SDL_DestroyRenderer(m_pRenderer);
    m_pTexture = nullptr;
    m_pRenderer = nullptr;
    m_nTextureW = m_nTextureH = 0;
}

ICanvas* CCanvasMgr::CreateICanvas()
{
    CCanvas* pCanvas = new CCanvas(this);
    m_canvases.insert(pCanvas);
    return pCanvas;
}

IBitmap* CCanvasMgr::Keep(CBitmap* pBitmap)
{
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
    m_hWnd = hWnd;
    FreeRender();
    SDL_Window* pWindow = Platform::IsHeadless() ? nullptr : Platform::GetSDLWindow(hWnd);
    if (!pWindow || nWidth <= 0 || nHeight <= 0 || nWidth > kMaxImageSide || nHeight > kMaxImageSide)
        return false;
    m_pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_ACCELERATED);
    if (!m_pRenderer)
        m_pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!m_pRenderer)
        return false;
    m_pTexture = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, nWidth, nHeight);
    if (!m_pTexture) {
        FreeRender();
        return false;
    }
    m_nTextureW = nWidth;
    m_nTextureH = nHeight;
    return true;
}

void CCanvasMgr::SetScreenMode(int bWindowed, int, int)
{
    m_bWindowed = bWindowed != 0;
    if (Platform::IsHeadless())
        return;
    SDL_Window* pWindow = Platform::GetSDLWindow(m_hWnd ? m_hWnd : Platform::GetMainWindow());
    if (pWindow)
        SDL_SetWindowFullscreen(pWindow, m_bWindowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void CCanvasMgr::Present(CCanvas& canvas, int x, int y, int w, int h)
{
    CBitmap* pBitmap = canvas.GetBitmap();
    if (!pBitmap)
        return;
    const SPixelTarget t = pBitmap->GetTarget();
    if (!t.pPixels)
        return;
    if (w <= 0 || h <= 0) {
        x = y = 0;
        w = t.nWidth;
        h = t.nHeight;
    }
    const int l = std::max(x, 0), tp = std::max(y, 0);
    const int r = static_cast<int>(std::min<int64_t>(int64_t(x) + w, t.nWidth));
    const int b = static_cast<int>(std::min<int64_t>(int64_t(y) + h, t.nHeight));
    if (l >= r || tp >= b)
        return;
    w = r - l;
    h = b - tp;
    const uint16_t* pFirst = t.pPixels + static_cast<ptrdiff_t>(tp) * t.nPitch + l;
    const int nPitchBytes = t.nPitch * static_cast<int>(sizeof(uint16_t));

    SDL_Window* pWindow =
        Platform::IsHeadless() ? nullptr : Platform::GetSDLWindow(m_hWnd ? m_hWnd : Platform::GetMainWindow());
    if (!pWindow) {
        m_lastFrame.nWidth = w;
        m_lastFrame.nHeight = h;
        m_lastFrame.pixels.resize(static_cast<size_t>(w) * h);
        for (int row = 0; row < h; ++row)
            std::memcpy(m_lastFrame.pixels.data() + static_cast<size_t>(row) * w, pFirst + static_cast<ptrdiff_t>(row) * t.nPitch,
                        static_cast<size_t>(w) * sizeof(uint16_t));
        ++m_lastFrame.nCount;
        return;
    }

    if (m_pRenderer) {
        if (!m_pTexture || m_nTextureW != w || m_nTextureH != h) {
            if (m_pTexture)
                SDL_DestroyTexture(m_pTexture);
            m_pTexture = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h);
            m_nTextureW = m_pTexture ? w : 0;
            m_nTextureH = m_pTexture ? h : 0;
            if (!m_pTexture)
                return;
        }
        SDL_UpdateTexture(m_pTexture, nullptr, pFirst, nPitchBytes);
        int ow = w, oh = h;
        SDL_GetRendererOutputSize(m_pRenderer, &ow, &oh);
        const SDL_Rect dst = CentredRect(w, h, ow, oh);
        SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 255);
        SDL_RenderClear(m_pRenderer);
        SDL_RenderCopy(m_pRenderer, m_pTexture, nullptr, &dst);
        SDL_RenderPresent(m_pRenderer);
        ++m_lastFrame.nCount;
        return;
    }

    // Software: straight onto the window's own surface.
    SDL_Surface* pScreen = SDL_GetWindowSurface(pWindow);
    if (!pScreen)
        return;
    SDL_Surface* pSource = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(pFirst), w, h, 16, nPitchBytes,
                                                              SDL_PIXELFORMAT_RGB565);
    if (!pSource)
        return;
    SDL_Rect dst = CentredRect(w, h, pScreen->w, pScreen->h);
    SDL_FillRect(pScreen, nullptr, SDL_MapRGB(pScreen->format, 0, 0, 0));
    SDL_BlitSurface(pSource, nullptr, pScreen, &dst);
    SDL_FreeSurface(pSource);
    SDL_UpdateWindowSurface(pWindow);
    ++m_lastFrame.nCount;
}

void CCanvasMgr::SetHWCursor(IBitmap* pImage, int bOn, int nHotX, int nHotY)
{
    CBitmap* pBitmap = AsBitmap(pImage);
    const int w = pBitmap ? pBitmap->GetWidth() : 0;
    const int h = pBitmap ? pBitmap->GetHeight() : 0;
    if (!bOn || w <= 0 || h <= 0 || w > kMaxCursorSide || h > kMaxCursorSide) {
        if (!m_cursor.bOn)
            return;
        m_cursor.bOn = false;
        if (!Platform::IsHeadless())
            SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SHWCursorState next;
    next.bOn = true;
    next.nWidth = w;
    next.nHeight = h;
    next.nHotX = std::clamp(nHotX, 0, w - 1);
    next.nHotY = std::clamp(nHotY, 0, h - 1);
    next.argb.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint16_t c = 0;
            uint8_t a = 0;
            pBitmap->ReadPixel(x, y, c, a);
            uint32_t argb = 0;
            if (a != 0 && c != COLOR_KEY_MAGENTA)
                argb = (uint32_t(a) << 24) | (uint32_t(Expand5(c >> 11)) << 16) | (uint32_t(Expand6((c >> 5) & 63)) << 8)
                    | Expand5(c & 31);
            next.argb[static_cast<size_t>(y) * w + x] = argb;
        }
    }
    // The game hands the same cursor every frame: only a change makes a new one.
    const bool bSame = m_cursor.bOn && m_cursor.nWidth == w && m_cursor.nHeight == h && m_cursor.nHotX == next.nHotX
        && m_cursor.nHotY == next.nHotY && m_cursor.argb == next.argb;
    if (bSame && (m_pCursor || Platform::IsHeadless()))
        return;
    const bool bChanged = m_cursor.argb != next.argb || m_cursor.nHotX != next.nHotX || m_cursor.nHotY != next.nHotY;
    m_cursor = std::move(next);
    if (Platform::IsHeadless())
        return;
    if (bChanged || !m_pCursor) {
        SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormatFrom(m_cursor.argb.data(), w, h, 32, w * 4,
                                                                   SDL_PIXELFORMAT_ARGB8888);
        SDL_Cursor* pNew = pSurface ? SDL_CreateColorCursor(pSurface, m_cursor.nHotX, m_cursor.nHotY) : nullptr;
        if (pSurface)
            SDL_FreeSurface(pSurface);
        if (!pNew)
            return;
        SDL_SetCursor(pNew);
        if (m_pCursor)
            SDL_FreeCursor(m_pCursor);
        m_pCursor = pNew;
    }
    ApplyCursor();
}

void CCanvasMgr::ApplyCursor()
{
    if (Platform::IsHeadless() || !m_cursor.bOn || !m_pCursor)
        return;
    SDL_SetCursor(m_pCursor);
    SDL_ShowCursor(SDL_ENABLE);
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
    const CCanvasMgr* p = dynamic_cast<CCanvasMgr*>(pMgr);
    return p ? &p->GetLastFrame() : nullptr;
}

const SHWCursorState* GetHWCursorState(ICanvasMgr* pMgr)
{
    const CCanvasMgr* p = dynamic_cast<CCanvasMgr*>(pMgr);
    return p ? &p->GetCursorState() : nullptr;
}

}  // namespace kx

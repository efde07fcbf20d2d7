// Inside the engine: the canvas manager makes canvases, bitmaps and fonts, and hands the
// screen canvas to the platform backend to show in the window (1:1, centred in a larger
// window; the null backend shows nothing).
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Log.h"
#include "platform/kxengine/EngineObject.h"

namespace kx {

class CBitmap;
class CCanvas;

// The last frame Present handed to the backend: where it lies in the screen canvas's bitmap
// (not a copy, so it is read while that bitmap lives), and how many frames went so far.
struct SPresentedFrame {
    const uint16_t* pPixels = nullptr;  // the frame's top-left pixel
    int nPitch = 0;                     // in pixels
    int nWidth = 0;
    int nHeight = 0;
    int nCount = 0;
    uint16_t At(int x, int y) const { return pPixels[static_cast<ptrdiff_t>(y) * nPitch + x]; }
};

// The hardware cursor as last set: 0xAARRGGBB pixels, clear where the image is transparent.
struct SHWCursorState {
    bool bOn = false;
    int nWidth = 0;
    int nHeight = 0;
    int nHotX = 0;
    int nHotY = 0;
    std::vector<uint32_t> argb;
};

class CCanvasMgr final : public ICanvasMgr, public CEngineObject {
public:
    // The largest image taken for a hardware cursor.
    static constexpr int kMaxCursorSide = 128;

    explicit CCanvasMgr(ILog* pLog);
    ~CCanvasMgr() override;
    CCanvasMgr(const CCanvasMgr&) = delete;
    CCanvasMgr& operator=(const CCanvasMgr&) = delete;

    ICanvas* CreateICanvas() override;
    IBitmap* CreateIBitmap() override;
    ITTFont* CreateITTFont() override;
    IBitmap* CreateAlphaBitmap() override;
    IBitmap* CreatePalBitmap() override;
    bool InitRender(HWND hWnd, int nWidth, int nHeight, int nRenderMode) override;
    void SetScreenMode(int bWindowed, int nWidth, int nHeight) override;
    void SetHWCursor(IBitmap* pImage, int bOn, int nHotX, int nHotY) override;
    void OnSetCursor() override;

    // Engine side: (x, y, w, h) of the canvas's target; w or h of 0 or less presents all of it.
    void Present(CCanvas& canvas, int x, int y, int w, int h);
    void Forget(CCanvas* pCanvas)
    {
        m_canvases.erase(pCanvas);
        if (m_pLastShown == pCanvas)
            m_pLastShown = nullptr;
    }
    void ForgetBitmap(CBitmap* pBitmap) { m_bitmaps.erase(pBitmap); }
    const SPresentedFrame& GetLastFrame() const { return m_lastFrame; }
    const SHWCursorState& GetCursorState() const { return m_cursor; }
    bool IsWindowed() const { return m_bWindowed; }

private:
    HWND Target() const;
    void ApplyCursor();
    IBitmap* Keep(CBitmap* pBitmap);

    ILog* m_pLog;
    // What the game still holds is freed with the manager: the screens live as long as the engine.
    std::unordered_set<CCanvas*> m_canvases;
    std::unordered_set<CBitmap*> m_bitmaps;
    HWND m_hWnd = nullptr;
    bool m_bRender = false;  // InitRender set the backend up for m_hWnd
    bool m_bWindowed = true;
    SPresentedFrame m_lastFrame;
    const CCanvas* m_pLastShown = nullptr;  // the canvas last presented whole
    std::vector<RECT> m_changed;
    SHWCursorState m_cursor;
    bool m_bCursorMade = false;  // the backend holds m_cursor as its colour cursor
};

// A new canvas manager for the engine root to own.
CEngineObject* NewCanvasMgr(ILog* pLog, ICanvasMgr** ppOut);
// For tests: what the manager presented and shows as cursor (null for a foreign manager).
const SPresentedFrame* GetLastPresentedFrame(ICanvasMgr* pMgr);
const SHWCursorState* GetHWCursorState(ICanvasMgr* pMgr);

}  // namespace kx

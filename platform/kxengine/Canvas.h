// Inside the engine: a canvas draws into its target bitmap, within its clip rectangle, and
// keeps the areas marked for redraw. Present hands the target to the canvas manager.
#pragma once
#include <vector>

#include "engine/Canvas.h"
#include "platform/kxengine/TextRender.h"
#include "platform/kxengine/TileMask.h"

namespace kx {

class CBitmap;
class CCanvasMgr;

class CCanvas final : public ICanvas {
public:
    // More marked areas than this are merged into their bounding box.
    static constexpr size_t kMaxDirtyRects = 32;

    explicit CCanvas(CCanvasMgr* pMgr);
    ~CCanvas();
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    int GetWidth() override;
    int GetHeight() override;
    void Fill(uint16_t wColor, const RECT* pRect) override;
    void DrawImageRect(int x, int y, int w, int h, IBitmap* pImage, int sx, int sy, int nFlags) override;
    void DrawBitmapRect(int x, int y, int w, int h, IBitmap* pImage, int sx, int sy, int nFlags) override;
    void DrawPalBitmap(int x, int y, IBitmap* pImage, const uint16_t* pPalette, int nFlags) override;
    void DrawPixel(int x, int y, uint16_t wColor, int nMode, int nAlpha) override;
    void FillRect(const RECT* pRect, uint16_t wColor, int nMode, int nAlpha) override;
    void DrawLine(POINT ptFrom, POINT ptTo, uint16_t wColor, int nMode, int nAlpha) override;
    // Both ends included, in either order.
    void DrawHLine(int x1, int x2, int y, uint16_t wColor) override;
    void DrawText(int x, int y, const char* szText, uint16_t wColor) override;
    void DrawTextFont(ITTFont* pFont, int x, int y, const char* szText, uint16_t wColor, int nFlag) override;
    void DrawTextFontOutline(ITTFont* pFont, int x, int y, const char* szText, uint16_t wColor, uint16_t wOutline,
                             int nFlag) override;
    bool SaveToFile(const char* szPath) override;
    void Release() override;
    void ScrollContent(int dx, int dy) override;
    uint16_t GetPixel(int x, int y) override;
    void SetTarget(IBitmap* pTarget) override;
    IBitmap* GetTarget() override { return m_pTarget; }
    void DrawCanvas(int x, int y, ICanvas* pCanvas, int nFlags) override;
    void Present(HDC hDC, int nReserved1, int nReserved2, int x, int y, int w, int h) override;
    void AddDirtyRect(const RECT* pRect) override;
    void ResetDirty() override;
    void SetAllDirty() override;
    bool SetClipRect(const RECT* pRect) override;
    void DrawTextFontClip(ITTFont* pFont, int x, int y, const char* szText, uint16_t wColor, RECT rcClip,
                          int nFlag) override;
    void DrawTextFontOutlineClip(ITTFont* pFont, int x, int y, const char* szText, uint16_t wColor,
                                 uint16_t wOutline, RECT rcClip, int nFlag) override;
    bool IsRedrawAll() override { return m_bRedrawAll; }
    void AddRedrawRect(const RECT* pRect) override { AddDirtyRect(pRect); }
    void DrawSpans(const SCanvasSpan* pSpans, int nCount, int dx, int dy, uint16_t wColor) override;

    // Engine side.
    CBitmap* GetBitmap() const { return m_pBitmap; }
    // The areas marked since ResetDirty, none overlapping, inside the target.
    const std::vector<RECT>& GetDirtyRects() const { return m_dirty; }
    // The target's pixels with the clip rectangle in force.
    SPixelTarget GetPixelTarget() const;
    // The manager is going away: Present does nothing from now on.
    void Detach() { m_pMgr = nullptr; }
    // Where the target may differ from what it held at the last call (all of it, if anyone
    // else wrote it since), as rectangles in out; forgotten from then on.
    void TakeChanged(std::vector<RECT>& out);

private:
    RECT Bounds() const;
    // The target to draw into, with what the draw may write (rcMay, cut to the clip) marked.
    SPixelTarget DrawTarget(const RECT& rcMay);
    void MarkWritten(const RECT& rc) { m_drawn.Add(rc); }
    // (sx, sy, w, h) of src at (x, y), through pPalette when paletted, marking what it may change.
    void DrawPicture(const CBitmap& src, int x, int y, int w, int h, int sx, int sy, int nFlags,
                     const uint16_t* pPalette);
    // Writes made by anyone but this canvas, or a target of a new size, leave it all unknown.
    void NoteOthersWrites();
    // A whole copy of pSrc onto the target: only what was written since the last copy of the
    // same, unchanged, source is copied again.
    bool CopiesWhole(int x, int y, const CBitmap* pSrc, int nFlags) const;
    void CopyWhole(const CBitmap* pSrc);

    CCanvasMgr* m_pMgr;
    IBitmap* m_pTarget = nullptr;
    CBitmap* m_pBitmap = nullptr;
    bool m_bClipAll = true;  // clip to the whole target, whatever its size
    bool m_bClipEmpty = false;
    RECT m_rcClip = {0, 0, 0, 0};
    std::vector<RECT> m_dirty;
    bool m_bRedrawAll = false;
    // Kept apart from the game's own dirty areas above, which it marks and reads itself. Draws
    // mark m_drawn alone, cleared at each whole copy: what the copy put back goes to
    // m_sincePresent, and a present shows both. A canvas that never takes a whole copy
    // shows all it ever drew at each present, at worst the whole picture as before.
    CTileMask m_sincePresent;
    CTileMask m_drawn;
    uint64_t m_uCopiedVersion = 0;  // the source's version at the last whole copy, 0: none
    uint64_t m_uWrittenVersion = 0;  // the target's version after this canvas's last write
};

}  // namespace kx

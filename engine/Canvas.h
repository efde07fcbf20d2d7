// Drawing as the engine offers it: canvases, bitmaps, TrueType fonts and the canvas manager.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/win/WinTypes.h"

class ICanvas;
class ITTFont;

// A run of w pixels of one row, from (x, y) rightwards.
struct SCanvasSpan {
    int32_t x;
    int32_t y;
    int32_t w;
};

// Draw flags of images.
constexpr int DRAW_ALPHA = 3;      // blend by the image's alpha (IBitmap::SetAlpha)
constexpr int DRAW_COLORKEY = 4;   // magenta 0xF81F is transparent
constexpr int DRAW_ALPHA_KEY = 7;  // both
// Modes of pixels, rectangles and lines.
constexpr int DRAW_MODE_OPAQUE = 0;
constexpr int DRAW_MODE_BLEND = 3;

constexpr uint16_t COLOR_KEY_MAGENTA = 0xF81F;
constexpr int PALETTE_TRANSPARENT_INDEX = 255;

// The descriptor IBitmap::GetInfo hands out; the pixel pointer sits at byte 20.
#pragma pack(push, 4)
struct SBitmapInfo {
    int32_t nWidth;
    int32_t nHeight;
    int32_t nPitch;  // bytes per row: width * 2
    int32_t nBits;   // 16, or 8 for paletted bitmaps
    int32_t nFormat;
    void* pBits;
};
#pragma pack(pop)
static_assert(offsetof(SBitmapInfo, pBits) == 20);

// Where a picture's rows go as they are made (IBitmap::LoadFromRows).
class IBitmapRowSink {
public:
    // The next row, top first: the picture's width in BGR triples. False once no more fit.
    virtual bool PutRow(const uint8_t* pBgr) = 0;

protected:
    ~IBitmapRowSink() = default;
};

// A picture that makes its rows in order, as a decoder does, so none needs a whole-picture
// buffer between it and the bitmap.
class IBitmapRowSource {
public:
    // Every row of the picture into pSink, top first; false when they could not all be made.
    virtual bool WriteRows(IBitmapRowSink* pSink) = 0;

protected:
    ~IBitmapRowSource() = default;
};

// An image: 16-bit RGB565, with alpha (from TGA) or paletted (8-bit indices).
class IBitmap {
public:
    virtual bool Create(int nWidth, int nHeight) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void Fill(uint16_t wColor, const RECT* pRect) = 0;
    virtual void DrawRect(ICanvas* pCanvas, int x, int y, int w, int h, int sx, int sy, int nFlags) = 0;
    virtual void Draw(ICanvas* pCanvas, int x, int y, int nFlags) = 0;
    virtual void DrawFrom(int x, int y, int w, int h, IBitmap* pSource, const uint16_t* pPalette, int sx, int sy,
                          int nFlags) = 0;
    virtual void SetPixel(int x, int y, uint16_t wColor, int nMode, int nAlpha) = 0;
    virtual uint16_t* GetRow(int y) = 0;
    virtual const SBitmapInfo* GetInfo() = 0;
    // Takes a BMP, TGA or paletted frame image of exactly nLength bytes; refuses what does not fit.
    virtual bool LoadFromMemory(const void* pData, int nLength) = 0;
    virtual void SetAlpha(int nAlpha) = 0;
    virtual void Release() = 0;
    virtual bool IsTransparent(int x, int y) = 0;
    virtual bool TestPixel(int x, int y) = 0;
    // 256 RGB565 entries.
    virtual void SetPalette(const uint16_t* pPalette, int nReserved) = 0;
    // A 16-bit picture of nWidth x nHeight from the source's 24-bit rows, each converted as a
    // 24-bit BMP's are. The bitmap keeps what it held when the source fails or falls short.
    virtual bool LoadFromRows(int nWidth, int nHeight, IBitmapRowSource* pSource) = 0;

protected:
    ~IBitmap() = default;
};

class ITTFont {
public:
    virtual void Release() = 0;
    // The bytes must outlive the font.
    virtual bool Create(const void* pFontData, int nLength, int nSize, int bOutline, int nParam) = 0;
    virtual int GetHeight() = 0;
    // Text is GBK.
    virtual int GetTextWidth(const char* szText) = 0;
    // A byte, or a GBK pair as first * 256 + second.
    virtual int GetCharWidth(uint16_t wChar) = 0;
    // Takes over the face and size of another font, so holders of this one draw the new face.
    virtual void Assign(ITTFont* pOther) = 0;

protected:
    ~ITTFont() = default;
};

// A drawing surface over a target bitmap.
class ICanvas {
public:
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void Fill(uint16_t wColor, const RECT* pRect) = 0;
    virtual void DrawImageRect(int x, int y, int w, int h, IBitmap* pImage, int sx, int sy, int nFlags) = 0;
    virtual void DrawBitmapRect(int x, int y, int w, int h, IBitmap* pImage, int sx, int sy, int nFlags) = 0;
    virtual void DrawPalBitmap(int x, int y, IBitmap* pImage, const uint16_t* pPalette, int nFlags) = 0;
    virtual void DrawPixel(int x, int y, uint16_t wColor, int nMode, int nAlpha) = 0;
    virtual void FillRect(const RECT* pRect, uint16_t wColor, int nMode, int nAlpha) = 0;
    virtual void DrawLine(POINT ptFrom, POINT ptTo, uint16_t wColor, int nMode, int nAlpha) = 0;
    virtual void DrawHLine(int x1, int x2, int y, uint16_t wColor) = 0;
    virtual void DrawText(int x, int y, const char* szText, uint16_t wColor) = 0;
    virtual void DrawTextFont(ITTFont* pFont, int x, int y, const char* szText, uint16_t wColor, int nFlag) = 0;
    virtual void DrawTextFontOutline(ITTFont* pFont, int x, int y, const char* szText, uint16_t wColor,
                                     uint16_t wOutline, int nFlag) = 0;
    // A 24-bit BMP.
    virtual bool SaveToFile(const char* szPath) = 0;
    virtual void Release() = 0;
    virtual void ScrollContent(int dx, int dy) = 0;
    // 0 outside the canvas.
    virtual uint16_t GetPixel(int x, int y) = 0;
    virtual void SetTarget(IBitmap* pTarget) = 0;
    virtual IBitmap* GetTarget() = 0;
    virtual void DrawCanvas(int x, int y, ICanvas* pCanvas, int nFlags) = 0;
    virtual void Present(HDC hDC, int nReserved1, int nReserved2, int x, int y, int w, int h) = 0;
    virtual void AddDirtyRect(const RECT* pRect) = 0;
    virtual void ResetDirty() = 0;
    virtual void SetAllDirty() = 0;
    // False when nothing of the canvas stays visible.
    virtual bool SetClipRect(const RECT* pRect) = 0;
    virtual void DrawTextFontClip(ITTFont* pFont, int x, int y, const char* szText, uint16_t wColor, RECT rcClip,
                                  int nFlag) = 0;
    virtual void DrawTextFontOutlineClip(ITTFont* pFont, int x, int y, const char* szText, uint16_t wColor,
                                         uint16_t wOutline, RECT rcClip, int nFlag) = 0;
    virtual bool IsRedrawAll() = 0;
    virtual void AddRedrawRect(const RECT* pRect) = 0;
    // Opaque runs of one colour, each moved by (dx, dy) and clipped once: outlines and dashed
    // lines drawn by rows, a call for all of them rather than one a pixel.
    virtual void DrawSpans(const SCanvasSpan* pSpans, int nCount, int dx, int dy, uint16_t wColor) = 0;

protected:
    ~ICanvas() = default;
};

// The factory of canvases, bitmaps and fonts, and the render set-up.
class ICanvasMgr {
public:
    virtual ICanvas* CreateICanvas() = 0;
    virtual IBitmap* CreateIBitmap() = 0;
    virtual ITTFont* CreateITTFont() = 0;
    virtual IBitmap* CreateAlphaBitmap() = 0;
    virtual IBitmap* CreatePalBitmap() = 0;
    // False means software drawing.
    virtual bool InitRender(HWND hWnd, int nWidth, int nHeight, int nRenderMode) = 0;
    virtual void SetScreenMode(int bWindowed, int nWidth, int nHeight) = 0;
    // A 32 x 32 image; all zero switches the hardware cursor off.
    virtual void SetHWCursor(IBitmap* pImage, int bOn, int nHotX, int nHotY) = 0;
    virtual void OnSetCursor() = 0;

protected:
    ~ICanvasMgr() = default;
};

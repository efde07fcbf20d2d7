// Inside the engine: the one bitmap family behind IBitmap. A bitmap holds 16-bit RGB565
// pixels (with an 8-bit alpha plane when loaded from a TGA with alpha), or 8-bit palette
// indices (raw or run-length rows) with a 256-entry RGB565 palette. What it holds follows the
// bytes it loads or Create; the kind it was made as only decides how a frame image without
// its signature is read.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Log.h"
#include "platform/kxengine/Blit.h"
#include "platform/kxengine/TextRender.h"

namespace kx {

struct SImageData;

class CCanvasMgr;

class CBitmap final : public IBitmap {
public:
    enum class EKind { Color, Alpha, Paletted };
    enum { FORMAT_RGB565 = 0, FORMAT_RGB565_ALPHA = 1, FORMAT_PALETTED = 2 };

    CBitmap(EKind eKind, ILog* pLog);
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    bool Create(int nWidth, int nHeight) override;
    int GetWidth() override { return m_nWidth; }
    int GetHeight() override { return m_nHeight; }
    void Fill(uint16_t wColor, const RECT* pRect) override;
    void DrawRect(ICanvas* pCanvas, int x, int y, int w, int h, int sx, int sy, int nFlags) override;
    void Draw(ICanvas* pCanvas, int x, int y, int nFlags) override;
    void DrawFrom(int x, int y, int w, int h, IBitmap* pSource, const uint16_t* pPalette, int sx, int sy,
                  int nFlags) override;
    void SetPixel(int x, int y, uint16_t wColor, int nMode, int nAlpha) override;
    uint16_t* GetRow(int y) override;
    const SBitmapInfo* GetInfo() override;
    bool LoadFromMemory(const void* pData, int nLength) override;
    void SetAlpha(int nAlpha) override;
    void Release() override;
    bool IsTransparent(int x, int y) override;
    // True where a pixel lets a hit through: outside, clear, or less than half covered.
    bool TestPixel(int x, int y) override;
    void SetPalette(const uint16_t* pPalette, int nReserved) override;
    bool LoadFromRows(int nWidth, int nHeight, IBitmapRowSource* pSource) override;

    // Engine side.
    // The manager that made it; it frees what the game still holds when the engine goes.
    void SetOwner(CCanvasMgr* pOwner) { m_pOwner = pOwner; }
    bool IsPaletted() const { return m_bPaletted; }
    bool HasAlphaPlane() const { return !m_alpha.empty(); }
    bool IsRunLength() const { return m_bPaletted && m_indices.empty(); }
    int GetAlpha() const { return m_nAlpha; }
    const uint16_t* GetPalette() const { return m_palette.data(); }
    // The whole bitmap as a drawing target; no pixels when it holds no 16-bit surface.
    // Inline: every draw asks it, and the fields built in place are read back whole.
    SPixelTarget GetTarget()
    {
        PixelsMayChange();
        return PeekTarget();
    }
    // The same, only to read: nothing is counted as changed.
    SPixelTarget PeekTarget() const
    {
        if (m_bPaletted || m_pixels.empty())
            return SPixelTarget{};
        return SPixelTarget{const_cast<uint16_t*>(m_pixels.data()), m_nWidth, m_nHeight, m_nWidth,
                            RECT{0, 0, m_nWidth, m_nHeight}};
    }
    // Moves on whenever the pixels, or how they draw, may have changed; no two bitmaps ever
    // share a version, so one made where a freed one was is never taken for it.
    uint64_t GetVersion() const { return m_uVersion; }
    // Draws (sx, sy, w, h) of this bitmap at (x, y) of the target, through pPalette (null:
    // its own) when paletted.
    void DrawInto(const SPixelTarget& target, int x, int y, int w, int h, int sx, int sy, int nFlags,
                  const uint16_t* pPalette) const;
    // Eight rows at a time, the columns [nBegin, nEnd) that a draw of the picture can change
    // (none where nBegin >= nEnd). Null where any pixel of its box may change: a keyed 16-bit
    // picture is known once a keyed draw has found its spans.
    struct SShownBand {
        uint16_t nBegin;
        uint16_t nEnd;
    };
    static constexpr int kShownRows = 8;
    int PeekHeight() const { return m_nHeight; }
    const SShownBand* GetShownBands(bool bKeyed) const;
    // The colour at a point and how much of it shows (0 clear .. 255 solid); false outside.
    bool ReadPixel(int x, int y, uint16_t& wColor, uint8_t& byAlpha) const;

private:
    int IndexAt(int x, int y) const;
    // Whatever may write the pixels calls this first: the keyed spans are found again.
    void PixelsMayChange()
    {
        NextVersion();
        m_nKeyedDraws = 0;
        m_keySpans.clear();
        m_keyRuns.clear();
        m_shownBands.clear();
    }
    void NextVersion() { m_uVersion = ++s_uLastVersion; }
    static uint64_t s_uLastVersion;
    const blit::SKeySpan* KeySpans() const;
    CCanvasMgr* m_pOwner = nullptr;
    void Take(SImageData& image);

    EKind m_eKind;
    ILog* m_pLog;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bPaletted = false;
    std::vector<uint16_t> m_pixels;
    std::vector<uint8_t> m_alpha;
    std::vector<uint8_t> m_indices;
    std::vector<uint8_t> m_runs;
    std::vector<uint32_t> m_rowStart;
    std::vector<blit::SDenseRow> m_denseRows;
    std::vector<uint8_t> m_denseBytes;
    std::vector<uint8_t> m_usedIndices;
    std::array<uint16_t, 256> m_palette{};
    // Found at the second keyed draw with no write between, so a picture drawn keyed once
    // after each change costs no extra pass.
    mutable int m_nKeyedDraws = 0;
    mutable std::vector<blit::SKeySpan> m_keySpans;
    mutable std::vector<blit::SKeyRun> m_keyRuns;
    mutable std::vector<SShownBand> m_shownBands;
    int m_nAlpha = 255;
    SBitmapInfo m_info{};
    uint64_t m_uVersion = 0;
};

// One of ours, or null for any other IBitmap.
CBitmap* AsBitmap(IBitmap* pBitmap);

}  // namespace kx

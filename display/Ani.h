// A single sprite (.mfp): map and UI animations and magic. Its frames are made on first use.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/ResObject.h"
#include "display/SpriteFormat.h"

class IBitmap;
class ICanvas;
class IFileObject;
class IFileSystem;

class CAni : public CResObject {
public:
    CAni() = default;
    virtual ~CAni();
    CAni(const CAni&) = delete;
    CAni& operator=(const CAni&) = delete;

    uint32_t GetResSize() override;
    void Release() override;

    // lKind: 1 for magic sprites. False when the file is missing or does not hold together.
    bool Load(IFileSystem* pFileSystem, const char* szFileName, uint32_t dwKey, int32_t lKind);

    // Null outside 0..K-1, or when the frames cannot be made.
    IBitmap* GetFrame(int32_t lIndex);
    int32_t GetFrameCount() const { return static_cast<int32_t>(m_Info.dwFrames); }
    // An index out of range reads frame 0.
    int32_t GetFrameWidth(int32_t lIndex) const;
    int32_t GetFrameHeight(int32_t lIndex) const;
    // Writes nothing for an index out of range.
    void GetFrameOffset(int32_t lIndex, int32_t& x, int32_t& y) const;
    // The frame's offset from the smallest offset of all frames; the index wraps.
    void GetFrameOffsetFromMin(int32_t lIndex, int32_t& x, int32_t& y) const;
    // 256 RGB565 entries, or null when the file has none.
    const CColor16* GetPalette() const { return m_pPalette.get(); }
    // How many of them the file gives (0 without a palette).
    int32_t GetColorCount() const { return m_pPalette ? m_Info.wColors : 0; }
    uint32_t GetKey() const { return m_dwKey; }
    int32_t GetKind() const { return m_lKind; }

    // A null palette draws with the sprite's own.
    void Draw(ICanvas* pCanvas, int32_t x, int32_t y, int32_t lIndex, int32_t lFlags, const CColor16* pPalette,
              int32_t lReserved);
    // For particles: the index wraps; alpha 255 draws plain.
    void DrawAlpha(ICanvas* pCanvas, int32_t x, int32_t y, int32_t lIndex, int32_t lFlags,
                   const CColor16* pPalette, uint8_t byAlpha);
    // A non-zero alpha blends with colour key.
    void DrawEx(ICanvas* pCanvas, int32_t x, int32_t y, int32_t lIndex, int32_t lFlags, uint8_t byAlpha,
                const CColor16* pPalette, int32_t lReserved);

private:
    void Clear();
    // Reads the frame-image block into pBuffer; the file is let go once it has been read.
    bool GetData(uint8_t* pBuffer, uint32_t dwLength);
    void DrawFrame(ICanvas* pCanvas, int32_t x, int32_t y, IBitmap* pFrame, int32_t lFlags,
                   const CColor16* pPalette);
    bool Refuse(const char* szWhy);

    uint32_t m_dwKey = 0;
    int32_t m_lKind = 0;
    SAniInfo m_Info;
    std::vector<SAniFrameRec> m_FrameRecs;
    IFileObject* m_pFile = nullptr;
    std::vector<IBitmap*> m_Frames;  // empty until made
    std::unique_ptr<CColor16[]> m_pPalette;
    int32_t m_lMinX = 9999;
    int32_t m_lMinY = 9999;
    std::string m_strFileName;
};

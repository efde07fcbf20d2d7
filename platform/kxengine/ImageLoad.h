// Inside the engine: image files from memory into the pixel planes of a bitmap. Every reader
// takes the exact byte span, checks each size, count and offset against it before reading,
// computes sizes in 64 bits, refuses pictures past kMaxImageSide, and says why it refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kx {

constexpr int kMaxImageSide = 8192;

struct SImageData {
    int nWidth = 0;
    int nHeight = 0;
    // 16-bit pictures: RGB565 rows, top to bottom; alpha is empty for opaque pictures.
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> alpha;
    // Paletted pictures: raw index rows, or run-length rows (the runs of row y are
    // runs[rowStart[y] .. rowStart[y + 1]), already checked against the width, and split
    // wherever a run held the clear index, so no run holds it).
    bool bPaletted = false;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> runs;
    std::vector<uint32_t> rowStart;
    std::vector<uint16_t> palette;  // the file's own colours, if any
};

// Little-endian reads off a byte span, never past its end.
class CByteReader {
public:
    CByteReader(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    size_t Size() const { return m_nSize; }
    bool Has(size_t nOffset, size_t nCount) const { return nOffset <= m_nSize && nCount <= m_nSize - nOffset; }
    // Zero outside the span; callers check Has first where it matters.
    uint8_t U8(size_t nOffset) const { return nOffset < m_nSize ? m_pData[nOffset] : 0; }
    uint16_t U16(size_t nOffset) const { return static_cast<uint16_t>(U8(nOffset) | (U8(nOffset + 1) << 8)); }
    uint32_t U32(size_t nOffset) const
    {
        return static_cast<uint32_t>(U16(nOffset)) | (static_cast<uint32_t>(U16(nOffset + 2)) << 16);
    }
    const uint8_t* At(size_t nOffset) const { return m_pData + nOffset; }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
};

// Each returns false with the reason in sError.
bool ReadBmp(const uint8_t* pData, size_t nSize, SImageData& out, std::string& sError);
bool ReadTga(const uint8_t* pData, size_t nSize, SImageData& out, std::string& sError);
bool ReadFrameImage(const uint8_t* pData, size_t nSize, SImageData& out, std::string& sError);

// The kinds a header can be told by: BMP ('BM'), frame image ('GF', or any bytes when the
// caller expects one), else TGA (which carries no signature).
bool LooksLikeBmp(const uint8_t* pData, size_t nSize);
bool LooksLikeFrameImage(const uint8_t* pData, size_t nSize);

// A row of nWidth BGR triples onto the end of pixels as RGB565, converted as ReadBmp converts
// 24-bit rows. Room kept beforehand is used as it is, never cleared first.
void AppendBgrRow(const uint8_t* pBgr, int nWidth, std::vector<uint16_t>& pixels);

// A 24-bit bottom-up BMP of RGB565 rows (pitch in pixels).
std::vector<uint8_t> WriteBmp24(const uint16_t* pPixels, int nWidth, int nHeight, int nPitch);

// 5- and 6-bit channels to bytes as the game converts its colours: the low bits repeat the
// field's low bits, so 0xFFFF is white and a byte shifted back gives the field again.
inline uint8_t Expand5(int c)
{
    return static_cast<uint8_t>(c * 8 + (c & 7));
}
inline uint8_t Expand6(int c)
{
    return static_cast<uint8_t>(c * 4 + (c & 3));
}
inline uint16_t PackRgb565(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace kx

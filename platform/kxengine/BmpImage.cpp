// BMP pictures: 8-bit paletted and 24-bit, uncompressed, bottom-up or top-down, to RGB565.
#include "platform/kxengine/ImageLoad.h"

#include <cstddef>
#include <iterator>

#include "platform/kxengine/BlitWide.h"

namespace kx {

namespace {

// The offsets ReadBmp and WriteBmp24 use count from the start of the file, so the info head begins
// at 14 and its width field, 4 bytes in, sits at 18.
constexpr size_t kFileHead = 14;
constexpr size_t kInfoHead = 40;

// Stores the low byte first whatever the machine's own order. Nothing is checked here: the caller
// has sized the buffer to hold both bytes.
void PutU16(std::vector<uint8_t>& out, size_t nAt, uint32_t v)
{
    out[nAt] = static_cast<uint8_t>(v);
    out[nAt + 1] = static_cast<uint8_t>(v >> 8);
}

// Low half first: 54 (0x36) goes out as the bytes 36 00 00 00.
void PutU32(std::vector<uint8_t>& out, size_t nAt, uint32_t v)
{
    PutU16(out, nAt, v & 0xFFFF);
    PutU16(out, nAt + 2, v >> 16);
}

// BGR triples read as RGB565 pixels, so a vector can take a row in one insert.
class CBgrTo565 {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = uint16_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const uint16_t*;
    using reference = uint16_t;

    CBgrTo565() = default;
    explicit CBgrTo565(const uint8_t* p) : m_p(p) {}
    // Blue comes first in the file, so the red that PackRgb565 wants first is byte 2. The pixel is
    // made on the spot and returned by value, as no uint16_t exists to refer to.
    uint16_t operator*() const { return PackRgb565(m_p[2], m_p[1], m_p[0]); }
    CBgrTo565& operator++()
    {
        m_p += 3;
        return *this;
    }
    CBgrTo565 operator++(int)
    {
        CBgrTo565 old = *this;
        m_p += 3;
        return old;
    }
    bool operator==(const CBgrTo565& other) const { return m_p == other.m_p; }

private:
    const uint8_t* m_p = nullptr;
};

// A row of BGR triples into RGB565 pixels, as PackRgb565 makes them. The compiler widens this
// loop to the vectors of the function it lands in, so the machine's widest ones are used where
// it has them: a loading picture is half a million pixels.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void Bgr24RowTo565Loop(const uint8_t* __restrict pBgr, int nWidth, uint16_t* __restrict pDst)
{
    for (int x = 0; x < nWidth; ++x, pBgr += 3)
        pDst[x] = PackRgb565(pBgr[2], pBgr[1], pBgr[0]);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Built with AVX2 even when the rest of the program is not, so it may run only after the processor
// has been asked; Bgr24RowTo565 does that.
__attribute__((target("avx2"))) void Bgr24RowTo565Avx2(const uint8_t* pBgr, int nWidth, uint16_t* pDst)
{
    Bgr24RowTo565Loop(pBgr, nWidth, pDst);
}
#endif

void Bgr24RowTo565Plain(const uint8_t* pBgr, int nWidth, uint16_t* pDst)
{
    Bgr24RowTo565Loop(pBgr, nWidth, pDst);
}

// Both ways share one loop and give the same pixels; only the instructions differ.
void Bgr24RowTo565(const uint8_t* pBgr, int nWidth, uint16_t* pDst)
{
#if defined(__x86_64__) && defined(__GNUC__)
    // Asked once and kept, while the test switch beside it is read on each call and can change
    // between rows.
    static const bool s_bAvx2 = __builtin_cpu_supports("avx2");
    if (s_bAvx2 && !blit::wide::g_bTestPlainOnly) {
        Bgr24RowTo565Avx2(pBgr, nWidth, pDst);
        return;
    }
#endif
    Bgr24RowTo565Plain(pBgr, nWidth, pDst);
}

}  // namespace

// The forward iterator tag lets insert count the pixels first and grow the vector at most once.
// Exactly nWidth * 3 bytes are read, so any row padding is the caller's to skip.
void AppendBgrRow(const uint8_t* pBgr, int nWidth, std::vector<uint16_t>& pixels)
{
    pixels.insert(pixels.end(), CBgrTo565(pBgr), CBgrTo565(pBgr + static_cast<size_t>(nWidth) * 3));
}

bool LooksLikeBmp(const uint8_t* pData, size_t nSize)
{
    return nSize >= 2 && pData[0] == 'B' && pData[1] == 'M';
}

// Every check comes before the first write to the output, so a refused picture leaves it as it was
// and only sets the error text.
bool ReadBmp(const uint8_t* pData, size_t nSize, SImageData& out, std::string& sError)
{
    const CByteReader in(pData, nSize);
    if (!LooksLikeBmp(pData, nSize) || !in.Has(0, kFileHead + kInfoHead)) {
        sError = "BMP head cut short";
        return false;
    }
    // Sizes and offsets are held in 64 bits, so sums such as kFileHead + nInfoSize cannot wrap
    // round and slip past a check.
    const uint64_t nPixelOffset = in.U32(10);
    const uint64_t nInfoSize = in.U32(14);
    // Later versions of the info head only add fields behind the ones read here.
    if (nInfoSize < kInfoHead || kFileHead + nInfoSize > nSize) {
        sError = "BMP info head size does not fit";
        return false;
    }
    // The cast through int32_t keeps the sign, which for the height tells the row order. Widening
    // to 64 bits lets even the lowest 32-bit value be negated two steps below.
    const int64_t nWidth = static_cast<int32_t>(in.U32(18));
    const int64_t nRawHeight = static_cast<int32_t>(in.U32(22));
    const int nPlanes = in.U16(26);
    const int nBits = in.U16(28);
    const uint32_t dwCompression = in.U32(30);
    const uint64_t nColorsUsed = in.U32(46);
    const bool bTopDown = nRawHeight < 0;
    const int64_t nHeight = bTopDown ? -nRawHeight : nRawHeight;
    // This also bounds the products and the casts to int that follow.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxImageSide || nHeight > kMaxImageSide) {
        sError = "BMP size out of range";
        return false;
    }
    if (nPlanes != 1 || (nBits != 8 && nBits != 24) || dwCompression != 0) {
        sError = "BMP kind not supported (8-bit or 24-bit uncompressed only)";
        return false;
    }
    // Rows are padded to whole 4-byte units. Five pixels of 24 bits are 120 bits: (120 + 31) / 32
    // = 4 units, so 16 bytes, one of them padding.
    const uint64_t nStride = ((static_cast<uint64_t>(nWidth) * nBits + 31) / 32) * 4;
    // The offset is compared first, as otherwise nSize - nPixelOffset could wrap to a huge number.
    if (nPixelOffset > nSize || nStride * static_cast<uint64_t>(nHeight) > nSize - nPixelOffset) {
        sError = "BMP pixel data past the end";
        return false;
    }
    uint16_t aPalette[256] = {};
    uint64_t nColors = 0;
    if (nBits == 8) {
        // A count of zero stands for the full 256 colours.
        nColors = nColorsUsed ? nColorsUsed : 256;
        // The palette follows the info head at its stated size, which may be more than 40 bytes.
        const uint64_t nPalOffset = kFileHead + nInfoSize;
        if (nColors > 256 || !in.Has(nPalOffset, nColors * 4)) {
            sError = "BMP palette does not fit";
            return false;
        }
        for (uint64_t i = 0; i < nColors; ++i) {
            const size_t at = nPalOffset + i * 4;
            // Each entry is four bytes: blue, green, red and one that is ignored.
            aPalette[i] = PackRgb565(in.U8(at + 2), in.U8(at + 1), in.U8(at));
        }
    }

    const int w = static_cast<int>(nWidth);
    const int h = static_cast<int>(nHeight);
    out = SImageData();
    out.nWidth = w;
    out.nHeight = h;
    out.pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        // The output is top row first. In a bottom-up file of 4 rows, output row 0 comes from file
        // row 3.
        const int nFileRow = bTopDown ? y : h - 1 - y;
        const uint8_t* pRow = in.At(nPixelOffset + static_cast<uint64_t>(nFileRow) * nStride);
        uint16_t* pDst = out.pixels.data() + static_cast<size_t>(y) * w;
        if (nBits == 24) {
            Bgr24RowTo565(pRow, w, pDst);
        } else {
            // An index past the palette's colours shows black, as the table is zeroed.
            for (int x = 0; x < w; ++x)
                pDst[x] = aPalette[pRow[x]];
        }
    }
    return true;
}

// Returns an empty vector for a null picture or a size out of range. The pitch counts pixels, not
// bytes, and may exceed the width.
std::vector<uint8_t> WriteBmp24(const uint16_t* pPixels, int nWidth, int nHeight, int nPitch)
{
    if (!pPixels || nWidth <= 0 || nHeight <= 0 || nWidth > kMaxImageSide || nHeight > kMaxImageSide)
        return {};
    // Rounds the row up to a multiple of 4: five pixels take 15 bytes, (15 + 3) & ~3 = 16.
    const size_t nStride = (static_cast<size_t>(nWidth) * 3 + 3) & ~static_cast<size_t>(3);
    const size_t nHead = kFileHead + kInfoHead;
    // Zero filling matters: the row padding and the head fields not set below, the compression
    // among them, stay 0.
    std::vector<uint8_t> out(nHead + nStride * nHeight, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutU32(out, 2, static_cast<uint32_t>(out.size()));
    PutU32(out, 10, static_cast<uint32_t>(nHead));
    PutU32(out, 14, kInfoHead);
    PutU32(out, 18, static_cast<uint32_t>(nWidth));
    // A positive height means bottom-up, which is why the loop below takes the last row of the
    // picture first.
    PutU32(out, 22, static_cast<uint32_t>(nHeight));
    PutU16(out, 26, 1);
    PutU16(out, 28, 24);
    PutU32(out, 34, static_cast<uint32_t>(nStride * nHeight));
    for (int y = 0; y < nHeight; ++y) {
        const uint16_t* pRow = pPixels + static_cast<size_t>(nHeight - 1 - y) * nPitch;
        uint8_t* pDst = out.data() + nHead + static_cast<size_t>(y) * nStride;
        for (int x = 0; x < nWidth; ++x, pDst += 3) {
            const uint16_t c = pRow[x];
            pDst[0] = Expand5(c & 31);
            pDst[1] = Expand6((c >> 5) & 63);
            pDst[2] = Expand5(c >> 11);
        }
    }
    return out;
}

}  // namespace kx

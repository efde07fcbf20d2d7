// TGA pictures: 24- and 32-bit true colour, raw or run-length, either origin, to RGB565
// with an alpha plane when the picture has one.
#include <algorithm>

#include "platform/kxengine/ImageLoad.h"

namespace kx {

namespace {

constexpr size_t kHead = 18;
constexpr int kTypeRaw = 2;
constexpr int kTypeRle = 10;
// Descriptor bits: set when the file's first row is the top one, and when its first column is the
// right one.
constexpr int kOriginTop = 0x20;
constexpr int kOriginRight = 0x10;

}  // namespace

bool ReadTga(const uint8_t* pData, size_t nSize, SImageData& out, std::string& sError)
{
    const CByteReader in(pData, nSize);
    // All the head fields read below lie within these 18 bytes, so this one check covers them.
    if (!in.Has(0, kHead)) {
        sError = "TGA head cut short";
        return false;
    }
    const int nIdLength = in.U8(0);
    const int nMapType = in.U8(1);
    const int nType = in.U8(2);
    const uint64_t nMapLength = in.U16(5);
    const uint64_t nMapEntryBits = in.U8(7);
    const int w = in.U16(12);
    const int h = in.U16(14);
    const int nDepth = in.U8(16);
    const int nDescriptor = in.U8(17);
    if ((nType != kTypeRaw && nType != kTypeRle) || nMapType > 1 || (nDepth != 24 && nDepth != 32)) {
        sError = "TGA kind not supported (24- or 32-bit true colour only)";
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        sError = "TGA size out of range";
        return false;
    }
    // A colour map a true-colour picture does not use is skipped.
    const uint64_t nMapBytes = nMapType ? nMapLength * ((nMapEntryBits + 7) / 8) : 0;
    // The pixels follow the head, the id field and the map, whose entries take whole bytes. An id
    // of 10 bytes and 256 map entries of 24 bits give 18 + 10 + 768 = 796.
    uint64_t nPos = kHead + nIdLength + nMapBytes;
    // Also keeps nSize - nPos below from wrapping around.
    if (nPos > nSize) {
        sError = "TGA pixel data past the end";
        return false;
    }
    const size_t nBpp = static_cast<size_t>(nDepth / 8);
    const size_t nPixels = static_cast<size_t>(w) * h;

    // Pixels in file order, as BGR(A) bytes.
    std::vector<uint8_t> file;
    const uint8_t* pPixels = nullptr;
    if (nType == kTypeRaw) {
        if (nPixels * nBpp > nSize - nPos) {
            sError = "TGA pixel data past the end";
            return false;
        }
        // Raw pixels are read straight from the caller's bytes, without a copy.
        pPixels = in.At(nPos);
    } else {
        // A packet of 1 + bpp bytes covers at most 128 pixels: a picture larger than the bytes
        // could ever describe is refused before anything is allocated for it.
        if (nPixels > (nSize - nPos) / (1 + nBpp) * 128) {
            // With 100 bytes left at 24 bits the limit is 100 / 4 * 128 = 3200 pixels, so a 64 x
            // 64 picture (4096) ends here.
            sError = "TGA run-length data too short for the picture";
            return false;
        }
        file.resize(nPixels * nBpp);
        size_t nDone = 0;
        while (nDone < nPixels) {
            if (!in.Has(nPos, 1)) {
                sError = "TGA run-length data cut short";
                return false;
            }
            const int nPacket = in.U8(nPos++);
            // The low seven bits hold the count less one and the top bit marks a run. At 24 bits,
            // 0x83 is one 3-byte pixel repeated four times, and 0x03 is four pixels in 12 bytes.
            const size_t nCount = static_cast<size_t>(nPacket & 0x7F) + 1;
            // Keeps the copies below inside the buffer and makes the loop end on exactly nPixels.
            // A packet may cross from one row into the next.
            if (nCount > nPixels - nDone) {
                sError = "TGA run reaches past the picture";
                return false;
            }
            const bool bRun = (nPacket & 0x80) != 0;
            const size_t nBytes = bRun ? nBpp : nCount * nBpp;
            if (!in.Has(nPos, nBytes)) {
                sError = "TGA run-length data cut short";
                return false;
            }
            uint8_t* pDst = file.data() + nDone * nBpp;
            if (bRun) {
                for (size_t i = 0; i < nCount; ++i)
                    std::copy_n(in.At(nPos), nBpp, pDst + i * nBpp);
            } else {
                std::copy_n(in.At(nPos), nBytes, pDst);
            }
            nPos += nBytes;
            nDone += nCount;
        }
        pPixels = file.data();
    }

    // The result is touched only once every check has passed, so a refused picture leaves out as
    // it was.
    out = SImageData();
    out.nWidth = w;
    out.nHeight = h;
    out.pixels.resize(nPixels);
    const bool bAlpha = nBpp == 4;
    if (bAlpha)
        out.alpha.resize(nPixels);
    const bool bTop = (nDescriptor & kOriginTop) != 0;
    const bool bRight = (nDescriptor & kOriginRight) != 0;
    for (int y = 0; y < h; ++y) {
        // Output rows run top down and left to right whatever the file's origin: with h = 4 and a
        // bottom origin, y = 0 takes file row 3.
        const int nFileRow = bTop ? y : h - 1 - y;
        const uint8_t* pRow = pPixels + static_cast<size_t>(nFileRow) * w * nBpp;
        const size_t nOut = static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = pRow + static_cast<size_t>(bRight ? w - 1 - x : x) * nBpp;
            // The file stores blue first, so red is p[2].
            out.pixels[nOut + x] = PackRgb565(p[2], p[1], p[0]);
            if (bAlpha)
                out.alpha[nOut + x] = p[3];
        }
    }
    if (bAlpha) {
        // No alpha bits declared and every alpha zero: a writer that left the byte unused.
        const bool bAllZero = std::all_of(out.alpha.begin(), out.alpha.end(), [](uint8_t a) { return a == 0; });
        const bool bAllOpaque = std::all_of(out.alpha.begin(), out.alpha.end(), [](uint8_t a) { return a == 255; });
        // A fully opaque plane carries nothing and is dropped too. The low four descriptor bits
        // count the alpha bits: an all-zero plane is kept under 0x28, which declares eight, and
        // dropped under 0x20.
        if (bAllOpaque || (bAllZero && (nDescriptor & 0x0F) == 0))
            out.alpha.clear();
    }
    return true;
}

}  // namespace kx

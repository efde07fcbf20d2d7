/*
 * Turns rows of palette indices into frame image bytes and back. WriteFrameImage lays down head,
 * palette and rows, then patches the total size in, because the length of run-length rows is known
 * only once they are encoded. ReadFrameImage proves the head's numbers against the bytes given,
 * then either copies the raw indices or walks the rows once, passing every run through KeepRun.
 * The runs it keeps are therefore not the file's own bytes, and rowStart indexes the rebuilt ones.
 */
#include "platform/kxengine/FrameImage.h"

#include "platform/kxengine/ImageLoad.h"

namespace kx {

namespace {

// With this index taken, a palette has at most 255 usable colours, 0 to 254.
constexpr uint8_t kClear = 255;

void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Overwrites four bytes that must already be in the vector; nothing is appended.
void SetU32(std::vector<uint8_t>& out, size_t nAt, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[nAt + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Writes one row as its byte count and its runs. The count fits 16 bits even in the worst row:
// 8192 pixels alternating clear and solid make 4096 runs of 3 bytes, 12288 in all.
void EncodeRow(std::vector<uint8_t>& out, const uint8_t* pRow, int nWidth)
{
    // The count's place is kept as an offset, not a pointer, since the vector may move as it
    // grows.
    const size_t nCountAt = out.size();
    PutU16(out, 0);
    int x = 0;
    while (x < nWidth) {
        int nSkip = 0;
        while (x + nSkip < nWidth && pRow[x + nSkip] == kClear)
            ++nSkip;
        if (x + nSkip == nWidth)
            break;  // the rest of the row is transparent
        // A skip has one byte, so longer ones are chained: 600 clear pixels before 10 solid ones
        // become 255 0, 255 0, 90 10. Exactly 255 still fits the final run.
        while (nSkip > 255) {
            out.push_back(255);
            out.push_back(0);
            nSkip -= 255;
            x += 255;
        }
        x += nSkip;
        int nCount = 0;
        // A solid stretch past 255 goes on as another run with skip 0: 300 pixels give counts 255
        // and 45.
        while (x + nCount < nWidth && nCount < 255 && pRow[x + nCount] != kClear)
            ++nCount;
        out.push_back(static_cast<uint8_t>(nSkip));
        out.push_back(static_cast<uint8_t>(nCount));
        out.insert(out.end(), pRow + x, pRow + x + nCount);
        x += nCount;
    }
    // The two bytes of the count itself are not part of it.
    const size_t nBytes = out.size() - nCountAt - 2;
    out[nCountAt] = static_cast<uint8_t>(nBytes);
    out[nCountAt + 1] = static_cast<uint8_t>(nBytes >> 8);
}

// Appends the run of n indices after nClear clear pixels to the runs kept in memory, split
// wherever it holds the clear index, so that drawing a run needs no test per pixel. Empty runs
// only add to the skip; skips past 255 chain as the file format chains them.
void KeepRun(std::vector<uint8_t>& runs, int& nClear, const uint8_t* pRun, int n)
{
    int i = 0;
    while (i < n) {
        // With nClear at 3, the run 7 255 9 becomes 3 1 7 and then 1 1 9. Clear pixels at the end
        // of the run stay in nClear for the caller's next run.
        if (pRun[i] == kClear) {
            ++nClear;
            ++i;
            continue;
        }
        // n comes from a one-byte count, so nSolid fits a byte too.
        int nSolid = 1;
        while (i + nSolid < n && pRun[i + nSolid] != kClear)
            ++nSolid;
        for (; nClear > 255; nClear -= 255) {
            runs.push_back(255);
            runs.push_back(0);
        }
        runs.push_back(static_cast<uint8_t>(nClear));
        runs.push_back(static_cast<uint8_t>(nSolid));
        runs.insert(runs.end(), pRun + i, pRun + i + nSolid);
        nClear = 0;
        i += nSolid;
    }
}

}  // namespace

bool LooksLikeFrameImage(const uint8_t* pData, size_t nSize)
{
    return nSize >= kFrameHeadSize && pData[0] == 'G' && pData[1] == 'F';
}

// The signature is not tested here. A refusal in the head leaves out as it was; a later one may
// leave it partly filled, so callers must not use it after false.
bool ReadFrameImage(const uint8_t* pData, size_t nSize, SImageData& out, std::string& sError)
{
    const CByteReader in(pData, nSize);
    if (!in.Has(0, kFrameHeadSize)) {
        sError = "frame image head cut short";
        return false;
    }
    // Held in 64 bits so that the sums and products below cannot wrap.
    const uint64_t nTotal = in.U32(2);
    const uint64_t nWidth = in.U32(6);
    const uint64_t nHeight = in.U32(10);
    const uint64_t nColors = in.U8(14);
    const int nEncoding = in.U8(15);
    const uint64_t nOffset = in.U32(16);
    // The announced total may be smaller than the span; whatever follows it is ignored.
    if (nTotal < kFrameHeadSize || nTotal > nSize) {
        sError = "frame image size does not fit the bytes given";
        return false;
    }
    if (nWidth == 0 || nHeight == 0 || nWidth > kMaxImageSide || nHeight > kMaxImageSide) {
        sError = "frame image size out of range";
        return false;
    }
    if (nEncoding != kFrameRaw && nEncoding != kFrameRunLength) {
        sError = "frame image encoding unknown";
        return false;
    }
    // The pixels may not overlap the palette: with 16 colours the offset is at least 52.
    if (nOffset < kFrameHeadSize + 2 * nColors || nOffset > nTotal) {
        sError = "frame image pixel offset out of range";
        return false;
    }
    const int w = static_cast<int>(nWidth);
    const int h = static_cast<int>(nHeight);
    out = SImageData();
    out.nWidth = w;
    out.nHeight = h;
    out.bPaletted = true;
    for (uint64_t i = 0; i < nColors; ++i)
        out.palette.push_back(in.U16(kFrameHeadSize + 2 * i));

    const uint64_t nEnd = nTotal;
    if (nEncoding == kFrameRaw) {
        const uint64_t nBytes = nWidth * nHeight;
        // Compared by subtraction, which cannot go below zero because nOffset was held to nTotal
        // above.
        if (nBytes > nEnd - nOffset) {
            sError = "frame image pixels past the end";
            return false;
        }
        out.indices.assign(in.At(nOffset), in.At(nOffset) + nBytes);
        return true;
    }

    uint64_t nPos = nOffset;
    out.rowStart.reserve(static_cast<size_t>(h) + 1);
    for (int y = 0; y < h; ++y) {
        out.rowStart.push_back(static_cast<uint32_t>(out.runs.size()));
        if (nEnd - nPos < 2) {
            sError = "frame image row cut short";
            return false;
        }
        const uint64_t nRowBytes = in.U16(nPos);
        nPos += 2;
        if (nRowBytes > nEnd - nPos) {
            sError = "frame image row past the end";
            return false;
        }
        const uint64_t nRowEnd = nPos + nRowBytes;
        uint64_t x = 0;
        // Starts at zero for each row, so clear pixels left after the last run are dropped and
        // never leak into the next row.
        int nClear = 0;  // clear pixels not yet written as a skip
        for (uint64_t p = nPos; p < nRowEnd;) {
            if (nRowEnd - p < 2) {
                sError = "frame image run cut short";
                return false;
            }
            const uint64_t nSkip = in.U8(p);
            const uint64_t nCount = in.U8(p + 1);
            p += 2;
            // The skip counts against the width even when the run is empty: at x 6 in a row of 10,
            // skip 3 and count 2 reach 11 and are refused.
            if (nCount > nRowEnd - p || x + nSkip + nCount > nWidth) {
                sError = "frame image run past the row";
                return false;
            }
            nClear += static_cast<int>(nSkip);
            KeepRun(out.runs, nClear, in.At(p), static_cast<int>(nCount));
            p += nCount;
            x += nSkip + nCount;
        }
        nPos = nRowEnd;
    }
    // One entry beyond the last row, so that its end is found like any other row's.
    out.rowStart.push_back(static_cast<uint32_t>(out.runs.size()));
    return true;
}

std::vector<uint8_t> WriteFrameImage(int nWidth, int nHeight, const uint8_t* pIndices, const uint16_t* pPalette,
                                     int nColors, int nEncoding)
{
    // A null palette is accepted only with no colours.
    if (!pIndices || nWidth <= 0 || nHeight <= 0 || nWidth > kMaxImageSide || nHeight > kMaxImageSide
        || nColors < 0 || nColors > 255 || (nColors > 0 && !pPalette)
        || (nEncoding != kFrameRaw && nEncoding != kFrameRunLength))
        return {};
    std::vector<uint8_t> out;
    out.push_back('G');
    out.push_back('F');
    PutU32(out, 0);  // total size, set at the end
    PutU32(out, static_cast<uint32_t>(nWidth));
    PutU32(out, static_cast<uint32_t>(nHeight));
    out.push_back(static_cast<uint8_t>(nColors));
    out.push_back(static_cast<uint8_t>(nEncoding));
    PutU32(out, static_cast<uint32_t>(kFrameHeadSize + 2 * nColors));
    for (int i = 0; i < nColors; ++i)
        PutU16(out, pPalette[i]);
    for (int y = 0; y < nHeight; ++y) {
        const uint8_t* pRow = pIndices + static_cast<size_t>(y) * nWidth;
        if (nEncoding == kFrameRaw)
            out.insert(out.end(), pRow, pRow + nWidth);
        else
            EncodeRow(out, pRow, nWidth);
    }
    if (out.size() > UINT32_MAX)
        return {};
    // Offset 2 is where the zero placeholder was written, right after the signature.
    SetU32(out, 2, static_cast<uint32_t>(out.size()));
    return out;
}

}  // namespace kx

/*
 * Encodes pixel rows as JPEG in memory and lays out the piece index as bytes, returning both as
 * vectors for the caller to store. A ground piece goes through WriteGroundPiece to WriteJpeg,
 * which checks the sizes before Compress drives libjpeg. Input that does not fit gives an empty
 * vector rather than an exception. The name functions build the matching pack paths, and no state
 * is kept between calls.
 */
#include "tools/GroundWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace tools {
namespace {

struct SErrorMgr {
    // Must stay the first member: OnFatal casts the pointer to base back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the process. This jumps
// back into Compress instead.
[[noreturn]] void OnFatal(j_common_ptr pInfo)
{
    std::longjmp(reinterpret_cast<SErrorMgr*>(pInfo->err)->jump, 1);
}

void OnOutput(j_common_ptr) {}

// Runs the compressor into a buffer libjpeg grows itself. Only plain locals live across the
// setjmp; the vector is filled after it.
bool Compress(const uint8_t* pPixels, int nWidth, int nHeight, int nChannels, int nQuality, unsigned char** ppOut,
              unsigned long* pSize)
{
    jpeg_compress_struct info;
    SErrorMgr err;
    // Fills in the default handlers, so the two overrides have to follow it.
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnFatal;
    err.base.output_message = OnOutput;
    // Set before the first call that can fail, because OnFatal needs a valid place to jump to.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, ppOut, pSize);
    info.image_width = static_cast<JDIMENSION>(nWidth);
    info.image_height = static_cast<JDIMENSION>(nHeight);
    info.input_components = nChannels;
    info.in_color_space = nChannels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Picks its defaults from in_color_space, which must therefore be set already.
    jpeg_set_defaults(&info);
    // Baseline tables and no progressive scans: what the game's decoder was made for.
    jpeg_set_quality(&info, nQuality, TRUE);
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    const size_t uRow = static_cast<size_t>(nWidth) * static_cast<size_t>(nChannels);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW pRow = const_cast<JSAMPROW>(pPixels + info.next_scanline * uRow);
        jpeg_write_scanlines(&info, &pRow, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::vector<uint8_t> WriteJpeg(const std::vector<uint8_t>& pixels, int nWidth, int nHeight, int nChannels,
                               int nQuality)
{
    // 65500 is libjpeg's own limit for a side.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > 65500 || nHeight > 65500 || (nChannels != 1 && nChannels != 3) ||
        nQuality < 1 || nQuality > 100)
        return {};
    if (pixels.size() != static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * static_cast<size_t>(nChannels))
        return {};
    // Null and zero tell jpeg_mem_dest to allocate the buffer itself.
    unsigned char* pOut = nullptr;
    unsigned long uSize = 0;
    std::vector<uint8_t> bytes;
    if (Compress(pixels.data(), nWidth, nHeight, nChannels, nQuality, &pOut, &uSize) && pOut)
        bytes.assign(pOut, pOut + uSize);
    std::free(pOut);
    return bytes;
}

std::vector<uint8_t> WriteGroundPiece(const std::vector<uint8_t>& rgb, int nQuality)
{
    return WriteJpeg(rgb, GROUND_PIECE_WIDTH, GROUND_PIECE_HEIGHT, 3, nQuality);
}

std::vector<uint8_t> WriteGroundIndex(uint16_t wColumns, uint16_t wRows, const std::vector<uint16_t>& numbers)
{
    if (numbers.size() != static_cast<size_t>(wColumns) * wRows)
        return {};
    std::vector<uint8_t> bytes;
    bytes.reserve(4 + 2 * numbers.size());
    // Low byte first whatever the machine: 300 is written as 2C 01.
    auto u16 = [&](uint16_t w) {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    };
    u16(wColumns);
    u16(wRows);
    for (uint16_t w : numbers)
        u16(w);
    return bytes;
}

std::string GroundIndexName(const std::string& strMap)
{
    return "Mai\\" + strMap + ".mai";
}

std::string GroundPieceName(const std::string& strMap, int nNumber)
{
    // Sixteen characters hold any 32-bit int. Numbers are padded to four digits, 7 to 0007, and
    // longer ones are kept whole.
    char szNumber[16];
    std::snprintf(szNumber, sizeof(szNumber), "%04d", nNumber);
    return "Grd\\" + strMap + "\\" + szNumber + ".jpg";
}

}  // namespace tools

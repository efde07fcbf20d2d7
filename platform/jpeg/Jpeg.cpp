// ijlInit / ijlRead / ijlFree over libjpeg-turbo. Every size that comes from the file is
// checked before it is used: the old decoder trusted the header's width and height and could
// be driven to overrun its buffer; here a picture is refused unless it matches the caller's
// buffer exactly, and all buffer arithmetic is done in 64 bits.
#include "platform/jpeg/Jpeg.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

constexpr unsigned int kInitTag = 0x4C4A5049u;
// A damaged progressive file can hold thousands of tiny scans; no picture of ours needs this many.
constexpr int kMaxScans = 500;
// Ceiling on what the decoder itself may allocate (coefficient buffers of progressive files).
constexpr long kMaxDecoderMemory = 512L << 20;
// The largest buffer a caller can describe with int fields.
constexpr int64_t kMaxDibBytes = 0x7FFFFFFF;

struct SErrorMgr {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg's default handler ends the process; ours unwinds to the decode call instead.
[[noreturn]] void OnFatal(j_common_ptr pInfo)
{
    std::longjmp(reinterpret_cast<SErrorMgr*>(pInfo->err)->jump, 1);
}

// Warnings are libjpeg's word for damaged data (a premature end, bytes before a marker): a
// picture with a grey patch in it is refused rather than shown.
void OnMessage(j_common_ptr pInfo, int nLevel)
{
    if (nLevel < 0)
        OnFatal(pInfo);
}

void OnOutput(j_common_ptr) {}

void OnProgress(j_common_ptr pInfo)
{
    auto* pDec = reinterpret_cast<j_decompress_ptr>(pInfo);
    if (pDec->input_scan_number > kMaxScans)
        OnFatal(pInfo);
}

int ColorOfComponents(int nComponents)
{
    switch (nComponents) {
    case 1: return IJL_G;
    case 3: return IJL_YCBCR;
    default: return IJL_OTHER;
    }
}

// The output layout the caller asked for, or an error when its fields do not agree.
IJLERR OutputSpace(const JPEG_CORE_PROPERTIES& props, J_COLOR_SPACE* pSpace)
{
    switch (props.DIBColor) {
    case IJL_BGR:
        *pSpace = JCS_EXT_BGR;
        return props.DIBChannels == 3 ? IJL_OK : IJL_ERR_DIB_MISMATCH;
    case IJL_RGB:
        *pSpace = JCS_EXT_RGB;
        return props.DIBChannels == 3 ? IJL_OK : IJL_ERR_DIB_MISMATCH;
    case IJL_G:
        *pSpace = JCS_GRAYSCALE;
        return props.DIBChannels == 1 ? IJL_OK : IJL_ERR_DIB_MISMATCH;
    default:
        return IJL_ERR_UNSUPPORTED;
    }
}

// Checks the caller's buffer against the picture; gives the bytes per row (pad included). A
// buffer for rows one at a time holds one row, and takes them top-down only.
IJLERR CheckDib(const JPEG_CORE_PROPERTIES& props, unsigned int uWidth, unsigned int uHeight, bool bRows,
                int64_t* pRowBytes)
{
    if (!props.DIBBytes || (bRows && !props.RowFunc))
        return IJL_ERR_BAD_ARGUMENT;
    int64_t nDibHeight = props.DIBHeight < 0 && !bRows ? -static_cast<int64_t>(props.DIBHeight) : props.DIBHeight;
    if (props.DIBWidth < 0 || static_cast<unsigned int>(props.DIBWidth) != uWidth ||
        nDibHeight != static_cast<int64_t>(uHeight) || props.DIBPadBytes < 0)
        return IJL_ERR_DIB_MISMATCH;
    int64_t nRowBytes = static_cast<int64_t>(uWidth) * props.DIBChannels + props.DIBPadBytes;
    if (nRowBytes * (bRows ? 1 : static_cast<int64_t>(uHeight)) > kMaxDibBytes)
        return IJL_ERR_DIB_MISMATCH;
    *pRowBytes = nRowBytes;
    return IJL_OK;
}

// One pass over the bytes: the header always, the pixels unless only the parameters are asked
// for. Only plain locals live across the setjmp, and nothing with a destructor.
IJLERR Decode(JPEG_CORE_PROPERTIES* pProps, IJLIOTYPE ioType)
{
    const bool bWhole = ioType != IJL_JBUFF_READPARAMS;
    const bool bRows = ioType == IJL_JBUFF_READROWS;
    jpeg_decompress_struct info;
    SErrorMgr err;
    jpeg_progress_mgr progress;
    std::memset(&info, 0, sizeof(info));
    std::memset(&progress, 0, sizeof(progress));
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnFatal;
    err.base.emit_message = OnMessage;
    err.base.output_message = OnOutput;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return IJL_ERR_BAD_DATA;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxDecoderMemory;
    progress.progress_monitor = OnProgress;
    info.progress = &progress;
    jpeg_mem_src(&info, pProps->JPGBytes, static_cast<unsigned long>(pProps->JPGSizeBytes));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return IJL_ERR_BAD_DATA;
    }

    const unsigned int uWidth = info.image_width;
    const unsigned int uHeight = info.image_height;
    if (uWidth == 0 || uHeight == 0 || uWidth > IJL_MAX_SIDE || uHeight > IJL_MAX_SIDE) {
        jpeg_destroy_decompress(&info);
        return IJL_ERR_TOO_LARGE;
    }
    if (!bWhole) {
        pProps->JPGWidth = static_cast<int>(uWidth);
        pProps->JPGHeight = static_cast<int>(uHeight);
        pProps->JPGChannels = info.num_components;
        pProps->JPGColor = ColorOfComponents(info.num_components);
        jpeg_destroy_decompress(&info);
        return IJL_OK;
    }

    J_COLOR_SPACE eSpace = JCS_UNKNOWN;
    int64_t nRowBytes = 0;
    IJLERR eCheck = OutputSpace(*pProps, &eSpace);
    if (eCheck == IJL_OK && info.num_components != 1 && info.num_components != 3)
        eCheck = IJL_ERR_UNSUPPORTED;
    if (eCheck == IJL_OK)
        eCheck = CheckDib(*pProps, uWidth, uHeight, bRows, &nRowBytes);
    if (eCheck != IJL_OK) {
        jpeg_destroy_decompress(&info);
        return eCheck;
    }

    info.out_color_space = eSpace;
    info.scale_num = 1;
    info.scale_denom = 1;
    jpeg_start_decompress(&info);
    const int nChannels = pProps->DIBChannels;
    if (info.output_width != uWidth || info.output_height != uHeight || info.output_components != nChannels) {
        jpeg_destroy_decompress(&info);
        return IJL_ERR_BAD_DATA;
    }
    const bool bBottomUp = pProps->DIBHeight < 0;
    const size_t uPixelBytes = static_cast<size_t>(uWidth) * static_cast<size_t>(nChannels);
    const size_t uPad = static_cast<size_t>(pProps->DIBPadBytes);
    while (info.output_scanline < uHeight) {
        const unsigned int uScanline = info.output_scanline;
        size_t uRow = bRows ? 0 : bBottomUp ? uHeight - 1 - uScanline : uScanline;
        JSAMPROW pRow = pProps->DIBBytes + uRow * static_cast<size_t>(nRowBytes);
        if (jpeg_read_scanlines(&info, &pRow, 1) != 1) {
            jpeg_destroy_decompress(&info);
            return IJL_ERR_BAD_DATA;
        }
        if (uPad)
            std::memset(pRow + uPixelBytes, 0, uPad);
        if (bRows && !pProps->RowFunc(pProps->RowContext, static_cast<int>(uScanline), pRow)) {
            jpeg_destroy_decompress(&info);
            return IJL_ERR_ROW_REFUSED;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return IJL_OK;
}

}  // namespace

IJLERR ijlInit(JPEG_CORE_PROPERTIES* pProps)
{
    if (!pProps)
        return IJL_ERR_BAD_ARGUMENT;
    std::memset(pProps, 0, sizeof(*pProps));
    pProps->DIBChannels = 3;
    pProps->DIBColor = IJL_BGR;
    pProps->JPGChannels = 3;
    pProps->JPGColor = IJL_YCBCR;
    pProps->uInitTag = kInitTag;
    return IJL_OK;
}

IJLERR ijlRead(JPEG_CORE_PROPERTIES* pProps, IJLIOTYPE ioType)
{
    if (!pProps)
        return IJL_ERR_BAD_ARGUMENT;
    if (pProps->uInitTag != kInitTag)
        return IJL_ERR_NOT_INITIALISED;
    if (ioType != IJL_JBUFF_READPARAMS && ioType != IJL_JBUFF_READWHOLEIMAGE && ioType != IJL_JBUFF_READROWS)
        return IJL_ERR_BAD_ARGUMENT;
    if (!pProps->JPGBytes || pProps->JPGSizeBytes <= 0)
        return IJL_ERR_BAD_ARGUMENT;
    return Decode(pProps, ioType);
}

IJLERR ijlFree(JPEG_CORE_PROPERTIES* pProps)
{
    if (!pProps)
        return IJL_ERR_BAD_ARGUMENT;
    if (pProps->uInitTag != kInitTag)
        return IJL_ERR_NOT_INITIALISED;
    pProps->uInitTag = 0;
    return IJL_OK;
}

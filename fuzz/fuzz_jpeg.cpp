// JPEG pictures from arbitrary bytes: the parameters pass, then the whole picture into a
// buffer of exactly the size the parameters give, as the game's callers lay it out, then the
// rows one at a time through a one-row buffer, which must come in order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzMaxLen.h"
#include "platform/jpeg/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1u << 20)
        return 0;
    JPEG_CORE_PROPERTIES props;
    if (ijlInit(&props) != IJL_OK)
        return 0;
    props.JPGBytes = data;
    props.JPGSizeBytes = static_cast<int>(size);
    if (ijlRead(&props, IJL_JBUFF_READPARAMS) == IJL_OK) {
        if (props.JPGWidth <= 0 || props.JPGHeight <= 0 || props.JPGWidth > IJL_MAX_SIDE ||
            props.JPGHeight > IJL_MAX_SIDE)
            __builtin_trap();
        // Big pictures only slow the fuzzer down; their sizes were checked above.
        int64_t nPixels = static_cast<int64_t>(props.JPGWidth) * props.JPGHeight;
        if (nPixels <= (1 << 20)) {
            int nChannels = props.JPGChannels == 1 && (size & 1) ? 1 : 3;
            int nRow = props.JPGWidth * nChannels;
            int nPad = ((nRow + 3) & ~3) - nRow;
            std::vector<unsigned char> dib(static_cast<size_t>(nRow + nPad) * static_cast<size_t>(props.JPGHeight));
            props.DIBBytes = dib.data();
            props.DIBWidth = props.JPGWidth;
            props.DIBHeight = (size & 2) ? -props.JPGHeight : props.JPGHeight;
            props.DIBChannels = nChannels;
            props.DIBColor = nChannels == 1 ? IJL_G : IJL_BGR;
            props.DIBPadBytes = nPad;
            ijlRead(&props, IJL_JBUFF_READWHOLEIMAGE);

            int nNext = 0;
            std::vector<unsigned char> row(static_cast<size_t>(nRow + nPad));
            props.DIBBytes = row.data();
            props.DIBHeight = props.JPGHeight;
            props.RowContext = &nNext;
            props.RowFunc = [](void* pContext, int nRow, const unsigned char*) {
                int* pNext = static_cast<int*>(pContext);
                if (nRow != (*pNext)++)
                    __builtin_trap();
                return 1;
            };
            if (ijlRead(&props, IJL_JBUFF_READROWS) == IJL_OK && nNext != props.JPGHeight)
                __builtin_trap();
        }
    }
    ijlFree(&props);
    return 0;
}

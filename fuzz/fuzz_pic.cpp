// Static pictures (.sfp) from arbitrary bytes: load, decode and draw with every flag.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/Pic.h"
#include "fuzz/FuzzCanvas.h"
#include "fuzz/FuzzMaxLen.h"
#include "tools/MemFileSystem.h"

// Puts the input into an in-memory file system under one name, loads it through CPic, and traps on
// sizes outside 1 to PIC_MAX_SIDE or on a bitmap without a palette.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    ICanvas* pCanvas = fuzz::Canvas("corvane_fuzz_pic.log");
    tools::MemFileSystem fs;
    fs.Add("f.sfp", std::vector<uint8_t>(data, data + size));
    {
        // The inner block destroys the picture before the open count is read, so a file still open
        // after it counts as a leak.
        CPic pic;
        if (pic.Load(&fs, "f.sfp", 0)) {
            if (pic.GetWidth() <= 0 || pic.GetHeight() <= 0 || pic.GetWidth() > static_cast<int32_t>(PIC_MAX_SIDE)
                || pic.GetHeight() > static_cast<int32_t>(PIC_MAX_SIDE))
                __builtin_trap();
            if (IBitmap* pBitmap = pic.GetBitmap()) {
                if (!pic.GetPalette())
                    __builtin_trap();
                pBitmap->GetWidth();
            }
            for (int nFlags : {0, 3, 4, 7}) {
                pic.Draw(pCanvas, 0, 0, nFlags, nullptr);
                // Starts half the width left of x = 0, so a width of 100 draws from -50.
                pic.Draw(pCanvas, -pic.GetWidth() / 2, 20, nFlags, pic.GetPalette());
            }
        }
    }
    if (fs.GetOpenCount() != 0)
        __builtin_trap();
    return 0;
}

// Sprite files from arbitrary bytes, as a single sprite (.mfp) and as a sprite group (.msp):
// load, then ask for every frame and draw it with every flag, so a record that points past
// what was read is caught by the reads and draws it leads to.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/Ani.h"
#include "display/AniGroup.h"
#include "fuzz/FuzzCanvas.h"
#include "fuzz/FuzzMaxLen.h"
#include "tools/MemFileSystem.h"

namespace {

constexpr int FLAGS[] = {0, 3, 4, 7};
// Enough to reach every kind of record; more only slows the fuzzer down.
constexpr int MAX_FRAMES = 512;

void DrawAni(ICanvas* pCanvas, CAni& ani)
{
    const int32_t K = ani.GetFrameCount();
    if (K <= 0)
        __builtin_trap();  // a sprite without frames must have been refused
    for (int32_t i = 0; i < K && i < MAX_FRAMES; ++i) {
        if (IBitmap* pFrame = ani.GetFrame(i))
            pFrame->GetWidth();
        int32_t x = 0, y = 0;
        ani.GetFrameOffset(i, x, y);
        ani.GetFrameOffsetFromMin(i + K, x, y);
        const int nFlags = FLAGS[i % 4];
        ani.Draw(pCanvas, x - 20, y - 10, i, nFlags, nullptr, 0);
        ani.DrawAlpha(pCanvas, 5, -3, i + K, nFlags, nullptr, static_cast<uint8_t>(i * 37));
        ani.DrawEx(pCanvas, -2, 7, i, nFlags, static_cast<uint8_t>(i & 1 ? 0 : 99), nullptr, 0);
    }
}

void DrawGroup(ICanvas* pCanvas, CAniGroup& group)
{
    int nDrawn = 0;
    for (int32_t g = 0; g < group.GetGroupCount() && nDrawn < MAX_FRAMES; ++g) {
        const int32_t n = group.GetGroupFrameCount(g);
        for (int32_t i = 0; i < n && nDrawn < MAX_FRAMES; ++i, ++nDrawn) {
            int32_t x = 0, y = 0;
            group.GetFrameOffset(g, i, x, y);
            group.GetFrameWidth(g, i);
            group.Draw(pCanvas, x - 16, y - 16, g, i, FLAGS[i % 4], static_cast<uint8_t>(i * 53), nullptr, nullptr);
        }
        group.Draw(pCanvas, 0, 0, g, n, 0, 0, nullptr, nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    ICanvas* pCanvas = fuzz::Canvas("corvane_fuzz_sprite.log");
    tools::MemFileSystem fs;
    fs.Add("f.mfp", std::vector<uint8_t>(data, data + size));
    fs.Add("f.msp", std::vector<uint8_t>(data, data + size));
    {
        CAni ani;
        if (ani.Load(&fs, "f.mfp", 1, 0))
            DrawAni(pCanvas, ani);
    }
    {
        CAniGroup group;
        if (group.Load(&fs, "f.msp", 2))
            DrawGroup(pCanvas, group);
    }
    if (fs.GetOpenCount() != 0)
        __builtin_trap();  // every file object is given back
    return 0;
}

// A line of UI text a frame: 40 characters at 12 pixels with the glyphs already cached, drawn
// into a screen-sized RGB565 target, plain and outlined, and measured.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/kxengine/TTFont.h"
#include "platform/kxengine/TextRender.h"

namespace {

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;
constexpr uint16_t BACKGROUND = 0x0841;
constexpr const char* TEXT_40 = "Wave 3 of 5: the north gate holds (72%).";
// sizeof counts the terminating NUL, hence the - 1. The 40 is written out again in both
// SetItemsProcessed calls, so a text of another length means changing those too.
static_assert(sizeof("Wave 3 of 5: the north gate holds (72%).") - 1 == 40);

struct SFontSetup {
    SFontSetup()
    {
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        // A file that did not open gives an empty vector, not an exception; Create is then passed
        // a size of 0, and callers test bCreated before they use the font.
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        pFont = kx::NewTTFont();
        bCreated = pFont->Create(bytes.data(), static_cast<int>(bytes.size()), 12, 0, 128);
        screen.assign(static_cast<size_t>(SCREEN_W) * SCREEN_H, BACKGROUND);
    }
    // Runs before the members are destroyed, so bytes outlives the font created from it.
    ~SFontSetup() { pFont->Release(); }
    // The target points into screen's storage: it holds only while this setup lives and screen is
    // not resized.
    kx::SPixelTarget Target() { return {screen.data(), SCREEN_W, SCREEN_H, SCREEN_W, RECT{0, 0, SCREEN_W, SCREEN_H}}; }

    std::vector<char> bytes;
    ITTFont* pFont = nullptr;
    bool bCreated = false;
    std::vector<uint16_t> screen;
};

void DrawLoop(benchmark::State& state, bool bOutline)
{
    SFontSetup setup;
    if (!setup.bCreated) {
        state.SkipWithError("DejaVuSans.ttf not found");
        return;
    }
    const kx::SPixelTarget target = setup.Target();
    kx::DrawFontText(setup.pFont, target, 100, 200, TEXT_40, 0xFFFF, bOutline, 0x0000);  // warms the cache
    // Counted once, outside the timing. The outline colour 0x0000 differs from BACKGROUND 0x0841,
    // so outline pixels count as covered too.
    long lCovered = 0;
    for (uint16_t wPixel : setup.screen)
        lCovered += wPixel != BACKGROUND;
    for (auto _ : state) {
        kx::DrawFontText(setup.pFont, target, 100, 200, TEXT_40, 0xFFFF, bOutline, 0x0000);
        // With the clobber below, makes the pixel writes observable, so the compiler cannot drop
        // them.
        benchmark::DoNotOptimize(setup.screen.data());
        benchmark::ClobberMemory();
    }
    // Items are characters: 1000 iterations report 40000.
    state.SetItemsProcessed(state.iterations() * 40);
    state.counters["covered_px"] = static_cast<double>(lCovered);
}

void BM_DrawTextFont_40chars(benchmark::State& state)
{
    DrawLoop(state, false);
}
BENCHMARK(BM_DrawTextFont_40chars);

void BM_DrawTextFontOutline_40chars(benchmark::State& state)
{
    DrawLoop(state, true);
}
BENCHMARK(BM_DrawTextFontOutline_40chars);

void BM_GetTextWidth_40chars(benchmark::State& state)
{
    SFontSetup setup;
    if (!setup.bCreated) {
        state.SkipWithError("DejaVuSans.ttf not found");
        return;
    }
    // No call comes before the loop here, so any first-call cost is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.pFont->GetTextWidth(TEXT_40));
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_GetTextWidth_40chars);

}  // namespace

BENCHMARK_MAIN();

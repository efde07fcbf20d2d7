// The screen's rows widened for the window: the colours SDL's own conversion gives, every one
// of them, in both layouts, whatever the row's length and pitch.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/win/ScreenRows.h"

namespace {

using Platform::EScreenLayout;

struct SLayoutCase {
    EScreenLayout eLayout;
    Uint32 uSdlFormat;
};
constexpr SLayoutCase kLayouts[] = {{EScreenLayout::Xrgb, SDL_PIXELFORMAT_ARGB8888},
                                    {EScreenLayout::Xbgr, SDL_PIXELFORMAT_ABGR8888}};

TEST(ScreenRows, EveryColourWidensAsSdlWidensIt)
{
    std::vector<uint16_t> all(65536);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<uint16_t>(i);
    for (const SLayoutCase& c : kLayouts) {
        std::vector<uint32_t> want(all.size()), got(all.size());
        ASSERT_EQ(SDL_ConvertPixels(256, 256, SDL_PIXELFORMAT_RGB565, all.data(), 512, c.uSdlFormat, want.data(), 1024),
                  0);
        Platform::ExpandScreenRows(all.data(), 512, got.data(), 1024, 256, 256, c.eLayout);
        for (size_t i = 0; i < all.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << std::hex << "colour " << i << " layout " << c.uSdlFormat;
    }
}

// Row lengths either side of the eight- and sixteen-pixel steps, rows apart in both pictures:
// each row is written whole and nothing past it.
TEST(ScreenRows, EachRowIsWrittenToItsEndAndNoFurther)
{
    constexpr int kRows = 3, kSpare = 5;
    constexpr uint32_t kUntouched = 0x5A5A5A5Au;
    for (int nWidth : {1, 7, 8, 9, 15, 16, 17, 31, 33, 1024}) {
        const int nSrcPitch = nWidth + 3, nDstPitch = nWidth + kSpare;
        std::vector<uint16_t> src(static_cast<size_t>(nSrcPitch) * kRows);
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<uint16_t>(i * 40503u);
        std::vector<uint32_t> want(static_cast<size_t>(nDstPitch) * kRows, kUntouched), got = want;
        for (const SLayoutCase& c : kLayouts) {
            SCOPED_TRACE(testing::Message() << "width " << nWidth << " layout " << c.uSdlFormat);
            ASSERT_EQ(SDL_ConvertPixels(nWidth, kRows, SDL_PIXELFORMAT_RGB565, src.data(), nSrcPitch * 2, c.uSdlFormat,
                                        want.data(), nDstPitch * 4),
                      0);
            Platform::ExpandScreenRows(src.data(), nSrcPitch * 2, got.data(), nDstPitch * 4, nWidth, kRows, c.eLayout);
            EXPECT_EQ(got, want);
        }
    }
}

}  // namespace

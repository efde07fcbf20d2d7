#include "tools/UIArtWriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/kxengine/ImageLoad.h"
#include "tests/support/FileRead.h"
#include "tests/support/TestEnv.h"
#include "ui/ImageLoader.h"

using namespace tools;

namespace {

struct SDecoded {
    kx::SImageData image;
    bool bOk = false;
};

SDecoded Decode(const UIArtLine& line)
{
    std::string strError;
    const std::vector<uint8_t> bytes = MakeUIArt(line, strError);
    EXPECT_FALSE(bytes.empty()) << strError;
    SDecoded out;
    std::string strWhy;
    std::string strEnd = line.strFile.substr(line.strFile.size() - 3);
    for (char& c : strEnd)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (strEnd == "bmp") {
        out.bOk = kx::ReadBmp(bytes.data(), bytes.size(), out.image, strWhy);
    } else if (strEnd == "tga") {
        out.bOk = kx::ReadTga(bytes.data(), bytes.size(), out.image, strWhy);
    } else {
        std::vector<uint8_t> bmp;
        out.bOk = Fun_JpegToBmpImage(bytes.data(), bytes.size(), bmp) &&
                  kx::ReadBmp(bmp.data(), bmp.size(), out.image, strWhy);
    }
    EXPECT_TRUE(out.bOk) << line.strFile << ": " << strWhy;
    return out;
}

uint16_t At(const kx::SImageData& image, int x, int y)
{
    return image.pixels[static_cast<size_t>(y) * image.nWidth + x];
}

std::vector<UIArtLine> SampleArt()
{
    // The game's name is lettered in the face the build copied.
    SetUIArtFontFolder(std::string(test::GeneratedFolder()) + "/UI/Fonts");
    const std::string strText = test::ReadHostText(std::string(test::SourceFolder()) + "/data/synth/ui_art.txt");
    std::vector<UIArtLine> lines;
    std::string strError;
    EXPECT_TRUE(ReadUIArt(strText, "art.txt", lines, strError)) << strError;
    return lines;
}

const UIArtLine* Find(const std::vector<UIArtLine>& lines, const std::string& strFile)
{
    for (const UIArtLine& line : lines)
        if (line.strFile == strFile)
            return &line;
    ADD_FAILURE() << strFile << " is not described";
    return nullptr;
}

}  // namespace

TEST(UIArt, DescriptionMistakesNameTheirLine)
{
    struct Case {
        const char* szText;
        const char* szError;
    };
    const Case cases[] = {
        {"a.bmp window 96x96", "art.txt:1: needs a file, a kind, a size and colours"},
        {"a.bmp frame 96x96 000000", "art.txt:1: unknown kind frame"},
        {"a.png window 96x96 1,2,3,4,5", "art.txt:1: the file must end in .bmp, .tga or .jpg: a.png"},
        {"# note\n\na.bmp window 96by96 000000,000000,000000,000000,000000", "art.txt:3: size is WIDTHxHEIGHT"},
        {"a.bmp window 0x96 000000,000000,000000,000000,000000", "art.txt:1: size is WIDTHxHEIGHT"},
        {"a.bmp window 96x96 00000G,000000,000000,000000,000000", "art.txt:1: a colour is RRGGBB or AARRGGBB"},
        {"a.bmp window 96x96 000000,000000", "art.txt:1: window takes 5 colours"},
        {"a.bmp window 30x30 000000,000000,000000,000000,000000", "art.txt:1: a window skin is at least 32 x 32"},
        {"a.bmp scrollbar 340x20 000000,000000,000000,000000,000000", "art.txt:1: the scroll bar is 18 square frames"},
        {"a.bmp busy 100x32 000000,000000", "art.txt:1: the busy strip is two or more square frames"},
        {"a.tga coin 48x48 000000,000000", "art.txt:1: the coin is two or more square frames"},
        {"a.bmp bar 1x16 000000,000000,000000", "art.txt:1: a bar is at least 2 x 2"},
        {"a.tga panel 64x64 80000000,000000 extra", "art.txt:1: unexpected text after the colours: extra"},
        {"A.tga panel 64x64 80000000,000000\na.TGA panel 8x8 000000,000000", "art.txt:2: a.TGA is already made at art.txt:1"},
        // The game windows' kinds: a hand's fingertip is where the hint points, a portrait fills
        // its socket, the main bar's pieces are halves.
        {"a.tga hand1 40x40 000000,000000,000000", "art.txt:1: a hand is 48 x 48"},
        {"a.bmp headframe 50x86 000000,000000,000000,000000,000000", "art.txt:1: a head frame is at least 58 wide"},
        {"a.tga mainbar 761x70 000000,000000,000000,000000", "art.txt:1: the main bar is two end pieces"},
        {"a.jpg fieldview 150x100 000000,000000,000000", "art.txt:1: fieldview takes 6 colours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szText);
        std::vector<UIArtLine> lines;
        std::string strError;
        EXPECT_FALSE(ReadUIArt(c.szText, "art.txt", lines, strError));
        EXPECT_EQ(strError.rfind(c.szError, 0), 0u) << strError;
    }

    // A line made by hand gets the same checks before anything is painted.
    UIArtLine line;
    line.strFile = "a.bmp";
    line.eKind = UIArtKind::ScrollBar;
    line.nWidth = 100;
    line.nHeight = 20;
    line.colours.assign(5, 0xFF000000u);
    line.strWhere = "hand";
    std::string strError;
    EXPECT_TRUE(MakeUIArt(line, strError).empty());
    EXPECT_EQ(strError, "hand: the scroll bar is 18 square frames in a row (width 18 x height)");
    line.nWidth = 360;
    line.colours.pop_back();
    EXPECT_TRUE(MakeUIArt(line, strError).empty());
    EXPECT_EQ(strError, "hand: scrollbar takes 5 colours");
}

TEST(UIArt, SampleSkinHasClearRoundedCornersAFrameAndASeamlessCentre)
{
    const std::vector<UIArtLine> lines = SampleArt();
    const UIArtLine* pLine = Find(lines, "Common\\Skin\\Window.bmp");
    ASSERT_NE(pLine, nullptr);
    const SDecoded d = Decode(*pLine);
    ASSERT_TRUE(d.bOk);
    const kx::SImageData& img = d.image;
    ASSERT_EQ(img.nWidth, 96);
    ASSERT_EQ(img.nHeight, 96);
    // Outside the rounding of each corner: the colour key; on each side's middle: the frame.
    for (auto [x, y] : {std::pair{0, 0}, {95, 0}, {0, 95}, {95, 95}, {1, 1}, {94, 94}})
        EXPECT_EQ(At(img, x, y), 0xF81F) << x << "," << y;
    for (auto [x, y] : {std::pair{48, 0}, {0, 48}, {95, 48}, {48, 95}, {12, 12}, {48, 48}, {48, 12}})
        EXPECT_NE(At(img, x, y), 0xF81F) << x << "," << y;
    int nKeyed = 0;
    for (uint16_t w : img.pixels)
        nKeyed += w == 0xF81F ? 1 : 0;
    EXPECT_LT(nKeyed, 4 * 24 * 24 / 4);  // only a little of each corner square is clear
    // Lit from the top left: the top edge is lighter than the bottom one.
    EXPECT_GT(At(img, 48, 0) >> 11, At(img, 48, 95) >> 11);
    // The centre tile repeats every 16 pixels, so the nine-grid tiles without seams.
    for (int y = 24; y < 72; ++y)
        for (int x = 24; x < 56; ++x)
            ASSERT_EQ(At(img, x, y), At(img, x + 16, y)) << x << "," << y;
    // And the side pieces tile along their side: the left edge's rows repeat every 16 too.
    for (int y = 24; y < 56; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(At(img, x, y), At(img, x, y + 16)) << x << "," << y;
}

TEST(UIArt, SamplePicturesHaveTheirSizesAndParts)
{
    const std::vector<UIArtLine> lines = SampleArt();
    ASSERT_EQ(lines.size(), 98u);

    // A chapter's map fills the window's picture place; the drop button points down, the arrow's
    // tip below its base.
    for (int i = 0; i < 5; ++i) {
        const UIArtLine* pView = Find(lines, "ChapterView\\" + std::to_string(i) + ".jpg");
        ASSERT_NE(pView, nullptr) << i;
        EXPECT_EQ(pView->nWidth, 300);
        EXPECT_EQ(pView->nHeight, 436);
    }
    const SDecoded drop = Decode(*Find(lines, "Common\\Button\\DropUp.bmp"));
    ASSERT_TRUE(drop.bOk);
    EXPECT_NE(At(drop.image, 6, 10), At(drop.image, 12, 10)) << "the arrow's wide top";
    EXPECT_EQ(At(drop.image, 6, 14), At(drop.image, 4, 14)) << "narrow below";
    EXPECT_NE(At(drop.image, 12, 14), At(drop.image, 4, 14));

    // The battle-line band: the first tile's centre at (64, 32), 19 tiles along and 2 across,
    // clear outside; brighter along its middle than at its rim.
    const SDecoded band = Decode(*Find(lines, "Common\\Tile.bmp"));
    ASSERT_EQ(band.image.nWidth, 704);
    ASSERT_EQ(band.image.nHeight, 352);
    for (auto [x, y] : {std::pair{0, 0}, {703, 0}, {0, 351}, {703, 351}, {64 + 19 * 32 + 16, 32 + 19 * 16}})
        EXPECT_EQ(At(band.image, x, y), 0xF81F) << x << "," << y;
    for (int i : {0, 9, 18})
        for (int j : {0, 1})
            EXPECT_NE(At(band.image, 64 + 32 * (i + j), 32 + 16 * (i - j)), 0xF81F) << i << "," << j;
    EXPECT_GT(At(band.image, 64 + 32 * 9 + 16, 32 + 16 * 9 - 8) >> 11, At(band.image, 337, 183) >> 11)
        << "a tile in against just inside the rim";

    // The edit's field: clear corners, its edges the same all along so they tile.
    const SDecoded field = Decode(*Find(lines, "Common\\Skin\\Edit.bmp"));
    ASSERT_EQ(field.image.nWidth, 48);
    ASSERT_EQ(field.image.nHeight, 24);
    for (auto [x, y] : {std::pair{0, 0}, {47, 0}, {0, 23}, {47, 23}})
        EXPECT_EQ(At(field.image, x, y), 0xF81F) << x << "," << y;
    for (int x = 4; x < 44; ++x)
        for (int y : {0, 1, 2, 12, 21, 22, 23})
            ASSERT_EQ(At(field.image, x, y), At(field.image, 4, y)) << x << "," << y;
    for (int y = 4; y < 20; ++y)
        for (int x : {0, 1, 2, 24, 45, 46, 47})
            ASSERT_EQ(At(field.image, x, y), At(field.image, x, 4)) << x << "," << y;
    // Sunken: the top in shadow, the bottom lit.
    EXPECT_LT(At(field.image, 24, 1) >> 11, At(field.image, 24, 22) >> 11);
    const SDecoded gem = Decode(*Find(lines, "Common\\Rich\\Gem.bmp"));
    EXPECT_EQ(gem.image.nWidth, 64);
    EXPECT_EQ(gem.image.nHeight, 16);

    const SDecoded panel = Decode(*Find(lines, "Common\\Skin\\Panel.tga"));
    ASSERT_EQ(panel.image.nWidth, 64);
    ASSERT_EQ(panel.image.alpha.size(), 64u * 64u);
    EXPECT_EQ(panel.image.alpha[0], 0);                 // clear outside the rounding
    EXPECT_EQ(panel.image.alpha[32 * 64 + 1], 255);     // the rim, inside its soft edge
    EXPECT_EQ(panel.image.alpha[32 * 64 + 32], 0xB4);   // the fill's own alpha

    // The tooltip frame is cut at 12 pixels: its rim lies within the corners and edges, so the
    // stretched middle is all fill.
    const SDecoded tip = Decode(*Find(lines, "Common\\Skin\\ToolTip.tga"));
    ASSERT_EQ(tip.image.nWidth, 48);
    ASSERT_EQ(tip.image.alpha.size(), 48u * 256u);
    for (int y = 12; y < 244; y += 29)
        for (int x = 12; x < 36; ++x)
            EXPECT_EQ(tip.image.alpha[static_cast<size_t>(y * 48 + x)], 0xE0) << x << "," << y;
    EXPECT_EQ(tip.image.alpha[128 * 48 + 1], 255);  // the rim, within the left edge

    const SDecoded bar = Decode(*Find(lines, "Common\\ScrollBar\\ScrollBar.bmp"));
    ASSERT_EQ(bar.image.nWidth, 360);
    ASSERT_EQ(bar.image.nHeight, 20);
    auto frame = [&](int k, int x, int y) { return At(bar.image, k * 20 + x, y); };
    auto same = [&](int a, int b) {
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (frame(a, x, y) != frame(b, x, y))
                    return false;
        return true;
    };
    // Normal, pressed and disabled differ for each arrow, and the arrows differ from each other.
    for (int nArrow = 0; nArrow < 4; ++nArrow) {
        EXPECT_FALSE(same(nArrow * 3, nArrow * 3 + 1)) << nArrow;
        EXPECT_FALSE(same(nArrow * 3, nArrow * 3 + 2)) << nArrow;
        EXPECT_FALSE(same(nArrow * 3, (nArrow * 3 + 3) % 12)) << nArrow;
    }
    EXPECT_FALSE(same(12, 13));
    EXPECT_FALSE(same(14, 15));
    // What the bar tiles is uniform along it: the horizontal thumb's middle columns and
    // track, the vertical thumb's rows and track.
    for (int y = 0; y < 20; ++y)
        for (int x = 7; x < 13; ++x) {
            ASSERT_EQ(frame(12, x, y), frame(12, 7, y));
            ASSERT_EQ(frame(16, x, y), frame(16, 0, y));
        }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(frame(14, x, y), frame(14, x, 0));
            ASSERT_EQ(frame(17, x, y), frame(17, x, 0));
        }
    for (uint16_t w : bar.image.pixels)
        ASSERT_NE(w, 0xF81F);

    // The busy strip is drawn without a colour key, so it is clear by its alpha.
    const SDecoded busy = Decode(*Find(lines, "Common\\Ani\\Busy.tga"));
    ASSERT_EQ(busy.image.nWidth, 128);
    ASSERT_EQ(busy.image.nHeight, 32);
    ASSERT_EQ(busy.image.alpha.size(), 128u * 32u);
    std::vector<std::vector<uint16_t>> frames(4);
    for (int f = 0; f < 4; ++f) {
        int nDrawn = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                frames[f].push_back(At(busy.image, f * 32 + x, y));
                nDrawn += busy.image.alpha[static_cast<size_t>(y) * 128 + f * 32 + x] != 0 ? 1 : 0;
            }
        EXPECT_GT(nDrawn, 50) << f;
        EXPECT_LT(nDrawn, 32 * 32 / 2) << f;
        if (f > 0) {
            EXPECT_NE(frames[f], frames[f - 1]) << f;
        }
    }

    const SDecoded view = Decode(*Find(lines, "Common\\Gallery\\Landscape.jpg"));
    EXPECT_EQ(view.image.nWidth, 240);
    EXPECT_EQ(view.image.nHeight, 135);
    // Sky above, hills below.
    EXPECT_GT(At(view.image, 10, 2) & 0x1F, At(view.image, 10, 130) & 0x1F);

    // The cursor pictures: clear at their corners, drawn where they point.
    const struct {
        const char* szFile;
        int w, h, nHotX, nHotY;
    } kCursors[] = {
        {"Cursor\\Resize.bmp", 16, 32, 8, 16},
        {"Cursor\\Sell.bmp", 32, 32, 16, 16},
        {"Cursor\\Banner.bmp", 48, 48, 24, 24},
    };
    for (const auto& c : kCursors) {
        const SDecoded cursor = Decode(*Find(lines, c.szFile));
        ASSERT_EQ(cursor.image.nWidth, c.w) << c.szFile;
        ASSERT_EQ(cursor.image.nHeight, c.h) << c.szFile;
        EXPECT_EQ(At(cursor.image, 0, 0), 0xF81F) << c.szFile;
        EXPECT_EQ(At(cursor.image, c.w - 1, c.h - 1), 0xF81F) << c.szFile;
        EXPECT_NE(At(cursor.image, c.nHotX, c.nHotY), 0xF81F) << c.szFile;
    }

    // The same line gives the same bytes.
    for (const UIArtLine& line : lines) {
        std::string strError;
        EXPECT_EQ(MakeUIArt(line, strError), MakeUIArt(line, strError)) << line.strFile;
    }
}

TEST(UIArt, SampleBarsRepeatTheirMiddlesAndTheCoinTurns)
{
    const std::vector<UIArtLine> lines = SampleArt();
    struct Case {
        const char* szFile;
        int w;
        int h;
    };
    const Case cases[] = {{"Common\\Progress\\Frame.bmp", 200, 16},
                          {"Common\\Progress\\Bar.bmp", 100, 10},
                          {"Common\\Slide\\Track.bmp", 110, 10},
                          {"Common\\Slide\\Block.bmp", 10, 16}};
    for (const Case& c : cases) {
        const UIArtLine* pLine = Find(lines, c.szFile);
        ASSERT_NE(pLine, nullptr);
        const SDecoded d = Decode(*pLine);
        ASSERT_TRUE(d.bOk);
        ASSERT_EQ(d.image.nWidth, c.w) << c.szFile;
        ASSERT_EQ(d.image.nHeight, c.h) << c.szFile;
        // Rounded ends: the corners are clear, the middle of each end is not.
        EXPECT_EQ(At(d.image, 0, 0), 0xF81F) << c.szFile;
        EXPECT_EQ(At(d.image, c.w - 1, c.h - 1), 0xF81F) << c.szFile;
        EXPECT_NE(At(d.image, 1, c.h / 2), 0xF81F) << c.szFile;
        // Lit from above.
        EXPECT_GT(At(d.image, c.w / 2, 1) >> 11, At(d.image, c.w / 2, c.h - 2) >> 11) << c.szFile;
        // Every column between the 10-pixel ends is alike.
        for (int y = 0; y < c.h; ++y)
            for (int x = 10; x < c.w - 10; ++x)
                ASSERT_EQ(At(d.image, x, y), At(d.image, 10, y)) << c.szFile << " " << x << "," << y;
    }

    const SDecoded coin = Decode(*Find(lines, "Common\\Ani\\Coin.tga"));
    ASSERT_EQ(coin.image.nWidth, 192);
    ASSERT_EQ(coin.image.nHeight, 48);
    ASSERT_EQ(coin.image.alpha.size(), 192u * 48u);
    // The coin narrows as it turns: each frame covers less than the one before, up to edge-on.
    int nLast = 48 * 48;
    for (int f = 0; f < 3; ++f) {
        int nCovered = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                nCovered += coin.image.alpha[static_cast<size_t>(y) * 192 + f * 48 + x] ? 1 : 0;
        EXPECT_GT(nCovered, 100) << f;
        EXPECT_LT(nCovered, nLast) << f;
        nLast = nCovered;
    }
    EXPECT_EQ(coin.image.alpha[0], 0);
}

TEST(UIArt, SampleControlPicturesShowEachStateApart)
{
    const std::vector<UIArtLine> lines = SampleArt();
    // The four faces of a button differ, and each is lit on its top-left edge and shaded on the
    // bottom-right one (a pressed face the other way round).
    std::vector<uint16_t> centres;
    for (const char* szFace : {"Up", "Down", "Hover", "Disable"}) {
        const SDecoded face = Decode(*Find(lines, std::string("Common\\Button\\") + szFace + ".bmp"));
        ASSERT_EQ(face.image.nWidth, 96) << szFace;
        ASSERT_EQ(face.image.nHeight, 28) << szFace;
        EXPECT_NE(At(face.image, 0, 10), At(face.image, 95, 10)) << szFace;
        centres.push_back(At(face.image, 48, 14));
    }
    for (size_t i = 0; i < centres.size(); ++i)
        for (size_t j = i + 1; j < centres.size(); ++j)
            EXPECT_NE(centres[i], centres[j]) << i << " " << j;
    // Check and radio cells: off, on, off disabled, on disabled all differ; a radio is clear in
    // its corners, a check box is not.
    for (const char* szName : {"Common\\Check.bmp", "Common\\Radio.bmp"}) {
        const SDecoded cells = Decode(*Find(lines, szName));
        ASSERT_EQ(cells.image.nWidth, 64) << szName;
        ASSERT_EQ(cells.image.nHeight, 16) << szName;
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) {
                bool bDiffer = false;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        bDiffer = bDiffer || At(cells.image, a * 16 + x, y) != At(cells.image, b * 16 + x, y);
                EXPECT_TRUE(bDiffer) << szName << " cells " << a << " " << b;
            }
        const bool bRadio = std::string(szName).find("Radio") != std::string::npos;
        EXPECT_EQ(At(cells.image, 0, 0) == 0xF81F, bRadio) << szName;
    }
    // The tile repeats without a seam: its mortar lines meet across the edges.
    const SDecoded tile = Decode(*Find(lines, "Common\\Gallery\\Tile.bmp"));
    ASSERT_EQ(tile.image.nWidth, 30);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(At(tile.image, x, 0), At(tile.image, 0, 0)) << x;
}

TEST(UIArt, SampleBoxPicturesFrameTheBoxesAndShowEachKindApart)
{
    const std::vector<UIArtLine> lines = SampleArt();
    for (int nSide : {38, 35}) {
        const std::string strSide = std::to_string(nSide);
        const SDecoded slot = Decode(*Find(lines, "Common\\Box\\Slot" + strSide + ".bmp"));
        EXPECT_EQ(slot.image.nWidth, nSide);
        // The hover frame: solid at the edge, clear within, so the goods show through.
        const SDecoded border = Decode(*Find(lines, "Common\\Box\\Border" + strSide + ".tga"));
        ASSERT_EQ(border.image.nWidth, nSide);
        ASSERT_EQ(border.image.alpha.size(), static_cast<size_t>(nSide * nSide));
        const auto Alpha = [&](int x, int y) { return border.image.alpha[static_cast<size_t>(y * nSide + x)]; };
        EXPECT_EQ(Alpha(nSide / 2, 0), 255);
        EXPECT_EQ(Alpha(nSide - 2, nSide / 2), 255);
        EXPECT_EQ(Alpha(nSide / 2, nSide / 2), 0);
        EXPECT_EQ(Alpha(2, 2), 0);
    }
    // Each empty equipment box shows its own outline.
    std::vector<std::vector<uint8_t>> faces;
    for (int i = 0; i < 7; ++i) {
        const SDecoded face = Decode(*Find(lines, "Common\\Box\\Kind" + std::to_string(i) + ".tga"));
        EXPECT_EQ(face.image.nWidth, 32) << i;
        faces.push_back(face.image.alpha);
    }
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i + 1; j < faces.size(); ++j)
            EXPECT_NE(faces[i], faces[j]) << i << " and " << j;
}

TEST(UIArt, SampleGameWindowPicturesHaveTheSizesTheWindowsDrawBy)
{
    const std::vector<UIArtLine> lines = SampleArt();
    const struct {
        const char* szFile;
        int w, h;
    } kPictures[] = {
        {"Common\\HeadShadow.TGA", 60, 80},     {"Common\\Head\\Frame.bmp", 66, 86},
        {"Common\\Head\\BarFrame.bmp", 84, 86},
        {"Common\\Head\\Selector.bmp", 68, 68}, {"Common\\Button4_1.tga", 64, 64},
        {"System\\ProgressCharge.bmp", 14, 18}, {"MonsterInfo\\Blood_Mst.TGA", 120, 10},
        {"Common\\Skill\\Slot.bmp", 190, 145},  {"Common\\Skin\\MainBar.tga", 760, 70},
        {"Common\\MouseLeft_1.tga", 32, 48},    {"Common\\MouseLeft_2.tga", 32, 48},
        {"Common\\Sword1_1.tga", 64, 96},       {"Common\\Sword1_2.tga", 64, 96},
        {"Common\\Energy.tga", 32, 32},         {"Common\\Soul.tga", 32, 32},
        {"Common\\Skill\\PageSlot.bmp", 235, 90}, {"Common\\Button\\CloseUp.bmp", 20, 20},
        {"Common\\Button\\CloseDown.bmp", 20, 20},  {"Common\\Button\\CloseHover.bmp", 20, 20},
    };
    for (const auto& p : kPictures) {
        const SDecoded d = Decode(*Find(lines, p.szFile));
        EXPECT_EQ(d.image.nWidth, p.w) << p.szFile;
        EXPECT_EQ(d.image.nHeight, p.h) << p.szFile;
    }
    // The heads' shadow greys a head evenly, whatever part of it the cooldown leaves.
    const SDecoded shadow = Decode(*Find(lines, "Common\\HeadShadow.TGA"));
    ASSERT_EQ(shadow.image.alpha.size(), 60u * 80u);
    for (uint8_t a : shadow.image.alpha)
        ASSERT_EQ(a, 150);
    // A portrait fills the frames' sockets at (7, 7) and (8, 8): the frame is drawn round them.
    for (auto [szFile, nInset] : {std::pair{"Common\\Head\\Frame.bmp", 7}, {"Common\\Head\\BarFrame.bmp", 7},
                                  {"Common\\Head\\Selector.bmp", 8}}) {
        const SDecoded frame = Decode(*Find(lines, szFile));
        EXPECT_EQ(At(frame.image, 0, 0), 0xF81F) << szFile;
        EXPECT_NE(At(frame.image, nInset - 3, 30), 0xF81F) << szFile;
        EXPECT_NE(At(frame.image, nInset + 26, 2), At(frame.image, nInset + 26, nInset + 26)) << szFile;
    }
    // Full and empty sword slots, plain and lit mouse buttons, tell themselves apart.
    EXPECT_NE(Decode(*Find(lines, "Common\\Sword1_1.tga")).image.pixels,
              Decode(*Find(lines, "Common\\Sword1_2.tga")).image.pixels);
    EXPECT_NE(Decode(*Find(lines, "Common\\MouseLeft_1.tga")).image.pixels,
              Decode(*Find(lines, "Common\\MouseLeft_2.tga")).image.pixels);
    // The main bar's middle is open: clear above the inner ends, drawn at the outer ones.
    const SDecoded bar = Decode(*Find(lines, "Common\\Skin\\MainBar.tga"));
    const auto BarAlpha = [&](int x, int y) { return bar.image.alpha[static_cast<size_t>(y * 760 + x)]; };
    for (int x : {372, 387})
        EXPECT_EQ(BarAlpha(x, 20), 0) << x;
    for (int x : {20, 379, 380, 740})
        EXPECT_EQ(BarAlpha(x, 60), 255) << x;
}

TEST(UIArt, SampleHandsPointWithTheirFingertipsWhereTheHintPoints)
{
    const std::vector<UIArtLine> lines = SampleArt();
    // By direction: the fingertip, and the step that points on past it.
    const struct {
        int x, y, dx, dy;
    } kTips[] = {{15, 1, 0, -1}, {42, 15, 1, 0}, {26, 42, 0, 1}, {1, 15, -1, 0}};
    for (int nDir = 0; nDir < 4; ++nDir) {
        std::vector<uint16_t> frames[2];
        for (int nFrame = 0; nFrame < 2; ++nFrame) {
            const std::string strFile = "HandWnd\\Hand" + std::to_string(nDir) + std::to_string(nFrame) + ".TGA";
            SCOPED_TRACE(strFile);
            const SDecoded hand = Decode(*Find(lines, strFile));
            ASSERT_EQ(hand.image.nWidth, 48);
            ASSERT_EQ(hand.image.nHeight, 48);
            const auto& t = kTips[nDir];
            const auto Alpha = [&](int x, int y) { return hand.image.alpha[static_cast<size_t>(y * 48 + x)]; };
            // The glove itself at the tip, bright, not its rim.
            EXPECT_EQ(Alpha(t.x, t.y), 255);
            EXPECT_GT(At(hand.image, t.x, t.y) >> 11, 24);
            // Nothing of the hand reaches more than its rim past the tip.
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x)
                    if (Alpha(x, y) > 0) {
                        ASSERT_LE((x - t.x) * t.dx + (y - t.y) * t.dy, 1) << x << "," << y;
                    }
            frames[nFrame] = hand.image.pixels;
        }
        EXPECT_NE(frames[0], frames[1]) << "the hint's two frames blink, direction " << nDir;
    }
}

TEST(UIArt, SceneThumbnailsArePlainGreyAndBright)
{
    const std::vector<UIArtLine> lines = SampleArt();
    // Mean brightness and the greatest spread between a pixel's channels, in 8-bit steps.
    struct SLook {
        double dLight = 0;
        int nSpread = 0;
    };
    double dPlainLight[2] = {};
    for (int nScene : {0, 1}) {
        const int lScene = 201 + nScene;
        SCOPED_TRACE(lScene);
        std::vector<SLook> looks;
        for (int n = 0; n < 3; ++n) {
            const std::string strFile = "SceneView\\" + std::to_string(lScene) + "0" + std::to_string(n) + ".jpg";
            const UIArtLine* pLine = Find(lines, strFile);
            ASSERT_NE(pLine, nullptr) << strFile;
            const SDecoded view = Decode(*pLine);
            ASSERT_EQ(view.image.nWidth, 150) << strFile;
            ASSERT_EQ(view.image.nHeight, 100) << strFile;
            SLook look;
            for (uint16_t w : view.image.pixels) {
                const int r = (w >> 11) << 3, g = ((w >> 5) & 0x3F) << 2, b = (w & 0x1F) << 3;
                look.dLight += (r + g + b) / 3.0 / static_cast<double>(view.image.pixels.size());
                look.nSpread = std::max({look.nSpread, std::abs(r - g), std::abs(g - b), std::abs(r - b)});
            }
            looks.push_back(look);
        }
        EXPECT_GT(looks[0].nSpread, 60) << "the plain view is in its map's colours";
        EXPECT_LT(looks[1].nSpread, 24) << "the disabled one is grey";
        EXPECT_GT(looks[2].dLight, looks[0].dLight + 15) << "the highlighted one is lit";
        dPlainLight[nScene] = looks[0].dLight;
    }
    EXPECT_LT(dPlainLight[1], dPlainLight[0]) << "202 is the same field at dusk";
}

namespace {

// A gold letter's pixel: red and green high, blue low.
bool IsGold(uint16_t w)
{
    return (w >> 11) >= 22 && ((w >> 5) & 0x3F) >= 36 && (w & 0x1F) <= 14;
}

int CountGold(const kx::SImageData& img, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.nWidth; ++x)
            n += IsGold(At(img, x, y)) ? 1 : 0;
    return n;
}

}  // namespace

TEST(UIArt, TheSplashFillsTheScreenAndTheNameIsLetteredInGold)
{
    const std::vector<UIArtLine> lines = SampleArt();
    const SDecoded emblem = Decode(*Find(lines, "CopyRight\\CopyRight0.jpg"));
    const SDecoded view = Decode(*Find(lines, "CopyRight\\CopyRight1.jpg"));
    ASSERT_TRUE(emblem.bOk && view.bOk);
    for (const kx::SImageData* p : {&emblem.image, &view.image}) {
        EXPECT_EQ(p->nWidth, 1024);
        EXPECT_EQ(p->nHeight, 600);
    }
    // The emblem's blue crest in the middle of a dark ground.
    const uint16_t wCrest = At(emblem.image, 512, 300);
    EXPECT_GT(wCrest & 0x1F, wCrest >> 11);
    EXPECT_LT(At(emblem.image, 4, 4) >> 11, 4);
    // The view's name across its upper third, none of it down in the hills.
    EXPECT_GT(CountGold(view.image, 0, 200), 5000);
    EXPECT_EQ(CountGold(view.image, 450, 600), 0);

    // The logo: the name over clear, opaque along its strokes.
    const SDecoded logo = Decode(*Find(lines, "Title\\Logo.tga"));
    ASSERT_TRUE(logo.bOk);
    ASSERT_EQ(logo.image.nWidth, 300);
    ASSERT_EQ(logo.image.nHeight, 90);
    ASSERT_EQ(logo.image.alpha.size(), 300u * 90u);
    EXPECT_EQ(logo.image.alpha[0], 0);
    EXPECT_EQ(logo.image.alpha[300 * 90 - 1], 0);
    EXPECT_GT(CountGold(logo.image, 0, 90), 2000);
}

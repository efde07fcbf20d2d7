/*
 * Paints a progress bar on a canvas and checks the result pixel by pixel, then its limits, its
 * text and its script keys. The pictures are made so that each pixel holds a mark for its picture
 * and its column there, which lets a test read off which part of which picture landed where. Most
 * layout numbers follow from one bar, 200 by 16 with insets of 5, which leaves the fill a room of
 * 190.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "tests/support/FileRead.h"
#include "tests/support/TestEnv.h"
#include "tests/support/BarTestKit.h"
#include "ui/FontCreate.h"
#include "ui/ProgressBar.h"

namespace test {
namespace {

// Pixels of the pictures name the picture and the source column.
constexpr uint16_t FRAME_MARK = 0x8000;
// The two marks use the two top bits, so a mask of 0xC000 tells the pictures apart and the bits
// below are left for the column.
constexpr uint16_t BAR_MARK = 0x4000;

class ProgressBarTest : public BarTest {
protected:
    IBitmap* Marked(int w, int h, uint16_t wMark)
    {
        return Picture(w, h, [wMark](int x, int) { return static_cast<uint16_t>(wMark | x); });
    }
    // 200 x 16 at (0, 0): a frame 60 wide and a bar picture 100 x 10, insets 5 and 5.
    XProgressBar* Bar(int nFrameW = 60, int nBarW = 100)
    {
        auto* pBar = Put(new XProgressBar, RECT{0, 0, 200, 16});
        pBar->SetBackImage(Marked(nFrameW, 16, FRAME_MARK));
        pBar->SetBarImage(Marked(nBarW, 10, BAR_MARK));
        pBar->SetBarOffset(5, 5);
        return pBar;
    }
    // Columns of the bar picture on the bar's middle row.
    int BarColumns()
    {
        // Without clearing, columns of a longer fill painted for an earlier case could be counted
        // again.
        ClearCanvas();
        Paint();
        int n = 0;
        for (int x = 0; x < 200; ++x)
            n += (Pixel(x, 8) & 0xC000) == BAR_MARK ? 1 : 0;
        return n;
    }
};

TEST_F(ProgressBarTest, TheBarFillsItsShareOfTheRoomBetweenTheInsets)
{
    struct Case {
        int nMax;
        int nPos;
        int nColumns;
    };
    // The fill is 190 * pos / max, rounded down: 1 of 3 gives 63. With a maximum of 100, a
    // position below 0 draws nothing, but a maximum of 0 fills the whole room, even at -5.
    const Case cases[] = {
        {100, 50, 95}, {100, 0, 0}, {100, -20, 0}, {100, 100, 190}, {0, 0, 190}, {0, -5, 190}, {3, 1, 63},
    };
    for (const Case& c : cases) {
        XProgressBar* pBar = Bar();
        pBar->SetMax(c.nMax);
        pBar->SetPos(c.nPos);
        EXPECT_EQ(BarColumns(), c.nColumns) << c.nPos << "/" << c.nMax;
        pBar->Destroy();
    }
}

TEST_F(ProgressBarTest, FrameAndBarAreLaidFromTheirEndsAndRepeatedMiddles)
{
    XProgressBar* pBar = Bar();
    pBar->SetPos(100);
    Paint();
    struct Case {
        int x;
        int y;
        uint16_t wPixel;
    };
    // The frame's middles repeat from x 10 every 40 pixels and the last copy is cut at 190: x 189
    // is 19 into the copy at 170, so it shows column 29. The bar's middle is 80 wide and starts at
    // 15, 95 and 175, so x 184 shows column 19.
    const Case cases[] = {
        // Frame, 60 wide: first 10 columns, middles of 40 from column 10, the last 10 at 190.
        {0, 0, FRAME_MARK | 0},   {9, 0, FRAME_MARK | 9},    {10, 0, FRAME_MARK | 10},
        {50, 0, FRAME_MARK | 10}, {189, 15, FRAME_MARK | 29}, {190, 0, FRAME_MARK | 50},
        {199, 0, FRAME_MARK | 59},
        // Bar, centred in the frame's height: rows 3 to 12, from x 5.
        {5, 3, BAR_MARK | 0},     {14, 12, BAR_MARK | 9},    {15, 8, BAR_MARK | 10},
        {95, 8, BAR_MARK | 10},   {184, 8, BAR_MARK | 19},   {185, 8, BAR_MARK | 90},
        {194, 8, BAR_MARK | 99},  {195, 8, FRAME_MARK | 55}, {5, 2, FRAME_MARK | 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pixel(c.x, c.y), c.wPixel) << c.x << "," << c.y;
}

TEST_F(ProgressBarTest, PicturesWithoutAMiddleDrawTheirEndsAndNeverHang)
{
    struct Case {
        int nFrameW;
        int nBarW;
    };
    // At 20 the two ends of 10 leave a middle of width 0, and repeating that would never advance.
    // The narrower pictures have no room even for two full ends.
    const Case cases[] = {{20, 20}, {8, 8}, {1, 1}};
    for (const Case& c : cases) {
        XProgressBar* pBar = Bar(c.nFrameW, c.nBarW);
        pBar->SetPos(50);
        ClearCanvas();
        Paint();
        EXPECT_EQ(Pixel(0, 0), FRAME_MARK) << c.nFrameW;
        EXPECT_EQ(Pixel(5, 8), BAR_MARK) << c.nBarW;
        pBar->Destroy();
    }
}

TEST_F(ProgressBarTest, ThePositionNeverExceedsTheMaximum)
{
    XProgressBar* pBar = Bar();
    pBar->SetPos(150);
    EXPECT_EQ(pBar->GetPos(), 100);
    pBar->SetMax(40);
    EXPECT_EQ(pBar->GetPos(), 40);
    // Raising the maximum does not bring back the position that lowering it had cut to 40.
    pBar->SetMax(80);
    EXPECT_EQ(pBar->GetPos(), 40);
    // There is no lower limit: -30 is kept as given, and the fill test shows such a position drawn
    // as empty.
    pBar->SetPos(-30);
    EXPECT_EQ(pBar->GetPos(), -30);
    // Only an enabled bar catches the mouse over its frame.
    EXPECT_EQ(pBar->IsTransparentAt(3, 3), 0);
    pBar->Enable(false);
    EXPECT_EQ(pBar->IsTransparentAt(3, 3), 1);
}

std::vector<uint8_t> FontFile(const char* szName)
{
    return ReadHostFile(std::string(GeneratedFolder()) + "/UI/Fonts/" + szName);
}

// Compares three paintings: with text, without, and without plus the same text drawn by hand. The
// first and third must match, which fixes the wording, the place and both colours.
TEST_F(ProgressBarTest, TheTextShowsPositionOverMaximumCentredAndOutlined)
{
    std::vector<uint8_t> bytes = FontFile("01.ttf");
    ASSERT_FALSE(bytes.empty()) << "the build copies 01.ttf";
    m_fs.Add("Fonts\\01.ttf", std::move(bytes));
    XFontCreate::Get()->SetFaceName("01.ttf");
    ITTFont* pFont = XFontCreate::Get()->GetFont(12);
    ASSERT_NE(pFont, nullptr);

    XProgressBar* pBar = Bar();
    pBar->SetFont(pFont);
    pBar->SetForeColor(CColor16(0xFFFF00));
    pBar->SetBackColor(CColor16(0x0000FF));
    pBar->SetMax(10);
    pBar->SetPos(3);
    pBar->SetBarDrawText(1);
    Paint();
    std::vector<uint16_t> withText;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 200; ++x)
            withText.push_back(Pixel(x, y));

    pBar->SetBarDrawText(0);
    ClearCanvas();
    Paint();
    int nText = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 200; ++x)
            nText += withText[static_cast<size_t>(y) * 200 + x] != Pixel(x, y) ? 1 : 0;
    // Guards against a font that draws nothing: the bar's text and the one drawn by hand would
    // then match as well.
    EXPECT_GT(nText, 30);
    // The same text drawn by hand where it belongs covers exactly those pixels.
    const int x = (200 - pFont->GetTextWidth("3/10")) / 2;
    const int y = (16 - pFont->GetHeight()) / 2;
    m_pCanvas->DrawTextFontOutline(pFont, x, y, "3/10", CColor16(0xFFFF00).GetWord(), CColor16(0x0000FF).GetWord(),
                                   0);
    int nDiffer = 0;
    for (int yy = 0; yy < 16; ++yy)
        for (int xx = 0; xx < 200; ++xx)
            nDiffer += withText[static_cast<size_t>(yy) * 200 + xx] != Pixel(xx, yy) ? 1 : 0;
    EXPECT_EQ(nDiffer, 0);
}

TEST_F(ProgressBarTest, TheScriptRefusesABarWithoutItsPictureAndKeepsInsetsItDoesNotGive)
{
    AddPicture("Common\\Progress\\Bar.bmp", 100, 10, 0x07E0);
    struct Case {
        const char* szKeys;
        bool bMade;
        int nLeft;
        int nRight;
        bool bText;
    };
    const Case cases[] = {
        {" BarImg = \"Common\\Progress\\Bar.bmp\"\n", true, 3, 4, false},
        {" BarImg = \"Common\\Progress\\Bar.bmp\"\n BarOff = 5, 6\n BarDrawText = 1\n", true, 5, 6, true},
        {" BarImg = \"Common\\Progress\\Missing.bmp\"\n BarOff = 5, 6\n", false, 3, 4, false},
        {" BarOff = 5, 6\n", false, 3, 4, false},
    };
    for (const Case& c : cases) {
        IResNode* pNode = Node(std::string("Progress : progressbar {\n") + c.szKeys + "}\n");
        auto* pBar = Put(new XProgressBar, RECT{0, 0, 200, 16});
        // These insets are set before the script is read. A row without BarOff must find 3 and 4
        // again, so reading the keys may not reset them.
        pBar->SetBarOffset(3, 4);
        EXPECT_EQ(ReadProgressBarKeys(pBar, pNode, 0), c.bMade) << c.szKeys;
        EXPECT_EQ(pBar->GetBarImage() != nullptr, c.bMade) << c.szKeys;
        if (c.bMade) {
            EXPECT_EQ(pBar->GetLeftInset(), c.nLeft) << c.szKeys;
            EXPECT_EQ(pBar->GetRightInset(), c.nRight) << c.szKeys;
        }
        pBar->Destroy();
    }
}

}  // namespace
}  // namespace test

// Text through the canvas: the font draws into the canvas's target inside both clips.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "platform/kxengine/CanvasMgr.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/FileRead.h"

namespace {

using test::ReadHostFile;

// The fixture draws into a 200 by 40 bitmap that SetUp fills with zero, so a non-zero pixel found
// later is ink from the test's own drawing.
class CanvasTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetHeadless(true);
        m_face = ReadHostFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        ASSERT_FALSE(m_face.empty());
        m_pFont = m_mgr.CreateITTFont();
        // The font is given a pointer into m_face, which stays a member so that the bytes outlive
        // the font.
        ASSERT_TRUE(m_pFont->Create(m_face.data(), static_cast<int>(m_face.size()), 16, 0, 128));
        m_pTarget = m_mgr.CreateIBitmap();
        ASSERT_TRUE(m_pTarget->Create(200, 40));
        m_pTarget->Fill(0, nullptr);
        m_pCanvas = m_mgr.CreateICanvas();
        m_pCanvas->SetTarget(m_pTarget);
    }
    void TearDown() override
    {
        m_pCanvas->Release();
        m_pTarget->Release();
        m_pFont->Release();
    }

    // Columns holding any non-black pixel, as [first, last]; (-1, -1) when none.
    std::pair<int, int> InkedColumns()
    {
        int nFirst = -1, nLast = -1;
        for (int x = 0; x < m_pTarget->GetWidth(); ++x) {
            for (int y = 0; y < m_pTarget->GetHeight(); ++y) {
                if (m_pCanvas->GetPixel(x, y) != 0) {
                    // The first inked column is stored once while nLast moves on with each later
                    // one, so ink in columns 12 and 15 gives {12, 15}. One pixel settles a column,
                    // hence the break.
                    nFirst = nFirst < 0 ? x : nFirst;
                    nLast = x;
                    break;
                }
            }
        }
        return {nFirst, nLast};
    }

    kx::CCanvasMgr m_mgr{nullptr};
    std::vector<uint8_t> m_face;
    ITTFont* m_pFont = nullptr;
    IBitmap* m_pTarget = nullptr;
    ICanvas* m_pCanvas = nullptr;
};

TEST_F(CanvasTextTest, TextInksOnlyItsMeasuredWidth)
{
    const char* szText = "Corvane";
    m_pCanvas->DrawTextFont(m_pFont, 10, 5, szText, 0xFFFF, 0);
    auto [nFirst, nLast] = InkedColumns();
    // This bound also fails when nothing was drawn, because InkedColumns then returns -1.
    ASSERT_GE(nFirst, 10);
    EXPECT_LT(nLast, 10 + m_pFont->GetTextWidth(szText));
}

TEST_F(CanvasTextTest, TextRespectsTheCanvasClipAndTheGivenClip)
{
    RECT rcCanvasClip{0, 0, 40, 40};
    ASSERT_TRUE(m_pCanvas->SetClipRect(&rcCanvasClip));
    m_pCanvas->DrawTextFont(m_pFont, 10, 5, "WWWWWWWW", 0xFFFF, 0);
    EXPECT_LT(InkedColumns().second, 40);

    m_pCanvas->SetClipRect(nullptr);
    // Ink from the first draw lies left of column 40 and would pull nFirst below 60 if it stayed.
    m_pTarget->Fill(0, nullptr);
    RECT rcGiven{60, 0, 90, 40};
    // Text starts at 50, left of the given clip, so its beginning must be cut. The right edge is
    // exclusive: with 90, the last column allowed is 89.
    m_pCanvas->DrawTextFontOutlineClip(m_pFont, 50, 5, "WWWWWWWW", 0xFFFF, 0x001F, rcGiven, 1);
    auto [nFirst, nLast] = InkedColumns();
    EXPECT_GE(nFirst, 60);
    EXPECT_LT(nLast, 90);
}

}  // namespace

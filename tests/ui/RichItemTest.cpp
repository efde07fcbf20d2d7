/*
 * Checks how pieces of rich text are measured, split, clicked and laid out in lines. The text
 * tests count on a fixed font with 10 pixels for a narrow character and 16 for a GBK pair, so
 * widths can be worked out by hand. A split turns the fitting part into one new item and the rest
 * into another, and a line places its items one after the other. The image tests add a canvas and
 * timed ticks, for pixels and animation frames. Heap items are released by the test, by the line
 * that holds them or, in one case, by a click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/UiKit.h"
#include "tests/support/RichKit.h"
#include "ui/ImageLoader.h"
#include "ui/RichItem.h"
#include "ui/RichLine.h"

namespace test {
namespace {

// Two GBK characters, 16 px each with the fixed font.
const std::string kNiHao = "\xC4\xE3\xBA\xC3";

XItemText* Text(ITTFont* pFont, const std::string& strText)
{
    auto* pItem = new XItemText;
    pItem->SetFont(pFont);
    pItem->SetText(strText);
    return pItem;
}

// FitCount returns an end index in bytes, not a number of characters counted from the start: from
// 1 with no room it gives 1. A start past the end gives the length.
TEST(RichItemText, FitCountKeepsWordsAndPairsWholeAndCutsOnlyWhatCannotBreak)
{
    RichFont font;
    struct Case {
        const char* szWhat;
        std::string strText;
        int nStart;
        int nWidth;
        int nExpected;
    };
    // In 45 pixels "ab c" fits with 40, but the cut goes back behind the space, to 3. "ab" and a
    // pair take 36 and the next letter would need 46, so that cut is at 4. From 3 the space lies
    // before the start, so "cd" is cut inside the word, after "c".
    const Case cases[] = {
        {"all but the last letter fits: the second word moves on", "ab cd", 0, 45, 3},
        {"a word without breaks is cut inside", "abcdef", 0, 35, 3},
        {"a pair that does not fit stays whole", kNiHao, 0, 31, 2},
        {"both pairs fit", kNiHao, 0, 32, 4},
        {"a pair is a break: the letters after it move on", "ab" + kNiHao.substr(0, 2) + "cd", 0, 45, 4},
        {"from a start, the break must lie after it", "ab cd", 3, 15, 4},
        {"width -1 takes all", "ab cd", 0, -1, 5},
        {"the whole text fits", "ab cd", 0, 50, 5},
        {"nothing fits", "abc", 0, 5, 0},
        {"nothing fits from a start", "abc", 1, 5, 1},
        {"a lone lead byte at the end is one byte", "ab\xC4", 0, 100, 3},
        {"a lone lead byte is one narrow character", "ab\xC4", 0, 29, 2},
        {"a lone lead byte from its own index", "ab\xC4", 2, 10, 3},
        {"a start past the end", "ab", 5, 100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        XItemText item;
        item.SetFont(&font);
        item.SetText(c.strText);
        EXPECT_EQ(item.FitCount(c.nStart, c.nWidth), c.nExpected);
    }
}

TEST(RichItemText, SplitPiecesKeepTheLookAndALinkKeepsItsTargetButABookmarkNotItsName)
{
    RichFont font;
    auto* pLink = new XItemJump;
    pLink->SetTarget("Heroes.txt#Top");
    pLink->SetColours(CColor16(0x0000FF), CColor16(0x800080), CColor16(0xFF0000));
    pLink->SetVisited(1);
    auto* pMark = new XItemBookmark;
    pMark->SetName("Top");
    for (XItemText* pSource : std::vector<XItemText*>{pLink, pMark}) {
        SCOPED_TRACE(pSource == pLink ? "link" : "bookmark");
        pSource->SetFont(&font);
        pSource->SetColour(CColor16(0x00FF00));
        pSource->SetText("ab cdef");
        pSource->SetGroup(3);
        pSource->SetAlign(1);

        XItem* pLeft = nullptr;
        XItem* pRight = nullptr;
        // 45 pixels hold "ab c", and the break at the space turns that into "ab " and "cdef", 30
        // and 40 wide.
        pSource->Split(45, pLeft, pRight);
        ASSERT_NE(pLeft, nullptr);
        ASSERT_NE(pRight, nullptr);
        for (auto [pPiece, strText] : {std::pair{pLeft, std::string("ab ")}, std::pair{pRight, std::string("cdef")}}) {
            auto* pText = dynamic_cast<XItemText*>(pPiece);
            ASSERT_NE(pText, nullptr);
            EXPECT_EQ(pText->GetText(), strText);
            EXPECT_EQ(pText->GetWidth(), 10 * static_cast<int>(strText.size()));
            EXPECT_EQ(pText->GetColour(), CColor16(0x00FF00));
            EXPECT_EQ(pText->GetFont(), &font);
            EXPECT_EQ(pText->GetGroup(), 3);
            EXPECT_EQ(pText->GetAlign(), 1);
            // Only plain links and plain texts are made: the views' own kinds stay with the source.
            EXPECT_EQ(dynamic_cast<XItemJump*>(pPiece), nullptr);
            EXPECT_EQ(dynamic_cast<XItemBookmark*>(pPiece), nullptr);
            auto* pLinkPiece = dynamic_cast<XItemLink*>(pPiece);
            EXPECT_EQ(pLinkPiece != nullptr, pSource == pLink);
            if (pLinkPiece) {
                EXPECT_EQ(pLinkPiece->GetTarget(), "Heroes.txt#Top");
                EXPECT_EQ(pLinkPiece->GetNormalColour(), CColor16(0x0000FF));
                EXPECT_EQ(pLinkPiece->GetVisitedColour(), CColor16(0x800080));
                EXPECT_EQ(pLinkPiece->GetHoverColour(), CColor16(0xFF0000));
                EXPECT_EQ(pLinkPiece->GetVisited(), 1);
            }
        }
        // The source stays whole, and the pieces are separate objects that the test has to
        // release.
        EXPECT_EQ(pSource->GetText(), "ab cdef");
        pLeft->Release();
        pRight->Release();

        // Nothing fits: the whole item moves on.
        pSource->Split(5, pLeft, pRight);
        EXPECT_EQ(pLeft, nullptr);
        // Here the source itself comes back and no piece is made, so nothing is released after
        // this call.
        EXPECT_EQ(pRight, pSource);
    }
    EXPECT_EQ(pMark->GetName(), "Top");
    pLink->Release();
    pMark->Release();
}

// One whole character is taken however wide it is, so a narrow line can make progress instead of
// passing the same item on for ever. A pair counts as one, so two bytes go to the head; a single
// character is left as it is.
TEST(RichItemText, ALineNarrowerThanAnyCharacterStillTakesTheFirstOne)
{
    RichFont font;
    struct Case {
        std::string strText;
        std::string strHead;  // empty: nothing to cut
    };
    const Case cases[] = {{kNiHao + "a", kNiHao.substr(0, 2)}, {"ab", "a"}, {"a", ""}, {kNiHao.substr(0, 2), ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strText);
        XItemText item;
        item.SetFont(&font);
        item.SetText(c.strText);
        XItem* pLeft = nullptr;
        XItem* pRight = nullptr;
        item.SplitFirstChar(pLeft, pRight);
        if (c.strHead.empty()) {
            EXPECT_EQ(pLeft, nullptr);
            EXPECT_EQ(pRight, &item);
            // The item is on the stack and pRight points at it, so the releases below must be
            // skipped.
            continue;
        }
        ASSERT_NE(pLeft, nullptr);
        EXPECT_EQ(static_cast<XItemText*>(pLeft)->GetText(), c.strHead);
        EXPECT_EQ(static_cast<XItemText*>(pRight)->GetText(), c.strText.substr(c.strHead.size()));
        pLeft->Release();
        pRight->Release();
    }
}

// Takes the place of the page view and writes down visits and jumps in order. With pClear set it
// also frees an item in the middle of a jump, while that item's click handler is still running.
class JumpRecorder final : public XJumpHost {
public:
    void SetLinkVisited(const char* szTarget, int bVisited) override
    {
        events.push_back("visited " + std::string(szTarget) + " " + std::to_string(bVisited));
    }
    int IsLinkVisited(const char*) override { return 0; }
    void AddLink(const char*, int) override {}
    void AddBookmark(const char*) override {}
    bool Navigate(const char* szTarget) override
    {
        // Going to a page clears the old one, the clicked link included.
        if (pClear) {
            pClear->Release();
            pClear = nullptr;
        }
        // The target is read after the release, so the caller must pass a string that does not die
        // with the clicked link.
        events.push_back("navigate " + std::string(szTarget));
        return true;
    }
    std::vector<std::string> events;
    XItem* pClear = nullptr;
};

TEST(RichItemLink, HoverColoursTheLinkAndOnlyTheSourceClicks)
{
    RichFont font;
    RecordingHost host;
    XLine line(0, &host);
    JumpRecorder view;
    auto* pJump = new XItemJump;
    pJump->SetFont(&font);
    pJump->SetText("Heroes");
    pJump->SetTarget("Heroes.txt");
    pJump->SetView(&view);
    pJump->SetColours(CColor16(0x00FF00), CColor16(0x008000), CColor16(0xFF0000));
    pJump->SetColour(CColor16(0x00FF00));
    line.AddItem(pJump);

    pJump->OnMouseEnter();
    EXPECT_EQ(pJump->GetColour(), CColor16(0xFF0000));
    EXPECT_EQ(pJump->GetHovered(), 1);
    pJump->OnMouseUp(2, 0, 0, 0);
    EXPECT_TRUE(view.events.empty()) << "the right button only marks nothing";
    pJump->OnMouseLeave();
    EXPECT_EQ(pJump->GetColour(), CColor16(0x00FF00));
    // One enter and one leave make two reports to the line's host; the right button in between
    // adds none.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0], std::make_pair(&line, static_cast<XItem*>(pJump)));

    // A piece marks itself visited but leaves the click to its source.
    pJump->SetGroup(0);
    pJump->OnMouseUp(1, 0, 0, 0);
    EXPECT_TRUE(view.events.empty());
    pJump->OnMouseLeave();
    // The colour after leaving tells that the piece took the click as a visit: 0x008000 is the
    // visited colour, 0x00FF00 the normal one.
    EXPECT_EQ(pJump->GetColour(), CColor16(0x008000));

    // The source's click may free it while the page changes (watched by the address sanitizer).
    line.ReleaseItems();
    auto* pSource = new XItemJump;
    pSource->SetTarget("Heroes.txt");
    pSource->SetView(&view);
    view.pClear = pSource;
    pSource->OnMouseUp(1, 0, 0, 0);
    // The visit has to be noted before the jump, since the jump frees the link.
    EXPECT_EQ(view.events, (std::vector<std::string>{"visited Heroes.txt 1", "navigate Heroes.txt"}));
}

// Three letters take 30, so the pairs start at x 30 and end at 62. AddItem does not wrap at the
// layout width of 40; the width grows instead.
TEST(RichLine, ItemsRunOnFromTheUsedWidthAndTheTallestSetsTheHeight)
{
    RichFont font;
    RecordingHost host;
    XLine line(2, &host);
    line.SetLayoutWidth(40);
    XItemText* pFirst = Text(&font, "abc");
    XItemText* pSecond = Text(&font, kNiHao);
    line.AddItem(pFirst);
    line.AddItem(pSecond);
    EXPECT_EQ(pFirst->GetX(), 0);
    EXPECT_EQ(pSecond->GetX(), 30);
    EXPECT_EQ(pSecond->GetLine(), &line);
    EXPECT_EQ(line.GetUsedWidth(), 62);
    EXPECT_EQ(line.GetLayoutWidth(), 62) << "raised to what is used";
    EXPECT_EQ(line.GetHeight(), RichFont::kHeight);
    line.ReleaseItems();
    EXPECT_EQ(line.GetItemCount(), 0);
}

TEST(RichItemHtml, FontSizesFollowThePointBands)
{
    // The index is the size in points. 0 gives -1, 1 to 9 give 0, 10 and 11 give 1, and so on up
    // to 6 for 36 to 40.
    const int expected[41] = {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4,
                              4,  4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6};
    for (int nPoints = 0; nPoints <= 40; ++nPoints)
        EXPECT_EQ(HtmlFontSize(nPoints), expected[nPoints]) << nPoints;
}

class RichImageTest : public UiTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(120, 80));
        AddPicture("Common\\Rich\\Gem.bmp", 64, 16, 0x07E0);
        m_pGem = CImageLoaderEx::Get()->Load("Common\\Rich\\Gem.bmp");
        ASSERT_NE(m_pGem, nullptr);
    }
    void TearDown() override
    {
        CImageLoaderEx::Get()->Release(m_pGem);
        StopUi();
    }
    XItemImage* Image(int nFrames)
    {
        auto* pImage = new XItemImage;
        pImage->SetBitmap(m_pGem);
        pImage->SetDelay(100);
        pImage->SetFrameCount(nFrames);
        return pImage;
    }
    IBitmap* m_pGem = nullptr;
};

TEST_F(RichImageTest, FourFramesInSixtyFourPixelsStepEveryDelayAndWrap)
{
    XItemImage* pImage = Image(4);
    EXPECT_TRUE(pImage->IsValid());
    EXPECT_EQ(pImage->GetWidth(), 16);
    EXPECT_EQ(pImage->GetHeight(), 16);
    std::vector<int> frames;
    // Five ticks go once round the four frames and one further, so the wrap from 3 to 0 is seen.
    for (int i = 0; i < 5; ++i) {
        Tick(100);
        frames.push_back(pImage->GetFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1}));
    // Released, its timer goes with it: later ticks reach nothing freed.
    pImage->Release();
    Tick(300);
}

TEST_F(RichImageTest, FrameCountsBelowTwoStartNoTimerAndBelowOneAreInvalid)
{
    struct Case {
        int nFrames;
        bool bValid;
        bool bTimer;
    };
    // One frame is a valid still picture without a timer; 0 and below are invalid, and 2 is the
    // least that moves.
    for (const Case& c : {Case{1, true, false}, Case{0, false, false}, Case{-4, false, false}, Case{2, true, true}}) {
        SCOPED_TRACE(c.nFrames);
        XItemImage* pImage = Image(c.nFrames);
        EXPECT_EQ(pImage->IsValid(), c.bValid);
        EXPECT_EQ(pImage->HasTimer(), c.bTimer);
        // The width is checked for valid counts alone, which also keeps 0 out of the division.
        if (c.bValid) {
            EXPECT_EQ(pImage->GetWidth(), 64 / c.nFrames);
        }
        Tick(100);
        EXPECT_EQ(pImage->GetFrame(), c.bTimer ? 1 : 0);
        pImage->Release();
    }
}

TEST_F(RichImageTest, ALineBottomAlignsItsItemsAndPlacesCentredAndRightOnesByThemselves)
{
    AddPicture("Red.bmp", 10, 10, 0xF800);
    AddPicture("Blue.bmp", 20, 6, 0x001F);
    IBitmap* pRed = CImageLoaderEx::Get()->Load("Red.bmp");
    IBitmap* pBlue = CImageLoaderEx::Get()->Load("Blue.bmp");
    ASSERT_TRUE(pRed && pBlue);
    struct Case {
        int nAlign;
        int xBlue;  // left edge of the second item, drawn at x 5
    };
    // The line starts at x 5 and is 100 wide. Blue is 20 wide: it follows red at 5 + 10 = 15, is
    // centred at 5 + (100 - 20) / 2 = 45, or ends at the right edge from 5 + 100 - 20 = 85.
    for (const Case& c : {Case{0, 15}, Case{1, 45}, Case{2, 85}}) {
        SCOPED_TRACE(c.nAlign);
        ClearCanvas();
        XLine line(0, nullptr);
        line.SetLayoutWidth(100);
        for (IBitmap* pBitmap : {pRed, pBlue}) {
            auto* pImage = new XItemImage;
            pImage->SetBitmap(pBitmap);
            pImage->SetFrameCount(1);
            pImage->SetAlign(pBitmap == pBlue ? c.nAlign : 0);
            line.AddItem(pImage);
        }
        line.Draw(m_pCanvas, 5, 20, RECT{0, 0, 120, 80}, 256);
        EXPECT_EQ(Pixel(5, 20), 0xF800);
        EXPECT_EQ(Pixel(14, 29), 0xF800);
        // The shorter item sits on the line's bottom.
        EXPECT_EQ(Pixel(c.xBlue, 24), 0x001F);
        EXPECT_EQ(Pixel(c.xBlue + 19, 29), 0x001F);
        // Blue is 6 high in a line of 10 from y 20, so its top row is 20 + 10 - 6 = 24. The pixels
        // just above and just to the right must be free of it.
        EXPECT_NE(Pixel(c.xBlue, 23), 0x001F);
        EXPECT_NE(Pixel(c.xBlue + 20, 29), 0x001F);
        // The items go before the bitmaps they show are given back to the loader below.
        line.ReleaseItems();
    }
    CImageLoaderEx::Get()->Release(pRed);
    CImageLoaderEx::Get()->Release(pBlue);
}

}  // namespace
}  // namespace test

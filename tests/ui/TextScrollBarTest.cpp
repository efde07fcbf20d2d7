/*
 * Checks that a text scroll bar moves by whole text lines of 16 px, whether by click, key or held
 * arrow. Each test gets a bar from the fixture, sends it input, and compares the position and
 * sometimes the thumb.
 */
#include <gtest/gtest.h>

#include "tests/support/BarTestKit.h"
#include "ui/TextScrollBar.h"

namespace test {
namespace {

class TextScrollBarTest : public BarTest {
protected:
    // Vertical, 200 long at (10, 10), 20-px arrows, range 0..200 in pixels.
    XTextScrollBar* Bar(int nPos)
    {
        auto* pBar = new XTextScrollBar;
        pBar->SetStyle(1);
        Put(pBar, RECT{10, 10, 30, 210});
        pBar->SetRange(0, 200, false);
        pBar->SetVisibleCount(40);
        pBar->SetPos(nPos, false);
        // The thumb is read before any input is sent, so it must already be laid out for nPos.
        pBar->UpdateLayout();
        return pBar;
    }
};

TEST_F(TextScrollBarTest, ArrowsAndArrowKeysMoveALineOfSixteenPixelsAndTheThumbFollows)
{
    constexpr POINT UP{20, 15};
    constexpr POINT DOWN{20, 205};
    struct Case {
        const char* szWhat;
        int nStart;
        POINT ptClick;
        int nKey;  // pressed instead of a click when set
        int nPos;
    };
    // Steps are cut off at the range: 10 - 16 gives 0 and 190 + 16 gives 200. Key rows leave the
    // click point unused.
    const Case cases[] = {
        {"down arrow", 50, DOWN, 0, 66},
        {"up arrow", 50, UP, 0, 34},
        {"up arrow stops at the top", 10, UP, 0, 0},
        {"down arrow stops at the end", 190, DOWN, 0, 200},
        {"down key", 50, {0, 0}, VK_DOWN, 66},
        {"up key", 50, {0, 0}, VK_UP, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        XTextScrollBar* pBar = Bar(c.nStart);
        const int nThumbTop = pBar->GetThumbRect().top;
        if (c.nKey) {
            EXPECT_EQ(pBar->OnKeyDown(c.nKey, 0), 0);
        } else {
            Click(c.ptClick.x, c.ptClick.y);
        }
        EXPECT_EQ(pBar->GetPos(), c.nPos);
        // Both sides are true for downward moves and false for upward ones.
        EXPECT_EQ(pBar->GetThumbRect().top > nThumbTop, c.nPos > c.nStart) << "the thumb is laid out again";
        pBar->Destroy();
    }
}

TEST_F(TextScrollBarTest, AHeldArrowRepeatsByLines)
{
    XTextScrollBar* pBar = Bar(0);
    Move(20, 205);
    LDown(20, 205);
    EXPECT_EQ(pBar->GetPos(), 16);
    // The repeat waits 200 ms, then steps every 5 ms.
    Tick(225);
    // 225 ms less the 200 ms wait leaves five repeats, plus the step made by the press itself.
    EXPECT_EQ(pBar->GetPos(), 6 * 16);
    LUp(20, 205);
    Tick(100);
    EXPECT_EQ(pBar->GetPos(), 6 * 16);
}

}  // namespace
}  // namespace test

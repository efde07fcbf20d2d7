/*
 * Tests what a plain control adds to its background: a strip animation drawn over it, and passing
 * mouse and keys on to a child. The fixture builds a desktop with solid pictures of different
 * colours, so one pixel tells which layer was drawn. Each test hangs a panel in a probe window,
 * then drives time with ticks or calls the panel's input handlers directly. Results are read from
 * the animation's frame number, the canvas, the desktop's capture and active window, and the log
 * that the probes share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/UiKit.h"
#include "tests/ui/UiProbe.h"
#include "ui/Control.h"
#include "ui/Desktop.h"

namespace test {
namespace {

constexpr uint16_t PANEL = 0x07E0;
constexpr uint16_t FRAME = 0xF800;

class AniTest : public UiTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper ends only that helper; this wrapper ends SetUp as well,
        // before pictures are added to an engine that did not start.
        ASSERT_NO_FATAL_FAILURE(StartUi(200, 120));
        AddPicture("Ani\\Strip256.bmp", 256, 16, FRAME);
        AddPicture("Ani\\Frame20.bmp", 20, 20, FRAME);
        AddPicture("Panel.bmp", 40, 40, PANEL);
        AddPicture("Button.bmp", 20, 10, 0x001F);
    }
    void TearDown() override { StopUi(); }

    UiProbe* Wnd(RECT rc)
    {
        auto* pWnd = new UiProbe("w", &m_log, XCtrlType::Window);
        pWnd->SetRect(rc);
        m_pDesktop->AddChild(pWnd);
        return pWnd;
    }
    // A plain control on the panel picture.
    XControl* Panel(XControlBase* pParent, RECT rc)
    {
        auto* pPanel = new XControl;
        pPanel->SetRect(rc);
        pPanel->SetBackImage(CImageLoader::Get()->Load("Panel.bmp"));
        pParent->AddChild(pPanel);
        return pPanel;
    }

    // Shared by the window and button probes, so a test clears it just before the calls whose
    // entries it compares.
    UiLog m_log;
};

TEST_F(AniTest, AStripCyclesItsWholeFramesAndIgnoresASecondStart)
{
    XControl* pPanel = Panel(Wnd({0, 0, 100, 100}), {0, 0, 40, 40});
    // Frames 64 wide in a strip 256 wide give 256 / 64 = 4, numbered 0 to 3.
    pPanel->SetAnimation("Ani\\Strip256.bmp", 5, 5, 64, 16);
    pPanel->StartAnimation(100);
    ASSERT_TRUE(pPanel->IsAnimating());
    EXPECT_EQ(pPanel->GetAnimation().GetFrameCount(), 4);
    // Started again with another period, it keeps the first.
    pPanel->StartAnimation(10);
    // The frame before the first tick is recorded too, so five ticks give six entries and the last
    // two show the wrap from 3 to 0. With the refused period of 10, one tick of 100 would span ten
    // periods instead of one.
    std::vector<int> frames{pPanel->GetAnimation().GetFrame()};
    for (int i = 0; i < 5; ++i) {
        Tick(100);
        frames.push_back(pPanel->GetAnimation().GetFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0, 1}));

    // Stopping gives the strip back to the cache, where nothing else holds it, but keeps the frame
    // number reached: 1, not 0.
    pPanel->StopAnimation();
    EXPECT_FALSE(pPanel->IsAnimating());
    EXPECT_EQ(CImageLoader::Get()->GetRefCount("Ani\\Strip256.bmp"), 0);
    Tick(100);
    EXPECT_EQ(pPanel->GetAnimation().GetFrame(), 1);
}

TEST_F(AniTest, AStripWithoutAWholeFrameStaysStoppedAndOnlyTheBackgroundDraws)
{
    struct Case {
        const char* szImage;
        int nFrameW;
    };
    // No picture, a zero width, a frame wider than the strip (20 / 21 holds no whole frame) and a
    // negative width.
    const Case cases[] = {{"Ani\\Missing.bmp", 20}, {"Ani\\Frame20.bmp", 0}, {"Ani\\Frame20.bmp", 21},
                          {"Ani\\Frame20.bmp", -4}};
    for (const Case& c : cases) {
        UiProbe* pWnd = Wnd({0, 0, 100, 100});
        XControl* pPanel = Panel(pWnd, {0, 0, 40, 40});
        pPanel->SetAnimation(c.szImage, 0, 0, c.nFrameW, 20);
        pPanel->StartAnimation(50);
        EXPECT_FALSE(pPanel->IsAnimating()) << c.szImage << c.nFrameW;
        // Four periods of 50 pass, so an animation that had started after all would have had time
        // to show itself.
        Tick(200);
        ClearCanvas();
        Paint();
        // The middle of the panel, where a centred 20 x 20 frame would cover the background.
        EXPECT_EQ(Pixel(20, 20), PANEL) << c.szImage << c.nFrameW;
        pWnd->Destroy();
    }
}

TEST_F(AniTest, AStripCutByItsParentDrawsAtItsOwnPlace)
{
    // The panel hangs 20 pixels out over the window's top-left corner; its 20 x 20 frame sits
    // centred at (-10, -10)..(10, 10), so only its lower-right quarter shows.
    UiProbe* pWnd = Wnd({0, 0, 100, 100});
    XControl* pPanel = Panel(pWnd, {-20, -20, 20, 20});
    pPanel->SetAnimation("Ani\\Frame20.bmp", 0, 0, 20, 20);
    pPanel->StartAnimation(50);
    ASSERT_TRUE(pPanel->IsAnimating());
    Paint();
    EXPECT_EQ(Pixel(0, 0), FRAME);
    EXPECT_EQ(Pixel(9, 9), FRAME);
    // Right and bottom edges are exclusive, so the frame ends at 9 and the panel at 19. A frame
    // placed from the cut corner instead of the panel's own would cover (15, 15) too.
    EXPECT_EQ(Pixel(10, 10), PANEL);
    EXPECT_EQ(Pixel(15, 15), PANEL);
    EXPECT_EQ(Pixel(20, 20), BACK);
}

TEST_F(AniTest, APlainControlHandsTheMouseToTheEnabledControlUnderIt)
{
    struct Case {
        POINT pt;
        bool bButtonEnabled;
        bool bToButton;
    };
    // The button covers (10, 10) to (30, 20): the first point is on it, the second on the bare
    // panel below it, and the third is on it again but with the button disabled.
    const Case cases[] = {{{15, 15}, true, true}, {{15, 35}, true, false}, {{15, 15}, false, false}};
    for (const Case& c : cases) {
        UiProbe* pWnd = Wnd({0, 0, 100, 100});
        XControl* pPanel = Panel(pWnd, {0, 0, 40, 40});
        auto* pButton = new UiProbe("b", &m_log);
        pButton->SetRect(RECT{10, 10, 30, 20});
        // A control without a picture does not catch the mouse, so the button needs one to be
        // found by the hit test.
        pButton->SetBackImage(CImageLoader::Get()->Load("Button.bmp"));
        pPanel->AddChild(pButton);
        pButton->Enable(c.bButtonEnabled);
        // The hover is the control under the mouse; a window hands presses inside the panel
        // to the panel.
        m_pDesktop->SetHover(m_pDesktop->DeepChildFromPoint(c.pt.x, c.pt.y, HIT_VISIBLE));
        EXPECT_EQ(pPanel->OnMouseDown(MOUSE_LEFT, 0, c.pt.x, c.pt.y), 0);
        // The cast gives both branches a common pointer type, which the conditional operator
        // needs.
        XControlBase* pExpected = c.bToButton ? static_cast<XControlBase*>(pButton) : pPanel;
        EXPECT_EQ(m_pDesktop->GetCapture(), pExpected) << c.pt.y << c.bButtonEnabled;
        EXPECT_EQ(m_pDesktop->GetActiveWnd(), pWnd);
        EXPECT_EQ(pPanel->OnMouseUp(MOUSE_LEFT, 0, c.pt.x, c.pt.y), 0);
        EXPECT_EQ(m_pDesktop->GetCapture(), nullptr);

        // Keys reach the panel's focused child through it; without one they go unanswered.
        m_log.clear();
        // The press also gave the button the focus, so the panel can pass on 'Q' (81, no
        // modifiers) and 'q' (113). In the other two cases no child has it and the panel answers
        // -1.
        EXPECT_EQ(pPanel->OnKeyDown('Q', 0), c.bToButton ? 0 : -1);
        EXPECT_EQ(pPanel->OnChar('q'), c.bToButton ? 0 : -1);
        EXPECT_EQ(m_log, c.bToButton ? (UiLog{"b:key81m0", "b:char113"}) : UiLog{});
        pWnd->Destroy();
    }
}

}  // namespace
}  // namespace test

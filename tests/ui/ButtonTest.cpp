/*
 * Tests push buttons, two-state buttons and links as the window script builds them. Each test
 * makes a control from script text, sends mouse events at screen positions through the fixture,
 * and checks the state, the picture, the recorded caption drawing, the signals or the sounds
 * played. Pictures are compared by pointer: the cache answers one name with one bitmap, so the
 * button's picture must be the very bitmap the cache returns. State carries over from step to step
 * within a test, so the order of moves, presses and releases matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ControlKit.h"

namespace {

using test::Rgb;

constexpr uint16_t UP = 0x8410;
constexpr uint16_t DOWN = 0x4208;
constexpr uint16_t HOVER = 0xC618;
constexpr uint16_t STATE1 = 0x001F;
constexpr uint16_t STATE2 = 0x07E0;

class ButtonTest : public test::ControlTest {
protected:
    void SetUp() override
    {
        // The base fixture must be up before pictures are added, and the wrapper stops here if it
        // failed.
        ASSERT_NO_FATAL_FAILURE(ControlTest::SetUp());
        AddPicture("Common\\Button\\Up.bmp", 96, 28, UP);
        AddPicture("Common\\Button\\Down.bmp", 96, 28, DOWN);
        AddPicture("Common\\Button\\Hover.bmp", 96, 28, HOVER);
        AddPicture("Common\\Button\\Toggle1.bmp", 28, 28, STATE1);
        AddPicture("Common\\Button\\Toggle2.bmp", 28, 28, STATE2);
    }
    // A button of 96 x 28 at (10, 10) with every picture but the disabled one.
    XButton* FullButton(const std::string& strMore = "")
    {
        // The extra keys go in just before the closing brace, so each one must end with its own
        // line break. The button spans (10, 10) to (106, 38): (20, 20) is inside it and (5, 5)
        // outside.
        return Make<XButton>("B : button {\n rect = 10, 10, 96, 28\n upimg = \"Common\\Button\\Up.bmp\"\n"
                             " downimg = \"Common\\Button\\Down.bmp\"\n hoverimg = \"Common\\Button\\Hover.bmp\"\n" +
                             strMore + "}\n");
    }
    IBitmap* Picture(const char* szName) { return CImageLoader::Get()->Load(szName); }
};

// The normal picture stands in for the others, shared, not counted again; whatever the button
// took from the cache goes back with it.
TEST_F(ButtonTest, OnlyTheNormalPictureStandsInForTheOthersAndGoesBackWithTheButton)
{
    // The count before the button exists is the baseline it must return to. How many counts the
    // button itself holds is left open; the test asks only that they are more than none, do not
    // grow and all go back.
    const int nBefore = CImageLoader::Get()->GetRefCount("Common\\Button\\Up.bmp");
    XButton* pButton = Make<XButton>("B : button {\n rect = 10, 10, 96, 28\n upimg = \"Common\\Button\\Up.bmp\"\n}\n");
    ASSERT_NE(pButton, nullptr);
    IBitmap* pUp = pButton->GetUpImage();
    ASSERT_NE(pUp, nullptr);
    EXPECT_EQ(pButton->GetBackImage(), pUp);
    const int nHeld = CImageLoader::Get()->GetRefCount("Common\\Button\\Up.bmp");
    EXPECT_GT(nHeld, nBefore);

    // Two rounds of every state, and shown again: no more counts.
    for (int nRound = 0; nRound < 2; ++nRound) {
        pButton->Enable(true);
        Move(20 + nRound, 20);
        EXPECT_EQ(pButton->GetState(), XButton::STATE_HOVER);
        EXPECT_EQ(pButton->GetBackImage(), pUp);
        LDown(20 + nRound, 20);
        EXPECT_EQ(pButton->GetState(), XButton::STATE_DOWN);
        EXPECT_EQ(pButton->GetBackImage(), pUp);
        LUp(20 + nRound, 20);
        // Each round ends disabled and the next begins by enabling, so the second round passes
        // through all the states again from there.
        pButton->Enable(false);
        EXPECT_EQ(pButton->GetBackImage(), pUp);
        pButton->Show(false);
        pButton->Show(true);
    }
    EXPECT_EQ(CImageLoader::Get()->GetRefCount("Common\\Button\\Up.bmp"), nHeld);

    pButton->Destroy();
    EXPECT_EQ(CImageLoader::Get()->GetRefCount("Common\\Button\\Up.bmp"), nBefore);
}

TEST_F(ButtonTest, TheNormalColourIsAppliedLastAndDerivesHoverAndPressed)
{
    struct Case {
        const char* szKeys;
        uint16_t wNormal, wHover, wDown;
    };
    // 246,225,172 is 30,56,21 in the fields; raised by 4,8,4 and held at 31,63,31.
    const uint16_t wDefault = Rgb(246, 225, 172);
    const uint16_t wDefaultHover = (31 << 11) | (63 << 5) | 25;
    // With forecolor 100, 100, 100 the fields are 12, 25, 12, and raising them gives 16, 33, 16.
    // That replaces the hover and pressed colours written in the same script, as the normal colour
    // comes last. Without a forecolor nothing is derived again, and the two written colours stand.
    const Case cases[] = {
        {"", wDefault, wDefaultHover, wDefaultHover},
        {" forecolor = 100, 100, 100\n hoverforecolor = 0, 255, 0\n downforecolor = 0, 0, 255\n", Rgb(100, 100, 100),
         (16 << 11) | (33 << 5) | 16, (16 << 11) | (33 << 5) | 16},
        {" forecolor = 255, 255, 255\n", 0xFFFF, 0xFFFF, 0xFFFF},
        {" hoverforecolor = 0, 255, 0\n downforecolor = 0, 0, 255\n", wDefault, Rgb(0, 255, 0), Rgb(0, 0, 255)},
        // Not given whole: the constructor's colours stay.
        {" forecolor = 1, 2\n hoverforecolor = 9\n", wDefault, wDefaultHover, wDefaultHover},
    };
    for (const Case& c : cases) {
        XButton* pButton = FullButton(c.szKeys);
        ASSERT_NE(pButton, nullptr) << c.szKeys;
        EXPECT_EQ(pButton->GetNormalForeColor().GetWord(), c.wNormal) << c.szKeys;
        EXPECT_EQ(pButton->GetHoverForeColor().GetWord(), c.wHover) << c.szKeys;
        EXPECT_EQ(pButton->GetDownForeColor().GetWord(), c.wDown) << c.szKeys;
        // The disabled colour is the same in every case: it is not derived from the normal one.
        EXPECT_EQ(pButton->GetDisableForeColor().GetWord(), Rgb(191, 175, 134)) << c.szKeys;
        pButton->Destroy();
    }
}

TEST_F(ButtonTest, TheCaptionIsCentredAndTakesEachStatesColourAndShift)
{
    XButton* pButton = FullButton(" caption = \"OK\"\n forecolor = 100, 100, 100\n");
    ASSERT_NE(pButton, nullptr);
    // The offset counts only from hover on: the normal caption stays centred, hover moves it by
    // (2, 1), and pressing adds one more pixel each way, giving (3, 2).
    pButton->SetCaptionOffset(2, 1);
    // "OK" is 10 x 10 in a 96 x 28 button at (10, 10): (10 + 43, 10 + 9).
    struct Case {
        const char* szWhat;
        int nDx, nDy;
        uint16_t wColor;
    };
    const uint16_t wHover = pButton->GetHoverForeColor().GetWord();
    const Case cases[] = {
        {"normal", 0, 0, Rgb(100, 100, 100)},
        {"hover", 2, 1, wHover},
        {"pressed", 3, 2, wHover},
    };
    // The rows are steps of one sequence, not separate cases: the press happens where the hover
    // row left the mouse, and the button is released only after the loop. Reordering the rows
    // would break the expectations.
    for (const Case& c : cases) {
        if (std::string(c.szWhat) == "hover")
            Move(20, 20);
        if (std::string(c.szWhat) == "pressed")
            LDown(20, 20);
        PaintRecorded();
        const std::vector<test::DrawnText> texts = TextsOf("OK");
        ASSERT_EQ(texts.size(), 1u) << c.szWhat;
        EXPECT_EQ(texts[0].x, 53 + c.nDx) << c.szWhat;
        EXPECT_EQ(texts[0].y, 19 + c.nDy) << c.szWhat;
        EXPECT_EQ(texts[0].wColor, c.wColor) << c.szWhat;
        EXPECT_TRUE(texts[0].bOutline) << c.szWhat;
        EXPECT_EQ(texts[0].wOutline, Rgb(40, 30, 4)) << c.szWhat;
    }
    // The mouse is still over the button when it is disabled, and the disabled colour wins over
    // the hover colour.
    LUp(20, 20);
    pButton->Enable(false);
    PaintRecorded();
    ASSERT_EQ(TextsOf("OK").size(), 1u);
    EXPECT_EQ(TextsOf("OK")[0].wColor, Rgb(191, 175, 134));
}

TEST_F(ButtonTest, PressDragOutAndReleaseStaysPressedAndDoesNotClick)
{
    XButton* pButton = FullButton();
    ASSERT_NE(pButton, nullptr);
    test::SignalLog log;
    pButton->m_sigClick.connect(&log, &test::SignalLog::OnClick);

    Move(20, 20);
    EXPECT_EQ(pButton->GetBackImage(), Picture("Common\\Button\\Hover.bmp"));
    LDown(20, 20);
    // Two points outside and one back inside. While the left button is held, the button keeps its
    // pressed state and picture wherever the mouse goes.
    for (const POINT pt : {POINT{200, 150}, POINT{5, 5}, POINT{60, 20}}) {
        Move(pt.x, pt.y, MOUSE_LEFT);
        EXPECT_EQ(pButton->GetState(), XButton::STATE_DOWN) << pt.x;
        EXPECT_EQ(pButton->GetBackImage(), Picture("Common\\Button\\Down.bmp")) << pt.x;
    }
    // The loop ended inside the button, where a release would click, so the mouse is moved out
    // again first.
    Move(200, 150, MOUSE_LEFT);
    LUp(200, 150);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(pButton->GetState(), XButton::STATE_NORMAL);
    EXPECT_EQ(pButton->GetBackImage(), Picture("Common\\Button\\Up.bmp"));

    // A full click afterwards shows that the button is not stuck, and the single entry that the
    // aborted press sent nothing.
    Click(20, 20);
    EXPECT_EQ(log.events, (std::vector<std::string>{"click"}));
}

TEST_F(ButtonTest, ADisabledButtonPassesTheMouseToTheControlBehind)
{
    // Made first and larger, so it lies below the second button and covers all of it; later
    // children are on top.
    XButton* pBehind = Make<XButton>("A : button {\n rect = 0, 0, 200, 100\n upimg = \"Common\\Button\\Up.bmp\"\n}\n");
    XButton* pTop = FullButton(" enabled = 0\n");
    ASSERT_NE(pBehind, nullptr);
    ASSERT_NE(pTop, nullptr);
    test::SignalLog behind;
    test::SignalLog top;
    pBehind->m_sigClick.connect(&behind, &test::SignalLog::OnClick);
    pTop->m_sigClick.connect(&top, &test::SignalLog::OnClick);

    // The hover already skips the disabled button, so the click that follows goes to the one
    // behind and the top one never leaves its normal state.
    Move(20, 20);
    EXPECT_EQ(m_pDesktop->GetHoverCtrl(), pBehind);
    Click(20, 20);
    EXPECT_EQ(behind.events.size(), 1u);
    EXPECT_TRUE(top.events.empty());
    EXPECT_EQ(pTop->GetState(), XButton::STATE_NORMAL);
}

TEST_F(ButtonTest, TheClickSoundFollowsTheSoundIdAndTheScriptDefault)
{
    struct Case {
        const char* szSoundId;
        int nDefault;
        std::vector<int> played;
    };
    // An id of -1 is silent even with a default set, 0 falls back to the default, which is silent
    // when it is 0 too, and any other id here plays itself.
    const Case cases[] = {
        {"-1", 7, {}},
        {"0", 0, {}},
        {"0", 7, {7}},
        {"12", 7, {12}},
    };
    for (const Case& c : cases) {
        // The default is in place before the button is built, so the test does not pin down
        // whether it is read on loading or on the click.
        g_nUIClickSound = c.nDefault;
        m_sounds.played.clear();
        XButton* pButton = FullButton(std::string(" SoundID = ") + c.szSoundId + "\n");
        ASSERT_NE(pButton, nullptr);
        Click(20, 20);
        EXPECT_EQ(m_sounds.played, c.played) << c.szSoundId << " " << c.nDefault;
        pButton->Destroy();
    }
}

// ---- State buttons ----

TEST_F(ButtonTest, AStateButtonFlipsAfterItsClickSignalAndOnlyOnAReleaseInside)
{
    auto* pToggle = Make<XStateButton>(
        "T : statebutton {\n rect = 10, 10, 28, 28\n state1img = \"Common\\Button\\Toggle1.bmp\"\n"
        " state2img = \"Common\\Button\\Toggle2.bmp\"\n}\n");
    ASSERT_NE(pToggle, nullptr);
    EXPECT_EQ(pToggle->GetBackImage(), Picture("Common\\Button\\Toggle1.bmp"));
    // Notes the state as a click handler sees it. It gets 0 on the first click although the state
    // is 1 once the click is over, so a handler that wants the new state must reckon with the flip
    // still to come.
    struct Reader : has_slots {
        XStateButton* pToggle = nullptr;
        std::vector<int> seen;
        void OnClick() { seen.push_back(pToggle->GetState()); }
    } reader;
    reader.pToggle = pToggle;
    pToggle->m_sigClick.connect(&reader, &Reader::OnClick);

    Click(20, 20);
    EXPECT_EQ(reader.seen, (std::vector<int>{0}));
    EXPECT_EQ(pToggle->GetState(), 1);
    EXPECT_EQ(pToggle->GetBackImage(), Picture("Common\\Button\\Toggle2.bmp"));

    // Released outside: no flip.
    LDown(20, 20);
    LUp(100, 100);
    EXPECT_EQ(pToggle->GetState(), 1);

    // Setting the state from code changes the picture with it, without a click.
    pToggle->SetState(0);
    EXPECT_EQ(pToggle->GetState(), 0);
    EXPECT_EQ(pToggle->GetBackImage(), Picture("Common\\Button\\Toggle1.bmp"));
}

TEST_F(ButtonTest, AStateButtonShownAgainShowsItsFirstPictureButKeepsItsState)
{
    auto* pToggle = Make<XStateButton>(
        "T : statebutton {\n rect = 10, 10, 28, 28\n state1img = \"Common\\Button\\Toggle1.bmp\"\n"
        " state2img = \"Common\\Button\\Toggle2.bmp\"\n}\n");
    ASSERT_NE(pToggle, nullptr);
    pToggle->SetState(1);
    EXPECT_EQ(pToggle->GetBackImage(), Picture("Common\\Button\\Toggle2.bmp"));
    // The window is hidden and shown, not the button itself, so the reset reaches the button
    // through its parent. Afterwards picture and state disagree: the first picture shows while the
    // state is still 1, so only GetState tells the truth.
    m_pWnd->Show(false);
    m_pWnd->Show(true);
    EXPECT_EQ(pToggle->GetBackImage(), Picture("Common\\Button\\Toggle1.bmp"));
    EXPECT_EQ(pToggle->GetState(), 1);
}

// ---- Links ----

TEST_F(ButtonTest, ALinkShowsItsColoursAndAnnouncesItsUrlOnClick)
{
    struct Case {
        const char* szKeys;
        uint16_t wNotVisited, wRollover, wVisited;
        const char* szUrl;
    };
    const Case cases[] = {
        {" notvisitedcolor = 0, 255, 0\n visitedcolor = 9, 9, 9\n rollovercolor = 200, 0, 0\n url = \"a.htm\"\n",
         Rgb(0, 255, 0), Rgb(200, 0, 0), Rgb(9, 9, 9), "a.htm"},
        // No colours and no url: the constructor's colours and an empty text.
        {"", Rgb(0, 0, 255), Rgb(255, 0, 0), Rgb(128, 0, 128), ""},
    };
    for (const Case& c : cases) {
        auto* pLink = Make<XLinkText>(std::string("L : linktext {\n rect = 10, 10, 100, 20\n caption = \"Home\"\n") +
                                      c.szKeys + "}\n");
        ASSERT_NE(pLink, nullptr);
        test::SignalLog log;
        pLink->m_sigLink.connect(&log, &test::SignalLog::OnText);
        // Paints afresh and returns the caption's colour. It checks with EXPECT because ASSERT
        // returns without a value and cannot be used where one is returned; an empty list gives 0
        // instead of reading past its end. The TextsOf calls after it read the same recorded
        // paint.
        const auto Shown = [&] {
            PaintRecorded();
            const std::vector<test::DrawnText> texts = TextsOf("Home");
            EXPECT_EQ(texts.size(), 1u);
            return texts.empty() ? uint16_t(0) : texts[0].wColor;
        };
        EXPECT_EQ(Shown(), c.wNotVisited) << c.szKeys;
        ASSERT_EQ(TextsOf("Home").size(), 1u);
        // The caption starts 2 pixels in from the left edge at 10 and is centred in height: 10 +
        // (20 - 10) / 2 = 15 for a text 10 high.
        EXPECT_EQ(TextsOf("Home")[0].x, 12);
        EXPECT_EQ(TextsOf("Home")[0].y, 15);
        Move(20, 15);
        EXPECT_EQ(Shown(), c.wRollover) << c.szKeys;
        LDown(20, 15);
        LUp(20, 15);
        // The signal goes out even when the script gives no url, with an empty text.
        EXPECT_EQ(log.events, (std::vector<std::string>{std::string("text:") + c.szUrl})) << c.szKeys;
        // The link is visited by now, but the rollover colour wins for as long as the mouse is on
        // it.
        EXPECT_EQ(Shown(), c.wRollover) << c.szKeys;
        Move(200, 150);
        EXPECT_EQ(Shown(), c.wVisited) << c.szKeys;
        // Passing over the link again must not undo the visit: the visited colour returns, not the
        // first one.
        Move(20, 15);
        Move(200, 150);
        EXPECT_EQ(Shown(), c.wVisited) << c.szKeys;
        pLink->Destroy();
    }
}

}  // namespace

// The plain tip bar on the sample window script: it stands at the screen's bottom above its
// offset while it has a tip and goes with the last one; a fixed tip with a listener takes
// clicks, Enter and Space only once it has waited its 1500 ms, and a timed tip over it puts the
// wait off until it is gone. The autoplay clicks a blinking tip a second later.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "platform/win/WinTypes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WndKit.h"
#include "wnd/AutoPlay.h"
#include "wnd/WndMgr.h"
#include "wnd/WndPlainTips.h"
#include "world/ConfigMgr.h"
#include "world/WndId.h"

namespace {

class CTipClicks : public ITipClickListener {
public:
    void OnTipClick(int32_t lTipId) override { m_clicks.push_back(lTipId); }
    std::vector<int32_t> m_clicks;
};

class WndTipBarTest : public test::WndTest {
protected:
    void SetUp() override
    {
        WndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(StartWindows());
        m_pInfo = dynamic_cast<CWndPlainInfo*>(g_pWndMgr->GetWnd(ToInt(WndId::Info)));
        ASSERT_NE(m_pInfo, nullptr);
    }

    // The player's ways to answer the bar; true when the bar took it.
    bool Enter() { return g_pWndMgr->OnMessage(WM_KEYDOWN, VK_RETURN, 0) == 0; }
    bool Space() { return g_pWndMgr->OnMessage(WM_KEYDOWN, VK_SPACE, 0) == 0; }
    bool ClickBar()
    {
        const RECT rc = Rect();
        const int x = (rc.left + rc.right) / 2;
        const int y = (rc.top + rc.bottom) / 2;
        Move(x, y);
        const bool bTaken = LDown(x, y) == 0;
        LUp(x, y);
        return bTaken;
    }

    RECT Rect() const
    {
        RECT rc{};
        m_pInfo->GetRect(&rc);
        return rc;
    }

    CWndPlainInfo* m_pInfo = nullptr;
    CTipClicks m_listener;
};

TEST_F(WndTipBarTest, ClickTipTakesClicksAndKeysOnlyAfterItsWait)
{
    g_pWndMgr->SetInfoOffset(70);
    g_pWndMgr->SetFixedTip(10101, &m_listener);
    ASSERT_TRUE(m_pInfo->IsVisible());
    const RECT rc = Rect();
    EXPECT_EQ(rc.bottom, SCREEN_H - 70);
    EXPECT_EQ(rc.bottom - rc.top, CWndPlainInfo::BAR_HEIGHT);

    Tick(CWndPlainInfo::HIGHLIGHT_MS - 25);
    EXPECT_FALSE(Enter());
    EXPECT_FALSE(Space());
    ClickBar();
    EXPECT_TRUE(m_listener.m_clicks.empty()) << "too early";

    Tick(25);
    ASSERT_TRUE(m_pInfo->IsBlinking());
    EXPECT_TRUE(Enter());
    EXPECT_TRUE(Space());
    EXPECT_TRUE(ClickBar());
    EXPECT_EQ(m_listener.m_clicks, (std::vector<int32_t>{10101, 10101, 10101})) << "once per answer";

    // A new tip waits again; the last one gone, the bar goes.
    g_pWndMgr->SetFixedTip(10102, &m_listener);
    EXPECT_FALSE(Enter());
    g_pWndMgr->ClearFixedTip();
    EXPECT_FALSE(m_pInfo->IsVisible());
    Tick(CWndPlainInfo::HIGHLIGHT_MS);
    EXPECT_FALSE(Enter());
    EXPECT_EQ(m_listener.m_clicks.size(), 3u);
}

TEST_F(WndTipBarTest, TipWithoutListenerOrUnderATimedTipTakesNoClick)
{
    g_pWndMgr->SetFixedTip(10201, nullptr);
    EXPECT_TRUE(m_pInfo->IsVisible());
    Tick(CWndPlainInfo::HIGHLIGHT_MS * 2);
    EXPECT_FALSE(m_pInfo->IsBlinking());
    EXPECT_FALSE(Enter());

    // The timed tip over it: no wait runs until it is gone, then the whole wait again.
    g_pWndMgr->SetFixedTip(10202, &m_listener);
    g_pWndMgr->SetTipID(7, 2);
    Tick(CWndPlainInfo::HIGHLIGHT_MS + 100);
    EXPECT_EQ(m_pInfo->GetCurTip(), 7);
    EXPECT_FALSE(Enter());
    Tick(2000 - CWndPlainInfo::HIGHLIGHT_MS - 100);
    EXPECT_EQ(m_pInfo->GetCurTip(), 10202);
    EXPECT_FALSE(m_pInfo->IsBlinking());
    Tick(CWndPlainInfo::HIGHLIGHT_MS);
    EXPECT_TRUE(Enter());
    EXPECT_EQ(m_listener.m_clicks, std::vector<int32_t>{10202});
    // A timed tip alone shows the bar and goes with it.
    g_pWndMgr->ClearFixedTip();
    g_pWndMgr->SetTipID(8, 1);
    EXPECT_TRUE(m_pInfo->IsVisible());
    Tick(1000);
    EXPECT_FALSE(m_pInfo->IsVisible());
}

TEST_F(WndTipBarTest, AutoplayClicksABlinkingTipASecondLaterOnce)
{
    // Answers the first click with the next click tip, as a lesson's steps do.
    class CNextTip : public ITipClickListener {
    public:
        void OnTipClick(int32_t lTipId) override
        {
            m_clicks.push_back(lTipId);
            if (lTipId == 10301)
                g_pWndMgr->SetFixedTip(10302, this);
        }
        std::vector<int32_t> m_clicks;
    } next;
    CAutoPlay::SetWindows(true);
    g_pWndMgr->SetFixedTip(10301, &next);
    Tick(CWndPlainInfo::HIGHLIGHT_MS + CWndPlainInfo::AUTO_MS - 25);
    EXPECT_TRUE(next.m_clicks.empty()) << "not before its second";
    Tick(25);
    EXPECT_EQ(next.m_clicks, std::vector<int32_t>{10301});
    EXPECT_FALSE(m_pInfo->IsBlinking()) << "the next tip waits again";
    Tick(CWndPlainInfo::HIGHLIGHT_MS + CWndPlainInfo::AUTO_MS);
    EXPECT_EQ(next.m_clicks, (std::vector<int32_t>{10301, 10302}));
    Tick(CWndPlainInfo::AUTO_MS * 3);
    EXPECT_EQ(next.m_clicks.size(), 2u) << "one click per tip";

    // A tip without a listener, or one cleared in its wait, is never clicked.
    g_pWndMgr->SetFixedTip(10303, nullptr);
    Tick(CWndPlainInfo::HIGHLIGHT_MS + CWndPlainInfo::AUTO_MS);
    g_pWndMgr->SetFixedTip(10304, &next);
    Tick(CWndPlainInfo::HIGHLIGHT_MS + 100);
    g_pWndMgr->ClearFixedTip();
    Tick(CWndPlainInfo::AUTO_MS);
    CAutoPlay::SetWindows(false);
    EXPECT_EQ(next.m_clicks.size(), 2u);
    // Without the autoplay the player answers.
    g_pWndMgr->SetFixedTip(10305, &m_listener);
    Tick(CWndPlainInfo::HIGHLIGHT_MS + CWndPlainInfo::AUTO_MS * 2);
    EXPECT_TRUE(m_listener.m_clicks.empty());
}

TEST_F(WndTipBarTest, BarShowsTheTipsTextAboveItsOffset)
{
    // The tip table from the packs, in a configuration of the test's own.
    g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();
    ASSERT_NE(g_pScriptUpdate, nullptr);
    auto pConfig = std::make_unique<CConfigMgr>();
    CConfigMgr* pOld = g_pConfigMgr;
    g_pConfigMgr = pConfig.get();
    const bool bRead = pConfig->Init();
    if (bRead) {
        g_pWndMgr->SetInfoOffset(100);
        g_pWndMgr->SetFixedTip(1, nullptr);
        DrawScreen();
        EXPECT_TRUE(m_pCanvas->SaveToFile((std::string(test::OutputFolder()) + "/tip_bar.bmp").c_str()));
    }
    g_pConfigMgr = pOld;
    g_pScriptUpdate = nullptr;
    ASSERT_TRUE(bRead);
    // Light letters in the band, nothing drawn below it.
    auto whiteIn = [this](int yTop, int yBottom) {
        int n = 0;
        for (int y = yTop; y < yBottom; ++y)
            for (int x = 0; x < SCREEN_W; ++x) {
                const uint16_t w = m_pCanvas->GetPixel(x, y);
                n += (w >> 11) > 20 && ((w >> 5) & 0x3F) > 40 && (w & 0x1F) > 20;
            }
        return n;
    };
    const int yBottom = SCREEN_H - 100;
    EXPECT_GT(whiteIn(yBottom - CWndPlainInfo::BAR_HEIGHT, yBottom), 50);
    EXPECT_EQ(whiteIn(yBottom, SCREEN_H), 0);
}

}  // namespace

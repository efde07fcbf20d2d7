// A player's first run, through the game's own start-up and message pump: no profile yet, so
// after the splash the game asks for a name, and the name typed stays for the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/GlobalSetting.h"
#include "platform/win/WinApi.h"
#include "tests/support/GameRun.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TempDir.h"
#include "ui/Label.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

class FirstRunTest : public ::testing::Test {
protected:
    void StartTheGame() { m_run.Start(); }
    void EndTheGame() { m_run.End(); }
    static void Post(UINT uMsg, WPARAM wParam, LPARAM lParam = 0) { test::GameRun::Post(uMsg, wParam, lParam); }
    void Frame() { ASSERT_TRUE(m_run.Frame()); }
    static bool Shown(WndId eId) { return g_pWndMgr->IsWndVisible(ToInt(eId)); }
    static std::string TitleName()
    {
        auto* pName = dynamic_cast<XLabel*>(g_pWndMgr->GetWnd(ToInt(WndId::MainMenu))->GetChild(6));
        return pName ? pName->GetCaption() : "(no label)";
    }
    // The splash, shown at the first frames, let run to its end as a player who waits sees it:
    // 2 pictures of 2.5 s.
    void WaitOutTheSplash()
    {
        for (int i = 0; i < 3 && !Shown(WndId::CopyRight); ++i)
            Frame();
        ASSERT_TRUE(Shown(WndId::CopyRight));
        for (int i = 0; i < 400 && Shown(WndId::CopyRight); ++i)
            Frame();
        ASSERT_FALSE(Shown(WndId::CopyRight));
    }

    test::ScopedSettings m_settings;
    test::TempDir m_dir;
    test::GameRun m_run{m_dir, 1u};
};

TEST_F(FirstRunTest, TheNameTypedAtTheFirstRunIsOnTheTitleNowAndAtTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(StartTheGame());
    ASSERT_FALSE(std::filesystem::exists(m_dir.Path() / "UserData" / "Users.dat"));
    ASSERT_NO_FATAL_FAILURE(WaitOutTheSplash());

    // No profile: the name prompt, asked straight away.
    Frame();
    ASSERT_TRUE(Shown(WndId::InputBox));
    EXPECT_EQ(TitleName(), "");
    for (char c : std::string("Warden"))
        Post(WM_CHAR, static_cast<WPARAM>(c));
    Post(WM_KEYDOWN, VK_RETURN);
    Frame();
    Frame();
    EXPECT_FALSE(Shown(WndId::InputBox));
    EXPECT_FALSE(Shown(WndId::User));
    EXPECT_TRUE(Shown(WndId::MainMenu));
    EXPECT_EQ(TitleName(), "Warden");
    EXPECT_STREQ(g_GlobalSetting.m_CurUser.m_szName, "Warden");

    // The game ended and started again on the same folder: no prompt, the same name.
    EndTheGame();
    ASSERT_TRUE(std::filesystem::exists(m_dir.Path() / "UserData" / "Users.dat"));
    ASSERT_NO_FATAL_FAILURE(StartTheGame());
    ASSERT_NO_FATAL_FAILURE(WaitOutTheSplash());
    Frame();
    EXPECT_FALSE(Shown(WndId::InputBox));
    EXPECT_FALSE(Shown(WndId::User));
    EXPECT_TRUE(Shown(WndId::MainMenu));
    EXPECT_EQ(TitleName(), "Warden");
}

}  // namespace

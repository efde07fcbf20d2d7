// A player's first run, through the game's own start-up and message pump: no profile yet, so
// after the splash the game asks for a name, and the name typed stays for the next run. A run
// from the title into a battle ends with every interface picture given back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/GlobalSetting.h"
#include "platform/win/SdlBackend.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowRecord.h"
#include "platform/win/WinPlatform.h"
#include "scene/SceneMgr.h"
#include "tests/support/FileRead.h"
#include "tests/support/GameRun.h"
#include "tests/support/RefusedFile.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"
#include "ui/Label.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

constexpr int32_t BATTLE_LEVEL = 201;

class FirstRunTest : public ::testing::Test {
protected:
    void StartTheGame() { m_run.Start(); }
    void EndTheGame() { m_run.End(); }
    static void Post(UINT uMsg, WPARAM wParam, LPARAM lParam = 0) { test::GameRun::Post(uMsg, wParam, lParam); }
    void Frame() { ASSERT_TRUE(m_run.Frame()); }
    static bool Shown(WndId eId) { return g_pWndMgr->IsWndVisible(ToInt(eId)); }
    void TypeName(const std::string& strName)
    {
        for (char c : strName)
            Post(WM_CHAR, static_cast<WPARAM>(c));
        Post(WM_KEYDOWN, VK_RETURN);
        Frame();
        Frame();
    }
    // A name as an input method gives it: the composition while it is typed, then the
    // committed text, each as SDL hands them to the platform layer; then Enter.
    void TypeNameByInputMethod(const char* szComposing, const char* szCommitted)
    {
        SDL_Event ev = {};
        ev.type = SDL_TEXTEDITING;
        std::strncpy(ev.edit.text, szComposing, sizeof(ev.edit.text) - 1);
        Platform::TranslateSdlEvent(ev, g_GlobalSetting.m_hWnd, Platform::Internal::WindowEvents());
        Frame();
        ev = {};
        ev.type = SDL_TEXTINPUT;
        std::strncpy(ev.text.text, szCommitted, sizeof(ev.text.text) - 1);
        Platform::TranslateSdlEvent(ev, g_GlobalSetting.m_hWnd, Platform::Internal::WindowEvents());
        Post(WM_KEYDOWN, VK_RETURN);
        Frame();
        Frame();
    }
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
    TypeName("Warden");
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

// A run as another user, who may not read the profile's save: no fresh profile is written over
// it; the player is told which file and why, and the profile window asks for another.
TEST_F(FirstRunTest, ASaveTheGameMayNotReadIsLeftAsItIsAndAnotherProfileIsAskedFor)
{
    ASSERT_NO_FATAL_FAILURE(StartTheGame());
    ASSERT_NO_FATAL_FAILURE(WaitOutTheSplash());
    Frame();
    TypeName("Warden");
    EndTheGame();
    const std::filesystem::path save = m_dir.Path() / "UserData" / "Save1.dat";
    const std::vector<uint8_t> saved = test::ReadHostFile(save);
    ASSERT_FALSE(saved.empty());

    test::RefusedFile refused(test::RefusedFile::Call::Read, "/Save1.dat", EACCES);
    Platform::Reset();
    ASSERT_NO_FATAL_FAILURE(StartTheGame());
    ASSERT_NO_FATAL_FAILURE(WaitOutTheSplash());
    Frame();
    const std::vector<std::string>& boxes = Platform::MessageBoxTexts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().rfind("Save 1 is left as it is: ", 0), 0u) << boxes.front();
    EXPECT_NE(boxes.front().find("Save1.dat cannot be opened: Permission denied"), std::string::npos);
    EXPECT_TRUE(g_GlobalSetting.m_CurUser.IsEmpty());
    EXPECT_EQ(g_GlobalSetting.m_bUserLoaded, 0);
    EXPECT_TRUE(Shown(WndId::InputBox));
    EndTheGame();
    EXPECT_EQ(test::ReadHostFile(save), saved);
}

// A name from an input method, as SDL hands over its composition and then the committed text:
// the committed text reaches the prompt as GBK bytes, the letters of a Latin one are kept once,
// while a name's edit takes letters and digits only, so a Chinese name is refused there.
TEST_F(FirstRunTest, ANameFromAnInputMethodIsKeptWhenItIsLettersOnly)
{
    struct Case {
        const char* szWhy;
        const char* szComposing;
        const char* szCommitted;  // UTF-8
        const char* szKept;       // GBK; "" refused
    };
    const Case cases[] = {
        {"Chinese characters", "shou wang zhe", "\xe5\xae\x88\xe6\x9c\x9b\xe8\x80\x85", ""},
        {"Latin letters", "Warden", "Warden", "Warden"},
    };
    ASSERT_NO_FATAL_FAILURE(StartTheGame());
    ASSERT_NO_FATAL_FAILURE(WaitOutTheSplash());
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_TRUE(Shown(WndId::InputBox));
        TypeNameByInputMethod(c.szComposing, c.szCommitted);
        const bool bKept = *c.szKept != '\0';
        EXPECT_EQ(Shown(WndId::InputBox), !bKept) << "an empty name keeps the prompt";
        EXPECT_STREQ(g_GlobalSetting.m_CurUser.m_szName, c.szKept);
        EXPECT_EQ(TitleName(), c.szKept);
    }
    EndTheGame();
    const std::string strList = test::ReadHostText(m_dir.Path() / "UserData" / "Users.dat");
    EXPECT_NE(strList.find("Warden"), std::string::npos);
    EXPECT_EQ(strList.find("\xca\xd8"), std::string::npos) << "no byte of the refused name";
}

// Every window of the title and of a level's battle shown, then the game ended: each window and
// control gave its pictures back as it went, so the interface's caches close empty.
TEST_F(FirstRunTest, AGameFromTheTitleIntoABattleEndsWithNoInterfacePictureHeld)
{
    ASSERT_NO_FATAL_FAILURE(StartTheGame());
    ASSERT_NO_FATAL_FAILURE(WaitOutTheSplash());
    Frame();
    TypeName("Warden");
    ASSERT_TRUE(Shown(WndId::MainMenu));
    // Into the chapter map's first level, its view skipped: the battle with the level's windows.
    ASSERT_TRUE(g_pSceneMgr->EnterScene(BATTLE_LEVEL));
    g_pSceneMgr->SkipSceneView();
    ASSERT_TRUE(m_run.FramesUntil(400, [] { return g_GlobalSetting.GetScenePhase() == ScenePhase::Battle; }));
    for (int i = 0; i < 80; ++i)
        Frame();
    ASSERT_TRUE(Shown(WndId::MainBar));

    EndTheGame();
    // Each cache that was made says at its clear how many it still held.
    std::istringstream log(m_dir.Read("Log.txt"));
    std::vector<std::string> vClears;
    for (std::string strLine; std::getline(log, strLine);)
        if (strLine.find("images is not release") != std::string::npos)
            vClears.push_back(strLine);
    ASSERT_FALSE(vClears.empty());
    for (const std::string& strLine : vClears)
        EXPECT_NE(strLine.find("::Clear, 0 images"), std::string::npos) << strLine;
}

}  // namespace

// A quit signal while a message box waits for the player: the box, which runs in a child
// process the game waits on, closes with its default answer, and the game ends as after any
// quit signal. The boxes here are shown through the platform's box hook, in a child of their own.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/GameApp.h"
#include "app/WinMain.h"
#include "common/ByteReader.h"
#include "common/GlobalSetting.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "scene/UserMgr.h"
#include "tests/support/FileRead.h"
#include "tests/support/GameRun.h"
#include "tests/support/PackBuilder.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"
#include "wnd/WndMgr.h"
#include "world/HeroDataHost.h"
#include "world/WndId.h"

namespace {

// What became of the last box shown.
struct SBox {
    std::string strText;
    bool bShown = false;
    bool bClosedByTheGame = false;  // its child ended by a signal, not by an answer
};
SBox g_box;

// A box as the system shows one: a child process, which answers Cancel once the player gets to
// it. Once it shows, the player presses Ctrl+C (a logout's SIGTERM alike), then goes to answer.
int BoxInAChild(const char* szText, const char*, bool)
{
    g_box.strText = szText;
    g_box.bShown = true;
    int aShown[2], aPlayer[2];
    if (::pipe(aShown) != 0 || ::pipe(aPlayer) != 0)
        return 0;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(aShown[0]);
        ::close(aPlayer[1]);
        [[maybe_unused]] ssize_t n = ::write(aShown[1], "s", 1);
        char c = 0;
        while (::read(aPlayer[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::_exit(IDCANCEL);
    }
    ::close(aShown[1]);
    ::close(aPlayer[0]);
    char c = 0;
    if (pid > 0 && ::read(aShown[0], &c, 1) == 1)
        std::raise(SIGTERM);
    ::close(aShown[0]);
    ::close(aPlayer[1]);
    int nStatus = 0;
    while (pid > 0 && ::waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    g_box.bClosedByTheGame = pid > 0 && WIFSIGNALED(nStatus);
    return pid > 0 && WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 0;
}

bool SigTermIgnored()
{
    struct sigaction old = {};
    return sigaction(SIGTERM, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

bool Shown(WndId eId)
{
    return g_pWndMgr->IsWndVisible(ToInt(eId));
}

// The souls, in the user block at the head of a save (tag, length, version, then the values).
int32_t SoulsIn(const std::vector<uint8_t>& save)
{
    return save.size() < 13 ? -1 : static_cast<int32_t>(CByteReader(ByteSpan(save.data() + 9, 4)).U32());
}

// Start-up fails for want of a pack, and its "FALSE" box shows until the signal closes it; the
// start then ends as a failed one does.
TEST(BoxSignalTest, ASignalWhileTheStartsBoxShowsClosesItAndTheStartEnds)
{
    if (SigTermIgnored())
        GTEST_SKIP() << "SIGTERM is ignored here (a background job)";
    test::ScopedSettings settings;
    Platform::Reset();
    Platform::SetHeadless(true);
    Platform::SetModuleFolder(test::RunFolder());
    g_GlobalSetting = CGlobalSetting();
    g_GameApp = CGameApp();
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Data");
    for (const char* szPack : {"UI", "Script", "Area", "VSound", "VStatic", "VAnimation", "VMagic"})
        ASSERT_TRUE(test::WritePack((dir.Path() / "Data" / (std::string(szPack) + ".pak")).string(),
                                    {{"Readme.txt", "sample"}}));
    g_box = {};
    Platform::SetMessageBoxHook(&BoxInAChild);

    int nResult = 0;
    {
        test::ScopedCurrentDir cd(dir.Path());
        ::testing::internal::CaptureStderr();
        nResult = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
        ::testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(g_box.strText, "FALSE");
    EXPECT_TRUE(g_box.bClosedByTheGame) << "the box stayed until the player answered it";
    EXPECT_EQ(nResult, 3);
    Platform::Reset();
}

// A damaged save gives way to its previous one with a box at the start; the signal closes the
// box, and the game ends through its own exit, its quit save included.
TEST(BoxSignalTest, ASignalWhileTheDamagedSaveBoxShowsClosesItAndTheGameEndsWithItsQuitSave)
{
    if (SigTermIgnored())
        GTEST_SKIP() << "SIGTERM is ignored here (a background job)";
    test::ScopedSettings settings;
    test::TempDir dir;
    test::GameRun run{dir, 1u};
    const std::filesystem::path save = dir.Path() / "UserData" / "Save1.dat";
    ASSERT_NO_FATAL_FAILURE(run.Start());
    ASSERT_TRUE(run.FramesUntil(400, [] { return Shown(WndId::InputBox); }));
    for (char c : std::string("Warden"))
        test::GameRun::Post(WM_CHAR, static_cast<WPARAM>(c));
    test::GameRun::Post(WM_KEYDOWN, VK_RETURN);
    ASSERT_TRUE(run.FramesUntil(10, [&] { return !Shown(WndId::InputBox) && std::filesystem::exists(save); }));
    run.End();
    std::filesystem::copy_file(save, dir.Path() / "UserData" / "Save1.bak",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(save, 7);

    ASSERT_NO_FATAL_FAILURE(run.Start());
    g_box = {};
    Platform::SetMessageBoxHook(&BoxInAChild);
    ASSERT_TRUE(run.FramesUntil(400, [] { return g_box.bShown; }));
    EXPECT_EQ(g_box.strText, "Save 1 was damaged; the previous save was loaded");
    EXPECT_TRUE(g_box.bClosedByTheGame) << "the box stayed until the player answered it";
    EXPECT_FALSE(run.Frame()) << "the signal ends the game";
    EXPECT_EQ(run.ExitCode(), 0);

    g_pUserMgr->AddUserValue(static_cast<int32_t>(UserValue::Souls), 77);
    const int32_t lSouls = g_pUserMgr->GetUserValue(UserValue::Souls);
    run.End();
    EXPECT_EQ(SoulsIn(test::ReadHostFile(save)), lSouls) << "the quit save";
}

}  // namespace

// The entry sequence end to end: engine library, log, banner, start-up and its failures.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/GameApp.h"
#include "app/WinMain.h"
#include "combat/SkillHost.h"
#include "common/EngineGlobals.h"
#include "common/FunText.h"
#include "common/NullLog.h"
#include "common/GlobalSetting.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/ManualClock.h"
#include "tests/support/PackBuilder.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"

namespace {

const char* const PACKS[] = {"UI", "Script", "Area", "VSound", "VStatic",
                             "VAnimation", "VMagic", "VThing", "VStaticUI", "VAniUI"};

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::Reset();
        Platform::SetHeadless(true);
        Platform::SetModuleFolder(test::RunFolder());
        g_GlobalSetting = CGlobalSetting();
        g_GameApp = CGameApp();
    }
    void TearDown() override
    {
        Platform::SetModuleFolder(test::RunFolder());
        Platform::Reset();
    }

    void WritePacks(const char* szLeaveOut = nullptr)
    {
        std::filesystem::create_directories(m_dir.Path() / "Data");
        for (const char* szName : PACKS) {
            if (szLeaveOut && std::string(szLeaveOut) == szName)
                continue;
            ASSERT_TRUE(test::WritePack((m_dir.Path() / "Data" / (std::string(szName) + ".pak")).string(),
                                        {{"Readme.txt", "sample"}}));
        }
    }

    std::string Log() const { return m_dir.Read("Log/Log.txt"); }

    // First, so the block goes back after everything else of the test.
    test::ScopedSettings m_settings;
    test::TempDir m_dir;
    test::ManualClock m_clock{1000};
};

TEST_F(EntryTest, MissingEngineLibraryFailsWithoutLogAndSaysWhy)
{
    test::TempDir empty;
    Platform::SetModuleFolder(empty.Str().c_str());
    test::ScopedCurrentDir cd(m_dir.Path());

    ::testing::internal::CaptureStderr();
    int nResult = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    std::string strErr = ::testing::internal::GetCapturedStderr();

    EXPECT_NE(nResult, 0);
    EXPECT_NE(strErr.find("engine could not be loaded"), std::string::npos) << strErr;
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "Log" / "Log.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.Path() / "UserData"));
}

TEST_F(EntryTest, EngineWithoutLogIsUnloadedAndFails)
{
    // A plain file where the log folder should be leaves the engine nowhere to write.
    m_dir.Write("Log", "not a folder");
    test::ScopedCurrentDir cd(m_dir.Path());

    ::testing::internal::CaptureStderr();
    int nResult = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    std::string strErr = ::testing::internal::GetCapturedStderr();

    EXPECT_NE(nResult, 0);
    EXPECT_NE(strErr.find("log"), std::string::npos) << strErr;
    EXPECT_EQ(g_pEngine, nullptr);
    EXPECT_EQ(g_pLog, GetNullLog());
}

TEST_F(EntryTest, CleanRunOnTheBuiltPacksWritesBannerAndEndsOnQuit)
{
    std::filesystem::create_directory_symlink(std::filesystem::path(test::RunFolder()) / "Data", m_dir.Path() / "Data");
    test::ScopedCurrentDir cd(m_dir.Path());
    PostQuitMessage(0);

    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 0);

    std::string strLog = Log();
    const std::string strBanner = "\n" + std::string(74, '*') + "\n[Game] Begin...\n";
    EXPECT_EQ(strLog.rfind(strBanner, 0), 0u) << strLog;
    EXPECT_EQ(strLog.find(std::string(75, '*')), std::string::npos);
    EXPECT_NE(strLog.find("[CAIMgr] Over"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("[CTestSome]"), std::string::npos) << "the entry clears the debug flag";
    EXPECT_EQ(strLog.find(" false"), std::string::npos) << strLog;
    EXPECT_EQ(g_GameApp.m_bInited, 1);
    EXPECT_EQ(g_GlobalSetting.m_bQuitting, 1);
    EXPECT_EQ(g_GlobalSetting.m_lLanguage, 0);
    EXPECT_EQ(g_pLog, GetNullLog()) << "nothing of the released engine stays reachable";
    EXPECT_EQ(g_pSkillHost, GetNullSkillHost()) << "summons of a later world would ask a released game";
}

TEST_F(EntryTest, MissingPackStopsStartUpWithItsName)
{
    WritePacks("VThing");
    test::ScopedCurrentDir cd(m_dir.Path());

    ::testing::internal::CaptureStderr();
    int nResult = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    std::string strErr = ::testing::internal::GetCapturedStderr();

    EXPECT_NE(nResult, 0);
    std::string strLog = Log();
    EXPECT_NE(strLog.find("g_pFileSystem[VThing] false"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("EventServer..."), std::string::npos);
    EXPECT_NE(strErr.find("FALSE"), std::string::npos) << "the player is told start-up failed";
    EXPECT_EQ(g_GameApp.m_bInited, 0);
    EXPECT_EQ(g_GlobalSetting.m_bQuitting, 0) << "EndGame does not run after a failed start";
}

TEST_F(EntryTest, MissingScriptPackStopsAtTheResourceManager)
{
    WritePacks("Script");
    test::ScopedCurrentDir cd(m_dir.Path());

    ::testing::internal::CaptureStderr();
    EXPECT_NE(WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(Log().find("g_pResMgr false"), std::string::npos);
}

// Every file and folder under a folder, with the files' bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        std::string strBytes = "(folder)";
        if (!entry.is_directory()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            strBytes = ss.str();
        }
        contents[std::filesystem::relative(entry.path(), dir).string()] = strBytes;
    }
    return contents;
}

// A first copy of the game on a folder, in a process of its own: its start-up fails (the folder
// has no packs) and it waits at its "FALSE" box until the player answers it, or it is killed.
class CFirstCopy {
public:
    explicit CFirstCopy(const std::filesystem::path& dir)
    {
        int aReady[2], aAnswer[2];
        if (::pipe(aReady) != 0 || ::pipe(aAnswer) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(aReady[0]);
            ::close(aAnswer[1]);
            s_fdReady = aReady[1];
            s_fdAnswer = aAnswer[0];
            Platform::SetMessageBoxHook(&WaitForTheAnswer);
            std::error_code ec;
            std::filesystem::current_path(dir, ec);
            ::_exit(ec ? 99 : WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL));
        }
        ::close(aReady[1]);
        ::close(aAnswer[0]);
        m_fdAnswer = aAnswer[1];
        char c = 0;
        m_bAtTheBox = m_pid > 0 && ::read(aReady[0], &c, 1) == 1;
        ::close(aReady[0]);
    }
    ~CFirstCopy()
    {
        if (m_pid > 0)
            Kill();
    }
    bool AtTheBox() const { return m_bAtTheBox; }
    // The player answers: the copy ends, and its exit status.
    int Answer()
    {
        ::close(m_fdAnswer);
        m_fdAnswer = -1;
        return Wait();
    }
    void Kill()
    {
        ::kill(m_pid, SIGKILL);
        Wait();
    }

private:
    int Wait()
    {
        int nStatus = 0;
        const pid_t pid = m_pid;
        m_pid = -1;
        if (m_fdAnswer >= 0)
            ::close(m_fdAnswer);
        m_fdAnswer = -1;
        return ::waitpid(pid, &nStatus, 0) == pid && WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }
    static int WaitForTheAnswer(const char*, const char*, bool)
    {
        [[maybe_unused]] ssize_t n = ::write(s_fdReady, "b", 1);
        char c = 0;
        n = ::read(s_fdAnswer, &c, 1);
        return IDOK;
    }

    static inline int s_fdReady = -1;
    static inline int s_fdAnswer = -1;
    pid_t m_pid = -1;
    int m_fdAnswer = -1;
    bool m_bAtTheBox = false;
};

// A double click starts the game twice on one run folder: the second copy says so and ends
// before it writes anything, its log lines included, and the first goes on as if alone. A copy
// killed outright leaves nothing that stops the next start.
TEST_F(EntryTest, ASecondCopyOnTheFolderEndsBeforeItWritesAnything)
{
    CFirstCopy first(m_dir.Path());
    ASSERT_TRUE(first.AtTheBox());
    const std::map<std::string, std::string> before = Contents(m_dir.Path());
    ASSERT_EQ(before.count("Log/Log.txt"), 1u) << "the first copy started";

    std::string strErr;
    int nResult = 0;
    {
        test::ScopedCurrentDir cd(m_dir.Path());
        ::testing::internal::CaptureStderr();
        nResult = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
        strErr = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(nResult, 5);
    EXPECT_NE(strErr.find("the game is already running from this folder: " + m_dir.Str()), std::string::npos) << strErr;
    EXPECT_TRUE(Contents(m_dir.Path()) == before) << "the second copy touched the first one's folder";
    EXPECT_EQ(first.Answer(), 3) << "the first copy went on to its own end";

    CFirstCopy killed(m_dir.Path());
    ASSERT_TRUE(killed.AtTheBox());
    killed.Kill();
    const size_t nLogBefore = Log().size();
    {
        test::ScopedCurrentDir cd(m_dir.Path());
        ::testing::internal::CaptureStderr();
        nResult = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
        strErr = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(nResult, 3) << "started, and stopped only for want of packs";
    EXPECT_EQ(strErr.find("already running"), std::string::npos) << strErr;
    EXPECT_NE(Log().find("[Game] Begin...", nLogBefore), std::string::npos);
}

// A folder of exactly so many characters under a parent, made and made current for the scope
// one level at a time (deeper than the system's path limit too); taken away again at its end.
class CDeepFolder {
public:
    CDeepFolder(const std::filesystem::path& parent, size_t nLength) : m_old(std::filesystem::current_path())
    {
        // As the system names it, links resolved: that is the length the game is given.
        const std::filesystem::path base = std::filesystem::canonical(parent);
        std::filesystem::current_path(base);
        size_t nLeft = nLength - base.string().size();
        while (nLeft > 0) {
            size_t nName = std::min<size_t>(nLeft - 1, 200);
            // Each level takes its separator too: one character alone cannot be a level.
            if (nLeft - 1 - nName == 1)
                --nName;
            const std::string strName(nName, 'd');
            if (::mkdir(strName.c_str(), 0777) != 0 || ::chdir(strName.c_str()) != 0)
                return;
            m_names.push_back(strName);
            nLeft -= nName + 1;
        }
    }
    ~CDeepFolder()
    {
        std::error_code ec;
        for (auto it = m_names.rbegin(); it != m_names.rend(); ++it) {
            for (const auto& entry : std::filesystem::directory_iterator(".", ec))
                std::filesystem::remove_all(entry.path(), ec);
            if (::chdir("..") != 0 || ::rmdir(it->c_str()) != 0)
                break;
        }
        std::filesystem::current_path(m_old, ec);
    }
    // Whatever a run left in the folder.
    static std::vector<std::string> Entries()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path m_old;
    std::vector<std::string> m_names;
};

// The paths are fixed buffers of 260: a game folder too deep for them, whether the folder itself
// or a path under it does not fit, is refused the same way, and nothing is written anywhere
// (a path cut short would root every file at '/').
TEST_F(EntryTest, AGameFolderTooDeepForItsPathsIsRefusedAndNothingIsWritten)
{
    // 247 and "\Log\Log.txt" fill the 260 with the terminator; the folder itself overflows at 260.
    const size_t lengths[] = {247, 248, 259, 260, 261, 1000, PATH_MAX + 100};
    const char* const rooted[] = {"/UserData", "/Log", "/Config.ini"};
    for (size_t nLength : lengths) {
        SCOPED_TRACE(nLength);
        std::map<std::string, bool> there;
        for (const char* szPath : rooted)
            there[szPath] = std::filesystem::exists(szPath);
        CDeepFolder deep(m_dir.Path(), nLength);
        char szProbe[8];
        EXPECT_EQ(GetCurrentDirectory(sizeof(szProbe), szProbe), nLength + 1) << "the size it needs";
        // As a process starts: no folder known yet.
        g_GlobalSetting = CGlobalSetting();

        ::testing::internal::CaptureStderr();
        const int nResult = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
        const std::string strErr = ::testing::internal::GetCapturedStderr();

        if (nLength <= 247) {
            EXPECT_EQ(nResult, 3) << "started, and stopped only for want of packs";
            EXPECT_TRUE(std::filesystem::exists("Log/Log.txt"));
        } else {
            EXPECT_EQ(nResult, 1);
            EXPECT_NE(strErr.find("the game folder's path is too long"), std::string::npos) << strErr;
            EXPECT_EQ(CDeepFolder::Entries(), std::vector<std::string>{});
        }
        for (const char* szPath : rooted) {
            if (!there[szPath] && std::filesystem::exists(szPath)) {
                ADD_FAILURE() << "written at the root: " << szPath;
                std::filesystem::remove_all(szPath);
            }
        }
    }
}

// The entry ends the game and points the folders at the test's own; none of it may reach the
// next test, whose saves would quietly write nothing.
TEST(EntryFixtureTest, ACleanRunLeavesTheSettingsAsFound)
{
    class CleanRun : public EntryTest {
    public:
        void TestBody() override
        {
            std::filesystem::create_directory_symlink(std::filesystem::path(test::RunFolder()) / "Data",
                                                      m_dir.Path() / "Data");
            test::ScopedCurrentDir cd(m_dir.Path());
            PostQuitMessage(0);
            EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 0);
            EXPECT_EQ(g_GlobalSetting.m_bQuitting, 1);
        }
        void Once()
        {
            SetUp();
            TestBody();
            TearDown();
        }
    };
    test::ScopedSettings settings;
    g_GlobalSetting.m_bQuitting = 0;
    Fun_StrCopy(g_GlobalSetting.m_szUserFolder, "Before", sizeof(g_GlobalSetting.m_szUserFolder));
    {
        CleanRun run;
        run.Once();
    }
    EXPECT_EQ(g_GlobalSetting.m_bQuitting, 0);
    EXPECT_STREQ(g_GlobalSetting.m_szUserFolder, "Before");
}

}  // namespace

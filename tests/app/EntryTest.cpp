// The entry sequence end to end: engine library, log, banner, start-up and its failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

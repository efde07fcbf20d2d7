// Saves that a crash cannot lose: a thousand children each save B over A and die at a random
// system call of the engine's writer, a write cut at a random byte; every time the file then
// loads as A or as B, and the sweep of the user folder leaves no temporary behind.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/FunFile.h"
#include "common/GlobalSetting.h"
#include "platform/kxengine/EngineParts.h"
#include "scene/UserList.h"
#include "tests/support/UserFolderKit.h"

namespace {

constexpr int CHILDREN = 1000;

// The plan of one child: the call it dies before (0 = none) and the random bytes of its cuts.
struct SKillPlan {
    int nCalls = 0;
    int nDieAt = 0;
    bool bCutWrite = false;  // the next write call takes the rest of a cut write
    std::mt19937 rng;
};
SKillPlan g_Plan;

// Every write is cut in two at a random byte, so a death can fall between its halves.
size_t DieAtPlannedCall(kx::DiskCall eCall, size_t nBytes)
{
    if (++g_Plan.nCalls == g_Plan.nDieAt)
        ::_exit(0);
    if (eCall != kx::DiskCall::Write || nBytes < 2 || g_Plan.bCutWrite) {
        g_Plan.bCutWrite = false;
        return nBytes;
    }
    g_Plan.bCutWrite = true;
    return std::uniform_int_distribution<size_t>(1, nBytes - 1)(g_Plan.rng);
}

class SaveKillTest : public test::UserFolderTest {
protected:
    void TearDown() override
    {
        kx::g_pfnDiskCallHook = nullptr;
        test::UserFolderTest::TearDown();
    }

    // What the user folder holds besides the given files.
    std::vector<std::string> Strays(const std::vector<std::string>& expected) const
    {
        std::vector<std::string> strays;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path() / "UserData")) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end())
                strays.push_back(name);
        }
        return strays;
    }

    // setUpA puts state A on disk, saveB saves B over it, load describes what loads, field by
    // field, and files are what the folder may hold afterwards.
    void KillWhileSaving(uint32_t uSeed, const std::function<void()>& setUpA, const std::function<void()>& saveB,
                         const std::function<std::string()>& load, const std::vector<std::string>& files)
    {
        setUpA();
        const std::string strA = load();
        // A save that runs to its end counts the calls a child may die before.
        g_Plan = SKillPlan{};
        kx::g_pfnDiskCallHook = DieAtPlannedCall;
        saveB();
        kx::g_pfnDiskCallHook = nullptr;
        const int nCalls = g_Plan.nCalls;
        const std::string strB = load();
        ASSERT_NE(strA, strB);
        ASSERT_GT(nCalls, 2);

        std::mt19937 rng(uSeed);
        int nLoadedA = 0;
        int nLoadedB = 0;
        for (int i = 0; i < CHILDREN; ++i) {
            setUpA();
            // One more than the calls: some children finish their save and die after it.
            const int nDieAt = std::uniform_int_distribution<int>(1, nCalls + 1)(rng);
            const uint32_t uCutSeed = rng();
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                g_Plan = SKillPlan{};
                g_Plan.nDieAt = nDieAt;
                g_Plan.rng.seed(uCutSeed);
                kx::g_pfnDiskCallHook = DieAtPlannedCall;
                saveB();
                ::_exit(0);
            }
            int nStatus = 0;
            ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
            ASSERT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "child " << i;

            m_log.errors.clear();
            const std::string strLoaded = load();
            ASSERT_TRUE(strLoaded == strA || strLoaded == strB)
                << "child " << i << " died before call " << nDieAt << " of " << nCalls << "\nloaded " << strLoaded
                << "\nA " << strA << "\nB " << strB;
            ASSERT_TRUE(m_log.errors.empty()) << "child " << i << ": " << m_log.errors.front();
            (strLoaded == strA ? nLoadedA : nLoadedB)++;

            Fun_RemoveWriteTemps(g_GlobalSetting.m_szUserFolder);
            ASSERT_EQ(Strays(files), std::vector<std::string>{}) << "child " << i;
        }
        // Deaths fall both before and after the file is replaced.
        EXPECT_GT(nLoadedA, CHILDREN / 10);
        EXPECT_GT(nLoadedB, CHILDREN / 10);
    }
};

std::string Describe(CUserList& list)
{
    std::string s = "counter " + std::to_string(list.GetIdCounter()) + " current " +
                    std::to_string(list.GetCurrentId());
    for (int32_t i = 0; i < CUserList::MAX_USERS; ++i) {
        if (const ST_UserSlot* p = list.GetUser(i))
            s += " | " + std::to_string(p->m_wUserId) + " " + p->m_szName + " " + std::to_string(p->m_byDifficulty);
    }
    return s;
}

TEST_F(SaveKillTest, TheUserListLoadsAsTheOldOrTheNewList)
{
    // The previous generation differs from both, so a fall-back to it would show.
    CUserList older;
    older.AddUser("Older");
    const std::vector<uint8_t> olderBytes = older.ToBytes();
    CUserList a;
    for (const char* sz : {"Ann", "Bo", "Cy"})
        a.AddUser(sz);
    const std::vector<uint8_t> aBytes = a.ToBytes();
    CUserList b;
    b.FromBytes(aBytes);
    b.DeleteUser("Ann");
    b.AddUser("Dee");
    b.GetUser(0)->m_byDifficulty = 2;

    auto setUpA = [&] {
        WriteUserFile("Users.dat", std::string(aBytes.begin(), aBytes.end()));
        WriteUserFile("Users.bak", std::string(olderBytes.begin(), olderBytes.end()));
    };
    auto saveB = [&] { b.Write(); };
    auto load = [] {
        CUserList list;
        list.Load();
        return Describe(list);
    };
    KillWhileSaving(20240034u, setUpA, saveB, load, {"Users.dat", "Users.bak"});
}

}  // namespace

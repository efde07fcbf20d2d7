// Saves that a crash cannot lose: a thousand children each save B over A and die at a random
// system call of the engine's writer, a write cut at a random byte; every time the file then
// loads as A or as B, and the next start of the user manager leaves no temporary behind. Then the
// whole life of the profiles, killed at every kind of step.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/FunText.h"
#include "common/GlobalSetting.h"
#include "platform/kxengine/EngineParts.h"
#include "platform/win/WinPlatform.h"
#include "scene/UserData.h"
#include "scene/UserList.h"
#include "scene/UserMgr.h"
#include "tests/support/SaveKit.h"
#include "tests/support/UserFolderKit.h"
#include "world/ConfigMgr.h"
#include "world/Goods.h"

// The address sanitizer's, when the test runs under it.
extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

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

// A child that takes its plan, puts in the hook that kills it and does the work, ending at its
// planned call or after the work; the parent waits for it. Call under ASSERT_NO_FATAL_FAILURE.
template <typename Hook, typename Work>
void RunKilledChild(int nDieAt, uint32_t uCutSeed, Hook&& hook, Work&& work, const std::string& strWho)
{
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        g_Plan = SKillPlan{};
        g_Plan.nDieAt = nDieAt;
        g_Plan.rng.seed(uCutSeed);
        hook();
        work();
        ::_exit(0);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << strWho;
}

// The user folder of a kill test, in memory where the system has a memory folder: a killed
// process, unlike a power cut, loses nothing written before it died, synced or not, so the
// disk's slow syncs would only stretch the test.
class CKillFolder {
public:
    CKillFolder()
        : m_dir(std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                          : std::filesystem::temp_directory_path())
    {
        std::memcpy(m_szOld, g_GlobalSetting.m_szUserFolder, sizeof(m_szOld));
        Fun_StrCopy(g_GlobalSetting.m_szUserFolder, m_dir.Str().c_str(), sizeof(g_GlobalSetting.m_szUserFolder));
    }
    ~CKillFolder() { std::memcpy(g_GlobalSetting.m_szUserFolder, m_szOld, sizeof(m_szOld)); }
    CKillFolder(const CKillFolder&) = delete;
    CKillFolder& operator=(const CKillFolder&) = delete;

    const std::filesystem::path& Path() const { return m_dir.Path(); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        m_dir.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    std::string Read(const std::string& name) const { return m_dir.Read(name); }

private:
    test::TempDir m_dir;
    char m_szOld[sizeof(g_GlobalSetting.m_szUserFolder)];
};

// What the folder holds besides the given files.
std::vector<std::string> Strays(const std::filesystem::path& folder, const std::vector<std::string>& expected)
{
    std::vector<std::string> strays;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            strays.push_back(name);
    }
    return strays;
}

// setUpA puts state A in the folder, saveB saves B over it, load describes what loads, field by
// field, and files are what the folder may hold afterwards. Nothing may be logged while loading:
// a save that had to fall back on its previous one was damaged.
void KillWhileSaving(uint32_t uSeed, const CKillFolder& folder, test::CaptureLog& log,
                     const std::function<void()>& setUpA, const std::function<void()>& saveB,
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
        // Under the address sanitizer freed memory waits in quarantine and the process grows;
        // every fork copies the page tables of all of it, so it goes back to the system now and then.
        if (i % 50 == 0 && __sanitizer_purge_allocator)
            __sanitizer_purge_allocator();
        setUpA();
        // One more than the calls: some children finish their save and die after it.
        const int nDieAt = std::uniform_int_distribution<int>(1, nCalls + 1)(rng);
        const uint32_t uCutSeed = rng();
        ASSERT_NO_FATAL_FAILURE(RunKilledChild(
            nDieAt, uCutSeed, [] { kx::g_pfnDiskCallHook = DieAtPlannedCall; }, saveB, "child " + std::to_string(i)));

        log.errors.clear();
        const std::string strLoaded = load();
        ASSERT_TRUE(strLoaded == strA || strLoaded == strB)
            << "child " << i << " died before call " << nDieAt << " of " << nCalls << "\nloaded " << strLoaded << "\nA "
            << strA << "\nB " << strB;
        ASSERT_TRUE(log.errors.empty()) << "child " << i << ": " << log.errors.front();
        (strLoaded == strA ? nLoadedA : nLoadedB)++;

        // The next start sweeps what the death left.
        ASSERT_TRUE(g_pUserMgr->Init());
        ASSERT_EQ(Strays(folder.Path(), files), std::vector<std::string>{}) << "child " << i;
    }
    // Deaths fall both before and after the file is replaced.
    EXPECT_GT(nLoadedA, CHILDREN / 10);
    EXPECT_GT(nLoadedB, CHILDREN / 10);
}

class SaveKillTest : public test::UserFolderTest {
protected:
    void TearDown() override
    {
        kx::g_pfnDiskCallHook = nullptr;
        test::UserFolderTest::TearDown();
    }
};

std::string Describe(CUserList& list)
{
    std::string s =
        "counter " + std::to_string(list.GetIdCounter()) + " current " + std::to_string(list.GetCurrentId());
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

    const CKillFolder folder;
    auto setUpA = [&] {
        folder.Write("Users.dat", aBytes);
        folder.Write("Users.bak", olderBytes);
    };
    auto saveB = [&] { b.Write(); };
    auto load = [] {
        CUserList list;
        list.Load();
        return Describe(list);
    };
    KillWhileSaving(20240034u, folder, m_log, setUpA, saveB, load, {"Users.dat", "Users.bak"});
}

}  // namespace

namespace {

// The profile: its blocks hold values, heroes, skills, goods in the bag and on heroes, counters
// and a layout, so a half-taken save would show in some field.
class ProfileKillTest : public test::SaveTest {
protected:
    void TearDown() override
    {
        kx::g_pfnDiskCallHook = nullptr;
        test::SaveTest::TearDown();
    }

    // Every field of the profile that reads as the save holds it.
    static std::string Describe(const CUserData& data)
    {
        std::string s = "values";
        for (int32_t t = 0; t < 4; ++t)
            s += " " + std::to_string(data.GetUserValue(t));
        s += " | heroes";
        for (int32_t h = 0; h < USER_HEROES; ++h)
            s += " " + std::to_string(data.GetHeroLv(h)) + "/" + std::to_string(data.GetHeroExp(h));
        s += " | skills";
        // Ids 1..256 reach every key.
        for (int32_t lId = 1; lId <= 256; ++lId) {
            if (data.GetSkillLv(lId) || data.GetSkillExp(lId))
                s += " " + std::to_string(lId) + ":" + std::to_string(data.GetSkillLv(lId)) + "/" +
                    std::to_string(data.GetSkillExp(lId));
        }
        s += " | drops";
        for (int32_t c = 0; c < DROP_CLASSES; ++c)
            for (int32_t t = 0; t < DROP_TYPES; ++t)
                s += " " + std::to_string(data.GetDropCount(c, t));
        s += " | goods";
        for (int32_t i = 0; i < USER_CONTAINERS; ++i) {
            const CContainer* pContainer = data.GetContainer(i);
            for (int32_t lLoc = 0; lLoc < pContainer->GetMaxSize(); ++lLoc) {
                if (const CGoods* pGoods = pContainer->GetGoods(lLoc))
                    s += " " + std::to_string(i) + ":" + GoodsText(pGoods);
            }
        }
        int32_t lLen = 0;
        const uint8_t* pLayout = data.GetLayoutBlob(lLen);
        s += " | layout " + std::to_string(lLen) + " bytes";
        uint32_t uSum = 0;
        for (int32_t i = 0; i < lLen; ++i)
            uSum = uSum * 31 + pLayout[i];
        return s + " sum " + std::to_string(uSum);
    }
};

TEST_F(ProfileKillTest, TheProfileLoadsAsTheOldOrTheNewSave)
{
    Fun_StrCopy(g_GlobalSetting.m_szSaveName, "Save1", sizeof(g_GlobalSetting.m_szSaveName));
    // The previous save differs from both, so a fall-back to it would show.
    ASSERT_TRUE(m_pData->Save());
    const std::vector<uint8_t> older = ReadUserFile("Save1.dat");
    FillProfile(*m_pData);
    ASSERT_TRUE(m_pData->Save());
    const std::vector<uint8_t> a = ReadUserFile("Save1.dat");
    // B: other values, a skill more, goods moved and taken, another layout.
    m_pData->SetUserValue(0, 7);
    m_pData->SetHeroExp(1, 424242);
    m_pData->SetSkillLv(402, 5);
    CContainer* pBag = m_pData->GetContainer(USER_BAG);
    CGoods* pMoved = pBag->GetGoods(0);
    ASSERT_NE(pMoved, nullptr);
    ASSERT_TRUE(pBag->RemoveGoods(pMoved));
    ASSERT_TRUE(pBag->AddGoods(pMoved, 50));
    const uint8_t layout[] = {9, 8, 7};
    m_pData->SetLayoutBlob(layout, sizeof(layout));

    const CKillFolder folder;
    auto setUpA = [&] {
        folder.Write("Save1.dat", a);
        folder.Write("Save1.bak", older);
        // The manager's start, after each child, leaves no save current.
        Fun_StrCopy(g_GlobalSetting.m_szSaveName, "Save1", sizeof(g_GlobalSetting.m_szSaveName));
    };
    auto saveB = [&] { m_pData->Save(); };
    auto load = [] {
        CUserData loaded;
        EXPECT_TRUE(loaded.CreateContainers());
        EXPECT_TRUE(loaded.LoadUserData("Save1"));
        return Describe(loaded);
    };
    KillWhileSaving(20240035u, folder, m_log, setUpA, saveB, load, {"Save1.dat", "Save1.bak"});
}

}  // namespace

namespace {

// The whole of a profile's life through the user manager, as the game lives it: a seeded run of
// steps, each from the game as the last one left it, killed at random system calls of the
// engine's writer and of the moves and deletes. After every kill the next start must load each
// listed user as a state that user had saved, list no user without a save, and give a new user
// an id that names no save file there.
constexpr int KILLS_PER_STEP = 100;

void DieAtPlannedFileCall(Platform::FileCall)
{
    if (++g_Plan.nCalls == g_Plan.nDieAt)
        ::_exit(0);
}

class ProfileLifeKillTest : public ProfileKillTest {
protected:
    void SetUp() override
    {
        ProfileKillTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pFolder = std::make_unique<CKillFolder>();
    }
    void TearDown() override
    {
        Platform::g_pfnFileCallHook = nullptr;
        m_pFolder.reset();
        ProfileKillTest::TearDown();
    }

    using Files = std::map<std::string, std::string>;
    Files Snapshot() const
    {
        Files files;
        for (const auto& entry : std::filesystem::directory_iterator(m_pFolder->Path())) {
            const std::string name = entry.path().filename().string();
            files[name] = m_pFolder->Read(name);
        }
        return files;
    }
    void Restore(const Files& files) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_pFolder->Path()))
            std::filesystem::remove(entry.path());
        for (const auto& [name, bytes] : files)
            m_pFolder->Write(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    // The game's start: the list read, the current user's save loaded.
    static void Start()
    {
        Platform::Reset();
        ASSERT_TRUE(g_pUserMgr->Init());
        if (!g_GlobalSetting.m_CurUser.IsEmpty())
            g_pUserMgr->LoadUserSave(g_GlobalSetting.m_CurUser.m_wUserId);
    }
    static void Hook()
    {
        kx::g_pfnDiskCallHook = DieAtPlannedCall;
        Platform::g_pfnFileCallHook = DieAtPlannedFileCall;
    }
    static void Unhook()
    {
        kx::g_pfnDiskCallHook = nullptr;
        Platform::g_pfnFileCallHook = nullptr;
    }

    std::unique_ptr<CKillFolder> m_pFolder;
};

TEST_F(ProfileLifeKillTest, EveryKillLeavesEachListedUserWithASaveItHadAndNewIdsNameNoSave)
{
    std::mt19937 rng(20261217u);
    auto Pick = [&rng](int32_t lLow, int32_t lHigh) {
        return std::uniform_int_distribution<int32_t>(lLow, lHigh)(rng);
    };
    // A level won: the furthest scene and souls rise, a hero learns, goods drop into the bag,
    // the layout is kept; one save.
    auto LevelWon = [&](int32_t lScene) {
        const int32_t lSouls = Pick(1, 5000);
        const int32_t lExp = Pick(1, 900);
        // Each level's goods land in a stretch of the bag of their own.
        const int32_t lLoc = (lScene - 101) * 41 + Pick(0, 40);
        const uint16_t wAttack = static_cast<uint16_t>(Pick(1, 60000));
        const uint8_t byLayout = static_cast<uint8_t>(Pick(0, 255));
        return std::function<void()>([=] {
            g_pUserMgr->SetUserValue(UserValue::MaxScene, lScene);
            g_pUserMgr->AddUserValue(0, lSouls);
            g_pUserMgr->SetHeroExp(2, lExp);
            g_pUserMgr->SetSkillLv(304, 1);
            CGoods* pGoods = MakeGoods(CConfigMgr::MakeGoodsId(4, 1, 1), wAttack);
            ASSERT_TRUE(g_pUserMgr->GetContainer(USER_BAG)->AddGoods(pGoods, lLoc));
            const uint8_t layout[] = {byLayout, 1, 2, 3};
            g_pUserMgr->SetLayoutBlob(layout, sizeof(layout));
            EXPECT_TRUE(g_pUserMgr->SaveUserData());
        });
    };
    // Goods moved: the first in the bag goes to another place of the bag or onto hero 2; one save.
    auto GoodsMoved = [&] {
        const int32_t lTo = Pick(140, 164);
        const bool bOntoHero = Pick(0, 1) == 1;
        return std::function<void()>([=] {
            CContainer* pBag = g_pUserMgr->GetContainer(USER_BAG);
            for (int32_t lLoc = 0; lLoc < pBag->GetMaxSize(); ++lLoc) {
                if (CGoods* pGoods = pBag->GetGoods(lLoc)) {
                    ASSERT_TRUE(pBag->RemoveGoods(pGoods));
                    ASSERT_TRUE(bOntoHero ? g_pUserMgr->GetContainer(2)->AddGoods(pGoods, 3)
                                          : pBag->AddGoods(pGoods, lTo));
                    break;
                }
            }
            EXPECT_TRUE(g_pUserMgr->SaveUserData());
        });
    };
    const struct {
        const char* szWhat;
        std::function<void()> step;
    } steps[] = {
        {"a new profile", [] { g_pUserMgr->AddUser("Ann"); }},
        {"a level won", LevelWon(102)},
        {"goods moved", GoodsMoved()},
        {"a second user", [] { g_pUserMgr->AddUser("Bo"); }},
        {"the second user's level won", LevelWon(101)},
        {"a third user", [] { g_pUserMgr->AddUser("Cy"); }},
        {"the second user deleted", [] { g_pUserMgr->DeleteUser("Bo"); }},
        {"the first user chosen", [] { g_pUserMgr->SelectUser("Ann"); }},
        {"the first user's next level won", LevelWon(103)},
        {"the current user deleted", [] { g_pUserMgr->DeleteUser("Ann"); }},
    };

    // The run without kills: the folder before each step, the calls each makes, and every state
    // each user's save held.
    std::map<int32_t, std::set<std::string>> saved;
    auto Note = [&] {
        for (int32_t i = 0; i < CUserList::MAX_USERS; ++i) {
            if (const ST_UserSlot* pSlot = g_pUserMgr->GetUser(i)) {
                const uint16_t wId = pSlot->m_wUserId;
                CUserData data;
                ASSERT_TRUE(data.CreateContainers());
                ASSERT_TRUE(data.LoadUserData(("Save" + std::to_string(wId)).c_str()));
                saved[wId].insert(Describe(data));
            }
        }
    };
    std::vector<Files> before;
    std::vector<int> calls;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.szWhat);
        before.push_back(Snapshot());
        Start();
        g_Plan = SKillPlan{};
        Hook();
        s.step();
        Unhook();
        calls.push_back(g_Plan.nCalls);
        ASSERT_GT(g_Plan.nCalls, 2);
        Start();
        Note();
    }
    ASSERT_EQ(saved.size(), 3u);

    std::mt19937 killRng(20261218u);
    for (size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE(steps[k].szWhat);
        for (int i = 0; i < KILLS_PER_STEP; ++i) {
            if (i % 50 == 0 && __sanitizer_purge_allocator)
                __sanitizer_purge_allocator();
            Restore(before[k]);
            Start();
            const int nDieAt = std::uniform_int_distribution<int>(1, calls[k] + 1)(killRng);
            const uint32_t uCutSeed = killRng();
            ASSERT_NO_FATAL_FAILURE(RunKilledChild(
                nDieAt, uCutSeed, [this] { Hook(); }, steps[k].step, "kill " + std::to_string(i)));
            const std::string strAt = "kill " + std::to_string(i) + " before call " + std::to_string(nDieAt) + " of " +
                std::to_string(calls[k]);

            // The next start, and every listed user chosen in turn.
            Start();
            const Files files = Snapshot();
            for (int32_t u = 0; u < CUserList::MAX_USERS; ++u) {
                const ST_UserSlot* pSlot = g_pUserMgr->GetUser(u);
                if (!pSlot)
                    break;
                const uint16_t wId = pSlot->m_wUserId;
                ASSERT_TRUE(files.count("Save" + std::to_string(wId) + ".dat"))
                    << strAt << ": user " << wId << " has no save";
                ASSERT_TRUE(g_pUserMgr->LoadUserSave(wId)) << strAt;
                ASSERT_TRUE(saved[wId].count(Describe(*g_pUserMgr->GetUserData())))
                    << strAt << ": user " << wId << " loads " << Describe(*g_pUserMgr->GetUserData());
            }
            ASSERT_EQ(Platform::MessageBoxTexts(), std::vector<std::string>{}) << strAt;
            // A new user's id names none of the save files there.
            if (!g_pUserMgr->GetUser(CUserList::MAX_USERS - 1)) {
                ASSERT_TRUE(g_pUserMgr->AddUser("New")) << strAt;
                const std::string strSave = "Save" + std::to_string(g_GlobalSetting.m_CurUser.m_wUserId);
                for (const char* szSuffix : {".dat", ".bak", ".dat.damaged"})
                    ASSERT_FALSE(files.count(strSave + szSuffix))
                        << strAt << ": " << strSave + szSuffix << " written over";
            }
        }
    }
}

}  // namespace

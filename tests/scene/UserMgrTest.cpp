// The user manager on the headless world with a user folder of its own: what each change tells
// the windows, profiles added, deleted and selected with their saves, a save that cannot be read
// starting again from a fresh one, saves that fail telling of it, the current save's name given,
// a furthest scene the scene table lacks, and the start-up checks and sweep.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/GlobalSetting.h"
#include "platform/win/WinPlatform.h"
#include "scene/SceneMgrScript.h"
#include "scene/UserData.h"
#include "scene/UserDataFile.h"
#include "scene/UserMgr.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/RefusedFile.h"
#include "tests/support/SaveKit.h"
#include "world/GameEvt.h"
#include "world/Goods.h"

namespace {

namespace fs = std::filesystem;
using Ids = test::EvtIds;

class UserMgrTest : public test::SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Again, now that the engine writes into the test's user folder.
        ASSERT_TRUE(g_pUserMgr->Init());
    }

    static Ids Loaded(int n) { return Ids(static_cast<size_t>(n), {GameEvtType::User, UserEvt::Loaded}); }
};

TEST_F(UserMgrTest, EachChangeTellsTheWindowsAndRefusedOnesTellNothing)
{
    const struct Case {
        const char* szWhat;
        void (*pfnChange)();
        int nSub;  // 0: nothing is told; else a UserEvt
        int32_t (*pfnRead)();
        int32_t lWant;
        const char* szLine = nullptr;  // the error line of a refusal
    } cases[] = {
        {"souls set", [] { g_pUserMgr->SetUserValue(0, 40); }, EventIdOf(UserEvt::ValueChanged),
         [] { return g_pUserMgr->GetUserValue(0); }, 40},
        {"the furthest scene added to", [] { g_pUserMgr->AddUserValue(1, 3); }, EventIdOf(UserEvt::ValueChanged),
         [] { return g_pUserMgr->GetUserValue(1); }, 3},
        {"an unknown value added to", [] { g_pUserMgr->AddUserValue(4, 1); }, 0,
         [] { return g_pUserMgr->GetUserValue(4); }, 0, "CUserMgr::AddUserValue, user value 4 is unknown!"},
        {"an unknown value set", [] { g_pUserMgr->SetUserValue(-1, 1); }, 0,
         [] { return g_pUserMgr->GetUserValue(-1); }, 0, "CUserMgr::SetUserValue, user value -1 is unknown!"},
        {"a hero's level", [] { g_pUserMgr->SetHeroLv(1, 12); }, EventIdOf(UserEvt::HeroChanged),
         [] { return g_pUserMgr->GetHeroLv(1); }, 12},
        {"hero 4's level", [] { g_pUserMgr->SetHeroLv(4, 12); }, 0, [] { return g_pUserMgr->GetHeroLv(4); }, 0},
        {"a hero's experience", [] { g_pUserMgr->SetHeroExp(3, 900); }, EventIdOf(UserEvt::HeroChanged),
         [] { return g_pUserMgr->GetHeroExp(3); }, 900},
        {"hero -1's experience", [] { g_pUserMgr->SetHeroExp(-1, 900); }, 0, [] { return g_pUserMgr->GetHeroExp(-1); },
         0},
        {"a skill's level", [] { g_pUserMgr->SetSkillLv(203, 2); }, EventIdOf(UserEvt::SkillChanged),
         [] { return g_pUserMgr->GetSkillLv(203); }, 2},
        {"a skill's souls", [] { g_pUserMgr->SetSkillExp(203, 75); }, EventIdOf(UserEvt::SkillChanged),
         [] { return g_pUserMgr->GetSkillExp(203); }, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_log.errors.clear();
        test::EventRecorder events({GameEvtType::User});
        c.pfnChange();
        EXPECT_EQ(c.pfnRead(), c.lWant);
        if (c.szLine) {
            EXPECT_EQ(m_log.errors, std::vector<std::string>{c.szLine});
        }
        if (c.nSub == 0) {
            EXPECT_TRUE(events.heard.empty());
            continue;
        }
        ASSERT_EQ(events.Ids(), (Ids{{GameEvtType::User, c.nSub}}));
        EXPECT_EQ(events.heard[0].pSender, nullptr);
        EXPECT_TRUE(events.heard[0].data.empty());
    }
    // No hero outside the four got anything.
    for (int32_t h = 0; h < 4; ++h)
        EXPECT_EQ(g_pUserMgr->GetHeroLv(h), h == 1 ? 12 : 0);
}

TEST_F(UserMgrTest, AddingAUserSavesANewProfileAndLoadsItAgain)
{
    test::EventRecorder events({GameEvtType::User});
    g_pUserMgr->AddUser("A");

    EXPECT_EQ(events.Ids(), Loaded(2)) << "once for the new save, once for the selection";
    EXPECT_EQ(g_GlobalSetting.m_CurUser.m_wUserId, 1);
    EXPECT_STREQ(g_GlobalSetting.m_szSaveName, "Save1");
    EXPECT_EQ(g_GlobalSetting.m_bUserLoaded, 1);
    EXPECT_EQ(g_pUserMgr->GetHeroLv(2), 1);
    EXPECT_EQ(ReadUserFile("Save1.dat").size(), 191u);
    EXPECT_TRUE(fs::exists(UserFile("Users.dat")));
    ASSERT_NE(g_pUserMgr->FindUser("A"), nullptr);
    EXPECT_EQ(g_pUserMgr->GetUser(0), g_pUserMgr->FindUser("A"));
}

TEST_F(UserMgrTest, DeletingAUserRemovesItsSavesAndIdsOnlyGrow)
{
    g_pUserMgr->AddUser("A");
    g_pUserMgr->AddUser("B");
    ASSERT_TRUE(g_pUserMgr->SaveUserData());  // B's, with A's kept as its previous save
    g_pUserMgr->SelectUser("A");
    g_pUserMgr->SetUserValue(0, 5);
    ASSERT_TRUE(g_pUserMgr->SaveUserData());
    ASSERT_TRUE(fs::exists(UserFile("Save1.bak")));
    WriteUserFile("Save1.dat.damaged", {1});

    g_pUserMgr->DeleteUser("A");

    for (const char* szFile : {"Save1.dat", "Save1.bak", "Save1.dat.damaged"})
        EXPECT_FALSE(fs::exists(UserFile(szFile))) << szFile;
    EXPECT_TRUE(fs::exists(UserFile("Save2.dat")));
    ASSERT_NE(g_pUserMgr->GetUser(0), nullptr);
    EXPECT_STREQ(g_pUserMgr->GetUser(0)->m_szName, "B");
    EXPECT_EQ(g_pUserMgr->GetUser(0)->m_wUserId, 2);
    EXPECT_EQ(g_pUserMgr->GetUser(1), nullptr);
    // The current user was A: the first left is selected and its save loaded.
    EXPECT_EQ(g_GlobalSetting.m_CurUser.m_wUserId, 2);
    EXPECT_STREQ(g_GlobalSetting.m_szSaveName, "Save2");
    g_pUserMgr->AddUser("C");
    EXPECT_EQ(g_pUserMgr->FindUser("C")->m_wUserId, 3);
}

TEST_F(UserMgrTest, DeletingTheLastUserDropsItsProfileSoNoSaveBringsItBack)
{
    g_pUserMgr->AddUser("A");
    g_pUserMgr->SetUserValue(0, 77);

    g_pUserMgr->DeleteUser("A");

    EXPECT_TRUE(g_GlobalSetting.m_CurUser.IsEmpty());
    EXPECT_STREQ(g_GlobalSetting.m_szSaveName, "");
    EXPECT_EQ(g_pUserMgr->GetUserValue(0), 0);
    EXPECT_EQ(g_GlobalSetting.m_bUserLoaded, 0);
    EXPECT_FALSE(g_pUserMgr->SaveUserData());
    EXPECT_FALSE(fs::exists(UserFile("Save1.dat")));
}

// A user whose save cannot be read starts again, told by the load's box, from a fresh profile
// written at once under its own name, the unreadable file set aside: what is played from then on
// is saved.
TEST_F(UserMgrTest, AnUnreadableSaveStartsAFreshProfileThatIsSaved)
{
    g_pUserMgr->AddUser("A");
    FillProfile(*g_pUserMgr->GetUserData());
    ASSERT_TRUE(g_pUserMgr->SaveUserData());
    const std::vector<uint8_t> saved = ReadUserFile("Save1.dat");
    const std::vector<uint8_t> damaged(saved.begin(), saved.begin() + 60);
    const struct {
        const char* szWhat;
        bool bDat, bBak;  // each damaged when there
    } cases[] = {
        {"save and previous save damaged", true, true},
        {"the save damaged, no previous one", true, false},
        {"neither there", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        for (const char* sz : {"Save1.dat", "Save1.bak", "Save1.dat.damaged"})
            fs::remove(UserFile(sz));
        if (c.bDat)
            WriteUserFile("Save1.dat", damaged);
        if (c.bBak)
            WriteUserFile("Save1.bak", damaged);
        Platform::Reset();
        test::EventRecorder events({GameEvtType::User});

        EXPECT_FALSE(g_pUserMgr->LoadUserSave(1));

        EXPECT_EQ(Platform::MessageBoxTexts(), std::vector<std::string>{"LoadUserData fail"});
        EXPECT_EQ(events.Ids(), Loaded(1));
        EXPECT_EQ(g_GlobalSetting.m_bUserLoaded, 1);
        EXPECT_STREQ(g_GlobalSetting.m_szSaveName, "Save1");
        EXPECT_EQ(g_pUserMgr->GetHeroLv(2), 1) << "a new profile's";
        EXPECT_EQ(g_pUserMgr->GetContainer(USER_BAG)->GetGoodsNum(), 0);
        EXPECT_EQ(ReadUserFile("Save1.dat").size(), 191u) << "written at once";
        if (c.bDat) {
            EXPECT_EQ(ReadUserFile("Save1.dat.damaged"), damaged);
        }
        // Play goes on and is kept.
        g_pUserMgr->SetUserValue(0, 321);
        ASSERT_TRUE(g_pUserMgr->SaveUserData());
        ASSERT_TRUE(g_pUserMgr->LoadUserSave(1));
        EXPECT_EQ(g_pUserMgr->GetUserValue(0), 321);
    }
}

// A save the system would not let the game open may be the only copy of the profile: no fresh
// profile is written over it, none is current, and nothing of this run is saved under its name.
TEST_F(UserMgrTest, ASaveTheGameMayNotOpenLoadsNoProfileAndIsNeverWrittenOver)
{
    g_pUserMgr->AddUser("A");
    FillProfile(*g_pUserMgr->GetUserData());
    ASSERT_TRUE(g_pUserMgr->SaveUserData());
    const std::vector<uint8_t> saved = ReadUserFile("Save1.dat");
    const std::string strBox =
        "Save 1 is left as it is: " + CUserDataFile::PathOf("Save1", ".dat") + " cannot be opened: Permission denied";
    {
        test::RefusedFile refused(test::RefusedFile::Call::Read, "/Save1.dat", EACCES);
        const struct {
            const char* szHow;
            bool bChosen;  // by the profile window, else loaded at the start
        } ways[] = {{"the start's load", false}, {"the profile window's choice", true}};
        for (const auto& way : ways) {
            SCOPED_TRACE(way.szHow);
            Platform::Reset();
            test::EventRecorder events({GameEvtType::User});
            if (way.bChosen)
                g_pUserMgr->SelectUser("A");
            else
                EXPECT_FALSE(g_pUserMgr->LoadUserSave(1));
            EXPECT_EQ(Platform::MessageBoxTexts(), (std::vector<std::string>{strBox, "LoadUserData fail"}));
            EXPECT_EQ(events.Ids(), Ids{});
            EXPECT_EQ(g_GlobalSetting.m_bUserLoaded, 0);
            EXPECT_TRUE(g_GlobalSetting.m_CurUser.IsEmpty());
            EXPECT_STREQ(g_GlobalSetting.m_szSaveName, "");
            g_pUserMgr->AddUserValue(0, 9);
            EXPECT_FALSE(g_pUserMgr->SaveUserData());
            EXPECT_EQ(ReadUserFile("Save1.dat"), saved);
        }
    }
    // The next start, with the file readable again, loads it.
    ASSERT_TRUE(g_pUserMgr->Init());
    ASSERT_TRUE(g_pUserMgr->LoadUserSave(1));
    EXPECT_EQ(g_pUserMgr->GetUserValue(0), 123456);
}

// Every save that does not reach the disk tells the player once, and the caller hears of it.
TEST_F(UserMgrTest, ASaveThatIsNotWrittenShowsTheWriteBoxOnce)
{
    g_pUserMgr->AddUser("A");
    const std::vector<uint8_t> before = ReadUserFile("Save1.dat");
    fs::remove(UserFile("Save1.dat"));
    // A folder where the file should be: the engine cannot rename its new file over it.
    fs::create_directory(UserFile("Save1.dat"));
    Platform::Reset();
    g_pUserMgr->SetUserValue(0, 5);
    EXPECT_FALSE(g_pUserMgr->SaveUserData());
    EXPECT_EQ(Platform::MessageBoxTexts(), std::vector<std::string>{"Save Fail:Write File Fail Save1"});

    // A current user that lost its save name is told of the same way.
    fs::remove(UserFile("Save1.dat"));
    Platform::Reset();
    m_log.errors.clear();
    g_GlobalSetting.m_szSaveName[0] = '\0';
    EXPECT_FALSE(g_pUserMgr->SaveUserData());
    EXPECT_EQ(Platform::MessageBoxTexts(), std::vector<std::string>{"Save Fail:Write File Fail Save1"});
    EXPECT_EQ(m_log.errors, std::vector<std::string>{"CUserMgr::SaveUserData, A has no save name"});

    // Once the game quits, no save is written, nor a lost name told of.
    Platform::Reset();
    g_GlobalSetting.m_bQuitting = 1;
    EXPECT_TRUE(g_pUserMgr->SaveUserData());
    EXPECT_TRUE(Platform::MessageBoxTexts().empty());
    EXPECT_FALSE(fs::exists(UserFile("Save1.dat")));
    g_GlobalSetting.m_bQuitting = 0;

    // At start the windows are made, and closed, before the current user's save is loaded:
    // nothing is saved then, and no box stops the start.
    Platform::Reset();
    g_GlobalSetting.m_bUserLoaded = 0;
    EXPECT_FALSE(g_pUserMgr->SaveUserData());
    EXPECT_TRUE(Platform::MessageBoxTexts().empty());
}

TEST_F(UserMgrTest, TheCurrentSaveNameCanBeGivenToReloadOrRenewIt)
{
    g_pUserMgr->AddUser("A");
    g_pUserMgr->SetUserValue(0, 31);
    ASSERT_TRUE(g_pUserMgr->SaveUserData());
    g_pUserMgr->SetUserValue(0, 99);
    test::EventRecorder events({GameEvtType::User});

    // A scene's close reloads the save by the current name, which the load's reset empties.
    ASSERT_TRUE(g_pUserMgr->LoadUser(g_GlobalSetting.m_szSaveName));
    EXPECT_EQ(g_pUserMgr->GetUserValue(0), 31);
    EXPECT_STREQ(g_GlobalSetting.m_szSaveName, "Save1");
    ASSERT_TRUE(g_pUserMgr->NewUserData(g_GlobalSetting.m_szSaveName));
    EXPECT_EQ(g_pUserMgr->GetUserValue(0), 0);
    EXPECT_STREQ(g_GlobalSetting.m_szSaveName, "Save1");
    EXPECT_EQ(events.Ids(), Loaded(2));

    EXPECT_FALSE(g_pUserMgr->LoadUser(""));
    EXPECT_STREQ(g_GlobalSetting.m_szSaveName, "Save1") << "an empty name changes nothing";
}

// The title's Start enters the furthest scene, so a save naming one the scene table lacks must
// not send it to an empty map: the highest level below is read, the first level when none. The
// save keeps what it held until play moves on, so a mended table finds the progress again.
TEST_F(UserMgrTest, AFurthestSceneTheTableLacksIsPlayedAsTheHighestLevelBelowAndSavedAsRead)
{
    for (int i = 1; i <= CSceneMgrScript::CAGE_FILES; ++i)
        m_files.Add("Cage_" + std::to_string(i) + ".cse", {});
    std::string strScenes;
    for (int lId : {1, 101, 102, 105, 201})
        strScenes += "Scene\t" + std::to_string(lId) + "\tBattle01\tBattle01\t66+95\t96+95\t2\t200\n";
    m_files.Add("Scene.cse", std::vector<uint8_t>(strScenes.begin(), strScenes.end()));
    CSceneMgrScript script;
    ASSERT_TRUE(script.Init()) << ::testing::PrintToString(m_log.errors);
    struct Installed {
        CSceneMgrScript* pOld = g_pSceneMgrScript;
        ~Installed() { g_pSceneMgrScript = pOld; }
    } installed;
    g_pSceneMgrScript = &script;
    g_pUserMgr->AddUser("A");
    // The user block comes first: tag, length, then the furthest scene at 10.
    auto Written = [this] {
        const std::vector<uint8_t> bytes = ReadUserFile("Save1.dat");
        return bytes.size() < 19 ? -1 : static_cast<int32_t>(CByteReader(ByteSpan(bytes.data() + 15, 4)).U32());
    };

    const struct Case {
        const char* szWhat;
        int32_t lSaved;
        int32_t lRead;      // the same: nothing is logged
        int32_t lAdvanced;  // where play takes it next, 0 for nowhere
    } cases[] = {
        {"a new profile", 0, 0, 0},
        {"a level of the table", 102, 102, 0},
        {"the highest level", 201, 201, 0},
        {"between two levels", 104, 102, 0},
        {"between two levels, then won", 104, 102, 105},
        {"between two others", 150, 105, 0},
        {"between two others, then won", 150, 105, 201},
        {"above every level", 300, 201, 0},
        {"below every level", 50, 101, 0},
        {"below every level and 0", -4, 101, 102},
        {"the title, which is no level", 1, 101, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_pUserMgr->SetUserValue(1, c.lSaved);
        ASSERT_TRUE(g_pUserMgr->SaveUserData());
        m_log.errors.clear();
        ASSERT_TRUE(g_pUserMgr->LoadUserSave(1));
        EXPECT_EQ(g_pUserMgr->GetUserValue(1), c.lRead);
        if (c.lRead == c.lSaved) {
            EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
        } else {
            EXPECT_EQ(m_log.errors,
                      std::vector<std::string>{"CUserMgr::LoadUser, Save1 is damaged: furthest scene " +
                                               std::to_string(c.lSaved) + " is no level, " + std::to_string(c.lRead) +
                                               " is read"});
        }
        ASSERT_TRUE(g_pUserMgr->SaveUserData());
        EXPECT_EQ(Written(), c.lSaved) << "saved again as it was read";
        ASSERT_TRUE(g_pUserMgr->LoadUserSave(1));
        EXPECT_EQ(g_pUserMgr->GetUserValue(1), c.lRead) << "and read again the same";
        if (c.lAdvanced != 0) {
            g_pUserMgr->SetUserValue(1, c.lAdvanced);
            ASSERT_TRUE(g_pUserMgr->SaveUserData());
            EXPECT_EQ(Written(), c.lAdvanced) << "play's own once it moves on";
        }
    }
}

TEST_F(UserMgrTest, StartUpSweepsCutWritesAndRefusesHeroSkillsSharingASaveKey)
{
    WriteUserFile("Save1.dat.tmpAb12Cd", {1, 2});
    WriteUserFile("Users.dat.tmpZZ99zz", {3});
    WriteUserFile("Save1.bak.tmp000000", {4});
    WriteUserFile("Save1.dat", {5});
    ASSERT_TRUE(g_pUserMgr->Init());
    EXPECT_FALSE(fs::exists(UserFile("Save1.dat.tmpAb12Cd")));
    EXPECT_FALSE(fs::exists(UserFile("Users.dat.tmpZZ99zz")));
    EXPECT_FALSE(fs::exists(UserFile("Save1.bak.tmp000000")));
    EXPECT_EQ(ReadUserFile("Save1.dat"), std::vector<uint8_t>{5});

    // 357 keeps its level and souls under 101's key.
    ASSERT_TRUE(Load("Actor.cse", test::Lines({"Knight\tKnight\t0\t10669\t11+12\t100\t8000\t101001\t101+102\tx\tx",
                                               "Archer\tArcher\t3\t10666\t21+22\t150\t10000\t201001\t201+357\tx\tx"})));
    EXPECT_FALSE(g_pUserMgr->Init());
    EXPECT_TRUE(m_log.HasError("CUserMgr::Init, skills 101 and 357 share the save key 101!"));
    ASSERT_TRUE(Load("Actor.cse", test::Lines({"Knight\tKnight\t0\t10669\t11+12\t100\t8000\t101001\t101+102\tx\tx",
                                               "Archer\tArcher\t3\t10666\t21+22\t150\t10000\t201001\t201+356\tx\tx"})));
    EXPECT_TRUE(g_pUserMgr->Init());
}

}  // namespace

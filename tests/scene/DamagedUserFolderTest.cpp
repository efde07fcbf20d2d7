// User folders that lost or damaged something, or that the system keeps from the game (another
// user's files, a full disk, a move refused), from the profile a player had played to 104: after
// the game's start, a new profile and a won level, every file that held progress is still there
// with its bytes (or kept aside as damaged), and every listed user whose save was whole loads.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/GlobalSetting.h"
#include "platform/win/WinPlatform.h"
#include "scene/UserData.h"
#include "scene/UserList.h"
#include "scene/UserMgr.h"
#include "tests/support/FileRead.h"
#include "tests/support/FixtureProfiles.h"
#include "tests/support/RefusedFile.h"
#include "tests/support/SaveKit.h"

namespace {

namespace fs = std::filesystem;
using Files = test::UserFiles;

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t nLen)
{
    bytes.resize(nLen);
    return bytes;
}

class DamagedUserFolderTest : public test::SaveTest {
protected:
    static std::vector<uint8_t> FixtureFile(const std::string& strName)
    {
        return test::ReadHostFile(test::FixtureFolder(104) + "/" + strName);
    }
    // What a profile loads as, by the save name, without touching the folder; "" when it does
    // not load.
    std::string Progress(const std::vector<uint8_t>& bytes)
    {
        CUserData data;
        EXPECT_TRUE(data.CreateContainers());
        std::vector<uint8_t> copy = bytes;
        if (!data.GetFile().ReadFromBytes(copy))
            return "";
        std::string s;
        for (int32_t t = 0; t < 4; ++t)
            s += std::to_string(data.GetUserValue(t)) + " ";
        for (int32_t h = 0; h < USER_HEROES; ++h)
            s += std::to_string(data.GetHeroLv(h)) + "/" + std::to_string(data.GetHeroExp(h)) + " ";
        return s;
    }
};

TEST_F(DamagedUserFolderTest, NoFileThatHeldProgressIsLostByAStartANewProfileAndAWonLevel)
{
    using Call = test::RefusedFile::Call;
    const std::vector<uint8_t> list = FixtureFile("Users.dat");
    const std::vector<uint8_t> save = FixtureFile("Save1.dat");
    ASSERT_EQ(list.size(), 86u);
    ASSERT_FALSE(save.empty());
    const std::string strPlayed = Progress(save);
    ASSERT_NE(strPlayed, "");
    // The same list with a second user, id 2.
    std::vector<uint8_t> listTwo = list;
    listTwo[2] = 2;  // the counter
    listTwo[6 + 16] = 2;
    std::memcpy(&listTwo[6 + 16 + 2], "Bo", 3);
    listTwo[6 + 16 + 15] = 1;
    std::vector<uint8_t> refused = list;
    refused[6 + 15] = 9;  // a difficulty the game does not know

    struct Refusal {
        Call eCall;
        const char* szNameEnd;
        int nErrno;
    };
    const struct Case {
        const char* szWhat;
        Files files;
        // What the system refuses for the whole run: another user's file, a full disk.
        std::vector<Refusal> refusals = {};
        // The new profile is made; when it is not, the level is won by whoever is current.
        bool bNewUser = true;
        // Folders in the way of the names damaged files are set aside under.
        std::vector<std::string> folders = {};
        // A user deleted in a run before, whose list then was damaged.
        const char* szDeleted = nullptr;
    } cases[] = {
        {"a whole folder", {{"Users.dat", list}, {"Save1.dat", save}, {"Save1.bak", save}}},
        {"the list missing", {{"Save1.dat", save}, {"Save1.bak", save}}},
        {"the list cut", {{"Users.dat", Cut(list, 40)}, {"Save1.dat", save}, {"Save1.bak", save}}},
        {"the list refused", {{"Users.dat", refused}, {"Save1.dat", save}, {"Save1.bak", save}}},
        {"the list refused, an earlier refused one kept",
         {{"Users.dat", refused}, {"Users.dat.damaged", {1, 2}}, {"Save1.dat", save}}},
        {"a save without a list entry", {{"Users.dat", list}, {"Save1.dat", save}, {"Save7.dat", save}}},
        {"a list entry without a save", {{"Users.dat", listTwo}, {"Save1.dat", save}}},
        {"the list missing, only a previous save", {{"Save1.bak", save}, {"Save4.dat.damaged", {3}}}},
        {"save and previous save unreadable",
         {{"Users.dat", list}, {"Save1.dat", Cut(save, 30)}, {"Save1.bak", Cut(save, 31)}}},
        {"a damaged save set aside before",
         {{"Users.dat", list}, {"Save1.dat", Cut(save, 30)}, {"Save1.bak", save}, {"Save1.dat.damaged", {4, 4}}}},
        {"save and previous save damaged, an older damaged one kept",
         {{"Users.dat", list},
          {"Save1.dat", Cut(save, 30)},
          {"Save1.bak", Cut(save, 31)},
          {"Save1.dat.damaged", {4, 4}}}},
        {"a folder where the damaged save would go",
         {{"Users.dat", list}, {"Save1.dat", Cut(save, 30)}, {"Save1.bak", Cut(save, 31)}},
         {},
         true,
         {"Save1.dat.damaged", "Save1.bak.damaged"}},
        {"damaged saves that cannot be moved aside",
         {{"Users.dat", list}, {"Save1.dat", Cut(save, 30)}, {"Save1.bak", Cut(save, 31)}},
         {{Call::Move, "/Save1.dat", EACCES}}},
        {"another user's save",
         {{"Users.dat", list}, {"Save1.dat", save}, {"Save1.bak", save}},
         {{Call::Read, "/Save1.dat", EACCES}}},
        {"another user's save, no previous one",
         {{"Users.dat", list}, {"Save1.dat", save}},
         {{Call::Read, "/Save1.dat", EACCES}}},
        {"another user's list",
         {{"Users.dat", list}, {"Save1.dat", save}, {"Save1.bak", save}},
         {{Call::Read, "/Users.dat", EACCES}},
         false},
        {"another user's list and save, a previous list",
         {{"Users.dat", listTwo}, {"Users.bak", list}, {"Save1.dat", save}, {"Save2.dat", save}},
         {{Call::Read, "/Users.dat", EACCES}, {Call::Read, "/Save1.dat", EACCES}},
         false},
        {"a full disk for the list",
         {{"Users.dat", list}, {"Save1.dat", save}, {"Save1.bak", save}},
         {{Call::Write, "/Users.dat", ENOSPC}},
         false},
        {"the list damaged after a delete",
         {{"Users.dat", listTwo}, {"Save1.dat", save}, {"Save2.dat", save}, {"Save2.bak", save}},
         {},
         true,
         {},
         "Bo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        SetUserFolder(c.files);
        for (const std::string& strFolder : c.folders)
            fs::create_directories(m_userDir / strFolder);
        Platform::Reset();
        std::string strDeletedSave;
        if (c.szDeleted) {
            // That run deleted the user; then its list was cut.
            ASSERT_TRUE(g_pUserMgr->Init());
            ASSERT_NE(g_pUserMgr->FindUser(c.szDeleted), nullptr);
            strDeletedSave = "Save" + std::to_string(g_pUserMgr->FindUser(c.szDeleted)->m_wUserId) + ".";
            g_pUserMgr->DeleteUser(c.szDeleted);
            WriteUserFile("Users.dat", Cut(ReadUserFile("Users.dat"), 40));
        }

        // The game's start, the profile window's new user (the player's old name when the list
        // lost it), a level won and the game quit.
        uint16_t wPlayer = 0;
        bool bMade = false;
        int32_t lSoulsBefore = 0;
        {
            std::vector<std::unique_ptr<test::RefusedFile>> refused;
            for (const Refusal& r : c.refusals)
                refused.push_back(std::make_unique<test::RefusedFile>(r.eCall, r.szNameEnd, r.nErrno));
            ASSERT_TRUE(g_pUserMgr->Init());
            if (!g_GlobalSetting.m_CurUser.IsEmpty())
                g_pUserMgr->LoadUserSave(g_GlobalSetting.m_CurUser.m_wUserId);
            const bool bFull = g_pUserMgr->GetUser(CUserList::MAX_USERS - 1) != nullptr;
            if (!bFull) {
                bMade = g_pUserMgr->AddUser(g_pUserMgr->FindUser("Warden") ? "Wren" : "Warden");
                EXPECT_EQ(bMade, c.bNewUser);
            }
            wPlayer = g_GlobalSetting.m_CurUser.m_wUserId;
            lSoulsBefore = g_pUserMgr->GetUserValue(0);
            g_pUserMgr->SetUserValue(UserValue::MaxScene, 102);
            g_pUserMgr->AddUserValue(0, 250);
            EXPECT_EQ(g_pUserMgr->SaveUserData(), wPlayer != 0);
            EXPECT_EQ(g_pUserMgr->SaveUserData(), wPlayer != 0);
        }

        const Files after = UserFolder();
        const std::string strPlayerSave = "Save" + std::to_string(wPlayer) + ".";
        for (const auto& [name, bytes] : c.files) {
            SCOPED_TRACE(name);
            if (bMade) {
                EXPECT_NE(name.rfind(strPlayerSave, 0), 0u) << "the new user's save names a file that was there";
            }
            // The player's own delete takes the user's saves and changes the list; a profile
            // that played on is saved over by its play.
            if (c.szDeleted && (name.rfind(strDeletedSave, 0) == 0 || name == "Users.dat"))
                continue;
            if (name.rfind(strPlayerSave, 0) == 0)
                continue;
            // Still there as it was, or set aside as damaged under a name of its own, or kept as
            // the previous generation when play saved over it.
            const auto dot = name.rfind('.');
            const std::string strPrevious = name.substr(0, dot) + ".bak";
            bool bKept = (after.count(name) && after.at(name) == bytes) ||
                (name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0 && after.count(strPrevious) &&
                 after.at(strPrevious) == bytes);
            for (const auto& [afterName, afterBytes] : after)
                bKept = bKept || (afterName.rfind(name + ".damaged", 0) == 0 && afterBytes == bytes);
            EXPECT_TRUE(bKept);
        }
        // A file the game could not open is never moved nor written over, whoever plays on.
        for (const Refusal& r : c.refusals) {
            const std::string strName = std::string(r.szNameEnd).substr(1);
            if (r.eCall == Call::Read && c.files.count(strName)) {
                EXPECT_TRUE(after.count(strName) && after.at(strName) == c.files.at(strName))
                    << strName << " was touched";
            }
        }
        // The play is in the save of whoever played it.
        if (wPlayer != 0) {
            const std::string strSave = "Save" + std::to_string(wPlayer);
            CUserData mine;
            ASSERT_TRUE(mine.CreateContainers());
            ASSERT_TRUE(mine.LoadUserData(strSave.c_str()));
            EXPECT_EQ(mine.GetUserValue(static_cast<int32_t>(UserValue::MaxScene)), 102);
            EXPECT_EQ(mine.GetUserValue(0), lSoulsBefore + 250);
        }
        // Save 1's progress reads as played wherever it was whole.
        bool bPlayedThere = false;
        for (const auto& [name, bytes] : c.files)
            bPlayedThere = bPlayedThere || (name.rfind("Save1.", 0) == 0 && bytes == save);
        if (bPlayedThere && wPlayer != 1) {
            EXPECT_TRUE((after.count("Save1.dat") && Progress(after.at("Save1.dat")) == strPlayed) ||
                        (after.count("Save1.bak") && Progress(after.at("Save1.bak")) == strPlayed));
        }
        // At the next start every listed user whose whole save was there loads, and no save is
        // left of a user the list does not hold but the player made in this run.
        ASSERT_TRUE(g_pUserMgr->Init());
        for (int32_t i = 0; i < CUserList::MAX_USERS; ++i) {
            const ST_UserSlot* pUser = g_pUserMgr->GetUser(i);
            if (!pUser)
                break;
            const std::string strSave = "Save" + std::to_string(pUser->m_wUserId);
            SCOPED_TRACE(pUser->m_szName);
            bool bHadSave = pUser->m_wUserId == wPlayer;
            for (const auto& [name, bytes] : c.files) {
                bHadSave =
                    bHadSave || ((name == strSave + ".dat" || name == strSave + ".bak") && Progress(bytes) != "");
            }
            if (!bHadSave)
                continue;
            CUserData theirs;
            ASSERT_TRUE(theirs.CreateContainers());
            EXPECT_TRUE(theirs.LoadUserData(strSave.c_str()));
        }
        for (const auto& [name, bytes] : UserFolder()) {
            const bool bSave = name.rfind("Save", 0) == 0;
            bool bOwned = !bSave || c.files.count(name);
            for (int32_t i = 0; bSave && i < CUserList::MAX_USERS; ++i) {
                const ST_UserSlot* pUser = g_pUserMgr->GetUser(i);
                bOwned = bOwned || (pUser && name.rfind("Save" + std::to_string(pUser->m_wUserId) + ".", 0) == 0);
            }
            for (const auto& [before, bytesBefore] : c.files)
                bOwned = bOwned || name.rfind(before + ".damaged", 0) == 0;
            EXPECT_TRUE(bOwned) << name << " belongs to no user";
        }
    }
}

}  // namespace

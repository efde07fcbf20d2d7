// User folders that lost or damaged something, from the profile a player had played to 104: after
// the game's start, a new profile and a won level, every file that held progress is still there
// with its bytes (or kept aside as damaged), and the profiles that were there load as before.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/GlobalSetting.h"
#include "platform/win/WinPlatform.h"
#include "scene/UserData.h"
#include "scene/UserList.h"
#include "scene/UserMgr.h"
#include "tests/support/FileRead.h"
#include "tests/support/FixtureProfiles.h"
#include "tests/support/SaveKit.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<uint8_t>>;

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
    Files Folder() const
    {
        Files files;
        for (const auto& entry : fs::directory_iterator(m_userDir))
            files[entry.path().filename().string()] = ReadUserFile(entry.path().filename().string());
        return files;
    }
    void SetFolder(const Files& files) const
    {
        for (const auto& entry : fs::directory_iterator(m_userDir))
            fs::remove(entry.path());
        for (const auto& [name, bytes] : files)
            WriteUserFile(name, bytes);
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
    const std::vector<uint8_t> list = FixtureFile("Users.dat");
    const std::vector<uint8_t> save = FixtureFile("Save1.dat");
    ASSERT_EQ(list.size(), 86u);
    ASSERT_FALSE(save.empty());
    const std::string strPlayed = Progress(save);
    ASSERT_NE(strPlayed, "");
    // The same list with a second user, id 2, whose save is gone.
    std::vector<uint8_t> listTwo = list;
    listTwo[2] = 2;  // the counter
    listTwo[6 + 16] = 2;
    std::memcpy(&listTwo[6 + 16 + 2], "Bo", 3);
    listTwo[6 + 16 + 15] = 1;
    std::vector<uint8_t> refused = list;
    refused[6 + 15] = 9;  // a difficulty the game does not know

    const struct Case {
        const char* szWhat;
        Files files;
        // A damaged file that gives way, as an earlier damaged one is kept and not it.
        const char* szGivesWay = nullptr;
    } cases[] = {
        {"a whole folder", {{"Users.dat", list}, {"Save1.dat", save}, {"Save1.bak", save}}},
        {"the list missing", {{"Save1.dat", save}, {"Save1.bak", save}}},
        {"the list cut", {{"Users.dat", Cut(list, 40)}, {"Save1.dat", save}, {"Save1.bak", save}}},
        {"the list refused", {{"Users.dat", refused}, {"Save1.dat", save}, {"Save1.bak", save}}},
        {"the list refused, an earlier refused one kept",
         {{"Users.dat", refused}, {"Users.dat.damaged", {1, 2}}, {"Save1.dat", save}},
         "Users.dat"},
        {"a save without a list entry", {{"Users.dat", list}, {"Save1.dat", save}, {"Save7.dat", save}}},
        {"a list entry without a save", {{"Users.dat", listTwo}, {"Save1.dat", save}}},
        {"the list missing, only a previous save", {{"Save1.bak", save}, {"Save4.dat.damaged", {3}}}},
        {"save and previous save unreadable",
         {{"Users.dat", list}, {"Save1.dat", Cut(save, 30)}, {"Save1.bak", Cut(save, 31)}}},
        {"a damaged save set aside before",
         {{"Users.dat", list}, {"Save1.dat", Cut(save, 30)}, {"Save1.bak", save}, {"Save1.dat.damaged", {4, 4}}},
         "Save1.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        SetFolder(c.files);
        Platform::Reset();

        // The game's start, the profile window's new user (the player's old name when the list
        // lost it), a level won and the game quit.
        ASSERT_TRUE(g_pUserMgr->Init());
        if (!g_GlobalSetting.m_CurUser.IsEmpty())
            g_pUserMgr->LoadUserSave(g_GlobalSetting.m_CurUser.m_wUserId);
        ASSERT_TRUE(g_pUserMgr->AddUser(g_pUserMgr->FindUser("Warden") ? "Wren" : "Warden"));
        const uint16_t wNewId = g_GlobalSetting.m_CurUser.m_wUserId;
        g_pUserMgr->SetUserValue(UserValue::MaxScene, 102);
        g_pUserMgr->AddUserValue(0, 250);
        ASSERT_TRUE(g_pUserMgr->SaveUserData());
        ASSERT_TRUE(g_pUserMgr->SaveUserData());

        const Files after = Folder();
        const std::string strNew = "Save" + std::to_string(wNewId);
        for (const auto& [name, bytes] : c.files) {
            SCOPED_TRACE(name);
            if (c.szGivesWay && name == c.szGivesWay)
                continue;
            EXPECT_NE(name.rfind(strNew + ".", 0), 0u) << "the new user's save names a file that was there";
            // Still there as it was, or set aside as damaged, or (a list) kept as the previous one.
            const auto it = after.find(name);
            const bool bKept = (it != after.end() && it->second == bytes) ||
                (after.count(name + ".damaged") && after.at(name + ".damaged") == bytes) ||
                (name == "Users.dat" && after.count("Users.bak") && after.at("Users.bak") == bytes);
            EXPECT_TRUE(bKept);
        }
        // The new user's play is in its save.
        CUserData mine;
        ASSERT_TRUE(mine.CreateContainers());
        ASSERT_TRUE(mine.LoadUserData(strNew.c_str()));
        EXPECT_EQ(mine.GetUserValue(static_cast<int32_t>(UserValue::MaxScene)), 102);
        EXPECT_EQ(mine.GetUserValue(0), 250);
        // Save 1's progress reads as played wherever it was whole.
        bool bPlayedThere = false;
        for (const auto& [name, bytes] : c.files)
            bPlayedThere = bPlayedThere || (name.rfind("Save1.", 0) == 0 && bytes == save);
        if (bPlayedThere) {
            EXPECT_TRUE((after.count("Save1.dat") && Progress(after.at("Save1.dat")) == strPlayed) ||
                        (after.count("Save1.bak") && Progress(after.at("Save1.bak")) == strPlayed));
        }
    }
}

}  // namespace

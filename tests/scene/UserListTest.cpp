// The five profiles of Users.dat: adding, deleting and selecting users, the file's bytes, the
// damaged lists that give way to the previous generation and are kept aside, new ids past every
// save on disk, the order of list and save files, and writes that fail.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "platform/win/WinPlatform.h"
#include "scene/UserList.h"
#include "tests/support/RefusedFile.h"
#include "tests/support/UserFolderKit.h"

namespace {

// What the list asked of the saves, in order.
class CSaveCalls final : public IUserSaveHost {
public:
    bool NewUserSave(int32_t lUserId) override { return Note("new", lUserId); }
    bool LoadUserSave(int32_t lUserId) override { return Note("load", lUserId); }
    bool DeleteUserSave(int32_t lUserId) override { return Note("delete", lUserId); }
    int32_t HighestSaveId() override { return lHighestSave; }
    void UnloadUserSave() override { calls.push_back("unload"); }

    std::vector<std::string> calls;
    int32_t lHighestSave = 0;
    bool bRefuseNew = false;
    // Heard at each call, before it is noted.
    std::function<void(const std::string&, int32_t)> onCall;

private:
    bool Note(const char* szWhat, int32_t lUserId)
    {
        if (onCall)
            onCall(szWhat, lUserId);
        calls.push_back(std::string(szWhat) + " " + std::to_string(lUserId));
        return !(bRefuseNew && std::strcmp(szWhat, "new") == 0);
    }
};

std::string Str(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A list image of users given as (id, name, difficulty), the rest of the slots emptied.
struct SUser {
    uint16_t wId;
    const char* szName;
    uint8_t byDifficulty;
};
std::string Image(uint16_t wCounter, uint16_t wCurrent, std::vector<SUser> users)
{
    std::string s;
    auto put16 = [&s](uint16_t w) {
        s += static_cast<char>(w & 0xFF);
        s += static_cast<char>(w >> 8);
    };
    put16(1);
    put16(wCounter);
    put16(wCurrent);
    users.resize(CUserList::MAX_USERS, SUser{0, "", 1});
    for (const SUser& u : users) {
        put16(u.wId);
        char szName[13] = {};
        std::strncpy(szName, u.szName, sizeof(szName) - 1);
        s.append(szName, sizeof(szName));
        s += static_cast<char>(u.byDifficulty);
    }
    return s;
}

class UserListTest : public test::UserFolderTest {
protected:
    std::vector<std::string> UsedSlots(CUserList& list)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < CUserList::MAX_USERS; ++i) {
            if (ST_UserSlot* p = list.GetUser(i))
                names.push_back(std::to_string(p->m_wUserId) + ":" + p->m_szName);
        }
        return names;
    }

    CSaveCalls m_saves;
    CUserList m_list{&m_saves};
};

using Texts = std::vector<std::string>;

TEST_F(UserListTest, IdsOnlyGrowAndLaterUsersMoveUp)
{
    m_list.AddUser("A");
    m_list.AddUser("B");
    m_list.DeleteUser("A");
    EXPECT_EQ(UsedSlots(m_list), (Texts{"2:B"}));
    m_list.AddUser("C");
    EXPECT_EQ(UsedSlots(m_list), (Texts{"2:B", "3:C"}));
    EXPECT_EQ(m_list.GetIdCounter(), 3);
    EXPECT_EQ(m_saves.calls, (Texts{"new 1", "load 1", "new 2", "load 2", "delete 1", "new 3", "load 3"}));

    // The file holds what the list holds, and reads back the same.
    EXPECT_EQ(ReadUserFile("Users.dat"), Str(m_list.ToBytes()));
    EXPECT_EQ(ReadUserFile("Users.dat"), Image(3, 3, {{2, "B", 1}, {3, "C", 1}}));
    CUserList again;
    again.Load();
    EXPECT_EQ(again.ToBytes(), m_list.ToBytes());
    EXPECT_EQ(g_GlobalSetting.m_CurUser.m_wUserId, 3);
    EXPECT_STREQ(g_GlobalSetting.m_CurUser.m_szName, "C");
}

TEST_F(UserListTest, DeletingTheCurrentUserSelectsTheFirstLeftOrNone)
{
    m_list.AddUser("A");
    m_list.AddUser("B");
    m_list.AddUser("C");
    m_saves.calls.clear();

    // Another user than the current one: the current one stays.
    m_list.DeleteUser("A");
    EXPECT_EQ(g_GlobalSetting.m_CurUser.m_wUserId, 3);
    EXPECT_EQ(m_saves.calls, (Texts{"delete 1"}));

    m_saves.calls.clear();
    m_list.DeleteUser("C");
    EXPECT_EQ(g_GlobalSetting.m_CurUser.m_wUserId, 2);
    EXPECT_EQ(m_list.GetCurrentId(), 2);
    EXPECT_EQ(m_saves.calls, (Texts{"load 2", "delete 3"}));

    // The last user: no one is current and the loaded save is dropped, but the file keeps the
    // deleted id, which matches no slot at the next start.
    m_saves.calls.clear();
    m_list.DeleteUser("B");
    EXPECT_TRUE(g_GlobalSetting.m_CurUser.IsEmpty());
    EXPECT_EQ(m_saves.calls, (Texts{"unload", "delete 2"}));
    EXPECT_EQ(ReadUserFile("Users.dat"), Image(3, 2, {}));

    g_GlobalSetting.m_CurUser.m_wUserId = 2;
    CUserList again;
    again.Load();
    EXPECT_EQ(again.GetCurrentId(), 2);
    EXPECT_TRUE(g_GlobalSetting.m_CurUser.IsEmpty());
    EXPECT_EQ(again.GetUser(0), nullptr);
}

TEST_F(UserListTest, NamesKeepTwelveCharactersAndNewUsersStartAtNormal)
{
    m_list.AddUser("ABCDEFGHIJKL");
    ST_UserSlot* pSlot = m_list.FindUser("ABCDEFGHIJKL");
    ASSERT_NE(pSlot, nullptr);
    EXPECT_EQ(pSlot->m_szName[12], '\0');
    EXPECT_EQ(pSlot->m_byDifficulty, 1);
    EXPECT_EQ(g_GlobalSetting.m_CurUser.m_byDifficulty, 1);

    // A name given twice makes two slots; the name finds the first; names match exactly.
    m_list.AddUser("Ann");
    m_list.AddUser("Ann");
    EXPECT_EQ(m_list.FindUser("Ann")->m_wUserId, 2);
    EXPECT_EQ(m_list.FindUser("ann"), nullptr);
    EXPECT_EQ(m_list.FindUser("An"), nullptr);
    EXPECT_EQ(m_list.FindUser(nullptr), nullptr);
    // The selection ends with the last added Ann's save loaded, found by name: the first Ann.
    EXPECT_EQ(m_saves.calls.back(), "load 2");

    for (int32_t lIndex : {-1, 3, 4, 5})
        EXPECT_EQ(m_list.GetUser(lIndex), nullptr) << lIndex;
}

TEST_F(UserListTest, WhatTheProfileWindowMustPreventEndsTheProgram)
{
    const struct {
        const char* szWhat;
        std::function<void(CUserList&)> act;
        const char* szLine;
    } cases[] = {
        {"adding an empty name", [](CUserList& l) { l.AddUser(""); }, "AddUser, the name is empty"},
        {"adding a sixth user",
         [](CUserList& l) {
             for (const char* sz : {"1", "2", "3", "4", "5", "6"})
                 l.AddUser(sz);
         },
         "AddUser, no empty slot for 6"},
        {"adding a name longer than 12", [](CUserList& l) { l.AddUser("ABCDEFGHIJKLM"); },
         "SelectUser, no user ABCDEFGHIJKLM"},
        {"selecting a name not in the list", [](CUserList& l) { l.SelectUser("Nobody"); },
         "SelectUser, no user Nobody"},
        {"deleting a name not in the list", [](CUserList& l) { l.DeleteUser("Nobody"); },
         "DeleteUser, no user Nobody"},
        {"deleting an empty name", [](CUserList& l) { l.DeleteUser(""); }, "DeleteUser, no user !"},
    };
    m_log.bEchoErrors = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_DEATH(
            {
                CUserList list;
                c.act(list);
            },
            c.szLine);
    }
}

TEST_F(UserListTest, ADamagedListGivesWayToThePreviousGeneration)
{
    const std::string strGood = Image(4, 4, {{2, "Bea", 0}, {4, "Dan", 2}});
    const std::string strPrevious = Image(2, 1, {{1, "Al", 1}, {2, "Bea", 0}});
    const struct {
        const char* szWhat;
        std::string strFile;
        const char* szReason;  // nullptr: the file is whole
    } cases[] = {
        {"a good list", strGood, nullptr},
        {"85 bytes", strGood.substr(0, 85), "length 85, not 86"},
        {"87 bytes", strGood + '\0', "length 87, not 86"},
        {"an empty file", "", "length 0, not 86"},
        {"a used slot after an empty one", Image(4, 4, {{2, "Bea", 0}, {0, "", 1}, {4, "Dan", 2}}),
         "slot 2 is used after an empty one"},
        {"a name without an id", Image(4, 4, {{2, "Bea", 0}, {0, "Dan", 2}}), "slot 1 has a name but id 0"},
        {"an id without a name", Image(4, 4, {{2, "Bea", 0}, {4, "", 2}}), "slot 1 has no name"},
        {"a repeated id", Image(4, 4, {{4, "Bea", 0}, {4, "Dan", 2}}), "slots 0 and 1 share id 4"},
        {"an id above the counter", Image(3, 2, {{2, "Bea", 0}, {4, "Dan", 2}}), "slot 1 has id 4 above the counter 3"},
        {"the current id above the counter", Image(4, 5, {{2, "Bea", 0}}), "current id 5 above the counter 4"},
        {"a difficulty above hard", Image(4, 4, {{2, "Bea", 3}}), "slot 0 has difficulty 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_log.errors.clear();
        WriteUserFile("Users.dat", c.strFile);
        WriteUserFile("Users.bak", strPrevious);
        CUserList list;
        EXPECT_TRUE(list.Load());
        if (!c.szReason) {
            EXPECT_EQ(Str(list.ToBytes()), strGood);
            EXPECT_EQ(g_GlobalSetting.m_CurUser.m_wUserId, 4);
            EXPECT_TRUE(m_log.errors.empty());
            continue;
        }
        EXPECT_EQ(Str(list.ToBytes()), strPrevious);
        EXPECT_STREQ(g_GlobalSetting.m_CurUser.m_szName, "Al");
        EXPECT_TRUE(m_log.HasError(std::string("Users.dat is damaged: ") + c.szReason)) << testing::PrintToString(m_log.errors);

        // Without a good previous generation the list starts empty.
        std::filesystem::remove(m_dir.Path() / "UserData" / "Users.bak");
        EXPECT_TRUE(list.Load());
        EXPECT_EQ(Str(list.ToBytes()), Image(0, 0, {}));
        EXPECT_TRUE(g_GlobalSetting.m_CurUser.IsEmpty());
        WriteUserFile("Users.bak", c.strFile);
        EXPECT_TRUE(list.Load());
        EXPECT_EQ(Str(list.ToBytes()), Image(0, 0, {}));
        EXPECT_TRUE(m_log.HasError(std::string("Users.bak is damaged: ") + c.szReason));
    }

    // No list at all is a first start, not damage.
    std::filesystem::remove(m_dir.Path() / "UserData" / "Users.dat");
    std::filesystem::remove(m_dir.Path() / "UserData" / "Users.bak");
    m_log.errors.clear();
    CUserList list;
    EXPECT_TRUE(list.Load());
    EXPECT_EQ(Str(list.ToBytes()), Image(0, 0, {}));
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(UserListTest, NamesReadFromAFileAreAlwaysTerminated)
{
    std::string strFile = Image(1, 1, {{1, "ABCDEFGHIJKL", 1}});
    strFile[6 + 2 + 12] = 'M';  // the terminator overwritten
    std::string strTail = Image(1, 1, {{1, "Al", 1}});
    strTail[6 + 2 + 5] = 'x';  // a byte behind the terminator
    for (const std::string& s : {strFile, strTail}) {
        WriteUserFile("Users.dat", s);
        CUserList list;
        list.Load();
        ASSERT_NE(list.GetUser(0), nullptr);
        EXPECT_EQ(list.GetUser(0)->m_szName[12], '\0');
        EXPECT_EQ(g_GlobalSetting.m_CurUser.m_szName[12], '\0');
    }
    EXPECT_STREQ(g_GlobalSetting.m_CurUser.m_szName, "Al");
    // What is written again is zero-filled behind the name.
    CUserList list;
    list.Load();
    list.Write();
    EXPECT_EQ(ReadUserFile("Users.dat"), Image(1, 1, {{1, "Al", 1}}));
}

TEST_F(UserListTest, EachWriteKeepsTheFileItReplacesWhenWhole)
{
    m_list.AddUser("A");
    EXPECT_FALSE(HasUserFile("Users.bak"));
    const std::string strOne = ReadUserFile("Users.dat");
    m_list.AddUser("B");
    EXPECT_EQ(ReadUserFile("Users.bak"), strOne);
    const std::string strTwo = ReadUserFile("Users.dat");
    EXPECT_EQ(strTwo, Image(2, 2, {{1, "A", 1}, {2, "B", 1}}));

    // Writing the same list again keeps the older generation.
    EXPECT_TRUE(m_list.Write());
    EXPECT_EQ(ReadUserFile("Users.bak"), strOne);

    // A damaged Users.dat does not push out the last good list.
    WriteUserFile("Users.dat", "damaged");
    EXPECT_TRUE(m_list.Write());
    EXPECT_EQ(ReadUserFile("Users.bak"), strOne);
    EXPECT_EQ(ReadUserFile("Users.dat"), strTwo);
}

TEST_F(UserListTest, AWriteThatGivesNoFileFailsAndKeepsTheOldOne)
{
    // A full disk when a user is made: the new save is written, the list is not. The user is
    // not made, or the next start would find its save without a user: the slot and the save go,
    // and the profile before comes back.
    const struct {
        const char* szWhat;
        const char* szBefore;  // the user there before, or none
        Texts calls;
    } cases[] = {
        {"the first user", nullptr, {"new 1", "delete 1", "unload"}},
        {"a second user", "A", {"new 2", "delete 2", "load 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::filesystem::remove_all(m_dir.Path() / "UserData");
        std::filesystem::create_directories(m_dir.Path() / "UserData");
        CSaveCalls saves;
        CUserList list(&saves);
        list.Load();
        if (c.szBefore) {
            ASSERT_TRUE(list.AddUser(c.szBefore));
        }
        const std::string strOld = ReadUserFile("Users.dat");
        const std::vector<uint8_t> before = list.ToBytes();
        const ST_UserSlot current = g_GlobalSetting.m_CurUser;
        saves.calls.clear();
        Platform::Reset();
        m_engine.m_bRefuseWrites = true;

        EXPECT_FALSE(list.AddUser("B"));

        EXPECT_EQ(Platform::MessageBoxTexts(), std::vector<std::string>{"Save Fail:Save User List Fail"});
        EXPECT_TRUE(m_log.HasError("CUserList::AddUser, B is not kept: the list was not written"));
        EXPECT_EQ(saves.calls, c.calls);
        EXPECT_EQ(list.ToBytes(), before);
        EXPECT_EQ(g_GlobalSetting.m_CurUser.m_wUserId, current.m_wUserId);
        EXPECT_EQ(ReadUserFile("Users.dat"), strOld);
        EXPECT_FALSE(list.Write());
        m_engine.m_bRefuseWrites = false;
        // Once the disk has room the user is made, with the id given back.
        ASSERT_TRUE(list.AddUser("B"));
        EXPECT_EQ(UsedSlots(list).back(), c.szBefore ? "2:B" : "1:B");
    }

    // With no folder to write into.
    std::filesystem::remove_all(m_dir.Path() / "UserData");
    EXPECT_FALSE(m_list.Write());
}

// A list the system would not let the game read, or a damaged one it cannot move aside, may be
// the only record of the profiles: it is never set aside nor written over in this run, the
// profile window is told why, and the previous generation shows who can play.
TEST_F(UserListTest, AListThatCannotBeReadOrSetAsideIsLeftAsItIs)
{
    using Call = test::RefusedFile::Call;
    const std::string strGood = Image(4, 4, {{2, "Bea", 0}, {4, "Dan", 2}});
    const std::string strPrevious = Image(2, 2, {{2, "Bea", 0}});
    const std::string strDamaged = "damaged";
    const std::string strDat = UserFile("Users.dat");
    const struct {
        const char* szWhat;
        const std::string* pDat;  // null: none
        const std::string* pBak;
        Call eCall;
        const char* szRefused;
        int nErrno;
        std::string strWhy;
        const char* szCurrent;  // who is current afterwards
    } cases[] = {
        {"another user's list", &strGood, &strPrevious, Call::Read, "/Users.dat", EACCES,
         strDat + ": it cannot be opened: Permission denied", "Bea"},
        {"a list on a failing drive, no previous one", &strGood, nullptr, Call::Read, "/Users.dat", EIO,
         strDat + ": it cannot be opened: Input/output error", ""},
        {"a damaged list that cannot be moved", &strDamaged, &strPrevious, Call::Move, "/Users.dat", EACCES,
         strDat + " is damaged and cannot be set aside: Permission denied", "Bea"},
        {"no list, another user's previous one", nullptr, &strPrevious, Call::Read, "/Users.bak", EACCES,
         UserFile("Users.bak") + ": it cannot be opened: Permission denied", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::filesystem::remove_all(m_dir.Path() / "UserData");
        std::filesystem::create_directories(m_dir.Path() / "UserData");
        if (c.pDat)
            WriteUserFile("Users.dat", *c.pDat);
        if (c.pBak)
            WriteUserFile("Users.bak", *c.pBak);
        CSaveCalls saves;
        CUserList list(&saves);
        {
            test::RefusedFile refused(c.eCall, c.szRefused, c.nErrno);
            list.Load();
            EXPECT_EQ(list.HeldReason(), c.strWhy);
            EXPECT_STREQ(g_GlobalSetting.m_CurUser.m_szName, c.szCurrent);
            EXPECT_FALSE(list.Write());
            EXPECT_FALSE(list.AddUser("Cy"));
            if (list.GetUser(0))
                list.SelectUser(list.GetUser(0)->m_szName);
        }
        EXPECT_EQ(ReadUserFile("Users.dat"), c.pDat ? *c.pDat : "");
        EXPECT_EQ(HasUserFile("Users.dat"), c.pDat != nullptr);
        EXPECT_EQ(ReadUserFile("Users.bak"), c.pBak ? *c.pBak : "");
        EXPECT_FALSE(HasUserFile("Users.dat.damaged"));
        // The next start, with the file readable again, forgets the hold.
        list.Load();
        EXPECT_EQ(list.HeldReason(), "");
    }

    // With no engine loaded there is no list to read, and none that is there is moved.
    WriteUserFile("Users.dat", strGood);
    IKxEngine* pEngine = g_pEngine;
    g_pEngine = nullptr;
    CUserList list;
    list.Load();
    g_pEngine = pEngine;
    EXPECT_EQ(ReadUserFile("Users.dat"), strGood);
    EXPECT_FALSE(HasUserFile("Users.dat.damaged"));
}

// A kill between two steps must never leave the list naming a user without a save: a new save is
// there before the list names its user, and a user's saves go only once the list on disk lacks it.
TEST_F(UserListTest, TheListNamesAUserOnlyWhileItsSaveIsThere)
{
    std::vector<std::string> wrong;
    m_saves.onCall = [&](const std::string& strWhat, int32_t lId) {
        CUserList onDisk;
        const bool bListed = onDisk.Read(UserFile("Users.dat").c_str()) && [&] {
            for (int32_t i = 0; i < CUserList::MAX_USERS; ++i)
                if (onDisk.GetUser(i) && onDisk.GetUser(i)->m_wUserId == lId)
                    return true;
            return false;
        }();
        if ((strWhat == "new" || strWhat == "delete") && bListed)
            wrong.push_back(strWhat + " " + std::to_string(lId) + " while the list names it");
        // Nor may the previous generation, which a damaged list gives way to.
        CUserList previous;
        if (strWhat == "delete" && previous.Read(UserFile("Users.bak").c_str()) && [&] {
                for (int32_t i = 0; i < CUserList::MAX_USERS; ++i)
                    if (previous.GetUser(i) && previous.GetUser(i)->m_wUserId == lId)
                        return true;
                return false;
            }())
            wrong.push_back("delete " + std::to_string(lId) + " while the previous list names it");
    };
    for (const char* sz : {"A", "B", "C", "D"})
        ASSERT_TRUE(m_list.AddUser(sz));
    m_list.DeleteUser("B");  // not the current user
    m_list.DeleteUser("D");  // the current user, with others left
    m_list.DeleteUser("A");
    m_list.DeleteUser("C");  // the last
    EXPECT_EQ(wrong, Texts{});
    EXPECT_EQ(std::count_if(m_saves.calls.begin(), m_saves.calls.end(),
                            [](const std::string& s) { return s.rfind("delete", 0) == 0; }),
              4);

    // A list that cannot be written keeps the user's saves, and a save that cannot be written
    // makes no user: the current user's profile is loaded again.
    ASSERT_TRUE(m_list.AddUser("E"));
    m_saves.calls.clear();
    m_engine.m_bRefuseWrites = true;
    m_list.DeleteUser("E");
    EXPECT_EQ(m_saves.calls, Texts{"unload"});
    EXPECT_TRUE(m_log.HasError("CUserList::DeleteUser, the saves of user 5 are kept: the list was not written"));
    m_engine.m_bRefuseWrites = false;
    ASSERT_TRUE(m_list.AddUser("F"));
    m_saves.calls.clear();
    m_saves.bRefuseNew = true;
    const std::vector<uint8_t> before = m_list.ToBytes();
    EXPECT_FALSE(m_list.AddUser("G"));
    EXPECT_EQ(m_saves.calls, (Texts{"new 7", "load 6"}));
    EXPECT_EQ(m_list.ToBytes(), before);
    EXPECT_EQ(g_GlobalSetting.m_CurUser.m_wUserId, 6);
    EXPECT_EQ(ReadUserFile("Users.dat"), Str(before));
}

// A list lost, cut or read from its previous generation has a counter below the ids of saves
// that are there: a new id is past all of them, and with none left the user is refused.
TEST_F(UserListTest, ANewIdNamesNoSaveOnDiskAndNoneLeftRefusesTheUser)
{
    const struct {
        const char* szWhat;
        uint16_t wCounter;
        int32_t lHighestSave;
        int32_t lNewId;  // 0: refused
    } cases[] = {
        {"no save on disk", 3, 0, 4},
        {"saves below the counter", 3, 2, 4},
        {"the list lost, a save there", 0, 1, 2},
        {"an older list, later saves there", 2, 7, 8},
        {"the counter at the last id", UINT16_MAX, 0, 0},
        {"a save with the last id", 4, UINT16_MAX, 0},
        {"a save with the last id but one", 4, UINT16_MAX - 1, UINT16_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        WriteUserFile("Users.dat", Image(c.wCounter, 0, {}));
        std::filesystem::remove(m_dir.Path() / "UserData" / "Users.bak");
        CSaveCalls saves;
        saves.lHighestSave = c.lHighestSave;
        CUserList list(&saves);
        list.Load();
        m_log.errors.clear();
        EXPECT_EQ(list.AddUser("Ann"), c.lNewId != 0);
        if (c.lNewId == 0) {
            EXPECT_EQ(saves.calls, Texts{});
            EXPECT_EQ(list.GetUser(0), nullptr);
            EXPECT_EQ(m_log.errors, Texts{"CUserList::AddUser, no id left for Ann!"});
            continue;
        }
        EXPECT_EQ(saves.calls, (Texts{"new " + std::to_string(c.lNewId), "load " + std::to_string(c.lNewId)}));
        EXPECT_EQ(list.GetIdCounter(), c.lNewId);
    }
}

TEST_F(UserListTest, EachRefusedListIsKeptAsideUnderANameOfItsOwn)
{
    const std::string strFirst = Image(4, 4, {{2, "Bea", 0}}).substr(0, 50);
    const std::string strSecond = "damaged";
    WriteUserFile("Users.dat", strFirst);
    CUserList list(&m_saves);
    list.Load();
    EXPECT_FALSE(HasUserFile("Users.dat"));
    EXPECT_EQ(ReadUserFile("Users.dat.damaged"), strFirst);
    ASSERT_TRUE(list.AddUser("Cy"));
    EXPECT_EQ(ReadUserFile("Users.dat.damaged"), strFirst);

    // A later one goes beside it, past a folder that took the next name; a damaged previous
    // generation goes aside the same way.
    std::filesystem::create_directories(m_dir.Path() / "UserData" / "Users.dat.damaged.2");
    WriteUserFile("Users.dat", strSecond);
    WriteUserFile("Users.bak", "old");
    list.Load();
    EXPECT_EQ(ReadUserFile("Users.dat.damaged"), strFirst);
    EXPECT_EQ(ReadUserFile("Users.dat.damaged.3"), strSecond);
    EXPECT_EQ(ReadUserFile("Users.bak.damaged"), "old");
    EXPECT_FALSE(HasUserFile("Users.dat"));
    EXPECT_EQ(list.HeldReason(), "");
    // A missing list is no damage: nothing is set aside.
    std::filesystem::remove(m_dir.Path() / "UserData" / "Users.dat.damaged");
    list.Load();
    EXPECT_FALSE(HasUserFile("Users.dat.damaged"));
}

}  // namespace

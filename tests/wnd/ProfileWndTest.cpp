// The profile window over the front end's kit with the real user manager on a temporary user
// folder: the list of users and the new-user row, rows pressed with the mouse on a manual clock,
// deleting through the message box and making a user through the name prompt, which decides
// whether the prompt may close.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/GlobalSetting.h"
#include "scene/UserMgr.h"
#include "tests/support/FrontKit.h"
#include "tests/support/RefusedFile.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "wnd/WndInputBox.h"
#include "wnd/WndMsgBox.h"
#include "wnd/WndTexts.h"
#include "wnd/WndUser.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

// As many names as the list has slots: with all five added, no new-user row is left.
constexpr const char* NAMES[] = {"Ana", "Bo", "Cy", "Dee", "Eve"};

// Users fills the list, Open shows the window, and PressRow, Key and Type then act on it as a
// player would. The windows are looked up by id at each use, so no pointer is kept from one case
// to the next.
class ProfileWndTest : public test::FrontWindowsTest {
protected:
    static CWndUser* Wnd() { return dynamic_cast<CWndUser*>(g_pWndMgr->GetWnd(ToInt(WndId::User))); }
    static CWndInputBox* Prompt() { return dynamic_cast<CWndInputBox*>(g_pWndMgr->GetWnd(ToInt(WndId::InputBox))); }
    static CWndMsgBox* Box() { return dynamic_cast<CWndMsgBox*>(g_pWndMgr->GetWnd(ToInt(WndId::MsgBox))); }
    // Only these users, the last one current.
    static void Users(int nCount)
    {
        // Deleting the first user until there is none also removes the one the fixture made. The
        // name is copied out first, because the pointer leads into the list that DeleteUser
        // changes.
        while (const ST_UserSlot* pFirst = g_pUserMgr->GetUser(0)) {
            char szName[ST_UserSlot::NAME_SIZE];
            std::memcpy(szName, pFirst->m_szName, sizeof(szName));
            g_pUserMgr->DeleteUser(szName);
        }
        // Each added user becomes the current one, so Users(3) leaves "Cy" current and Users(2)
        // leaves "Bo".
        for (int i = 0; i < nCount; ++i)
            g_pUserMgr->AddUser(NAMES[i]);
    }
    // The users as a start reads them from a list whose current id is a deleted user's.
    void NoneCurrent()
    {
        std::vector<uint8_t> bytes = g_pUserMgr->GetUserList()->ToBytes();
        bytes[4] = 1;  // "Player", made by the fixture and deleted since
        bytes[5] = 0;
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before Init reads it.
        std::ofstream(m_dir.Path() / "UserData" / "Users.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(g_pUserMgr->Init());
        // Makes sure the changed list was really read as one without a current user; the test
        // would prove nothing otherwise.
        ASSERT_TRUE(g_GlobalSetting.m_CurUser.IsEmpty());
    }
    static std::vector<std::string> Rows()
    {
        // The texts are copied, so the result can still be compared after the list is filled
        // again.
        std::vector<std::string> rows;
        for (int i = 0; i < Wnd()->GetListCtl()->GetCount(); ++i)
            rows.emplace_back(Wnd()->GetListCtl()->GetText(i));
        return rows;
    }
    static POINT RowPoint(int nRow)
    {
        RECT rc;
        Wnd()->GetListCtl()->GetRect(&rc);
        // The middle of the row, counting from the top of the list: with a top at 100 and rows of
        // 20, row 2 gives 100 + 40 + 10 = 150.
        return POINT{(rc.left + rc.right) / 2, rc.top + nRow * CWndUser::ROW_HEIGHT + CWndUser::ROW_HEIGHT / 2};
    }
    static void PressRow(int nRow)
    {
        const POINT pt = RowPoint(nRow);
        ClickAt(pt.x, pt.y);
    }
    static void Open() { g_pWndMgr->ShowWnd(ToInt(WndId::User), true); }
    static void Type(const std::string& str)
    {
        // The cast through unsigned char keeps a character above 127 from being sign-extended: the
        // byte 0xE9 arrives as 233 and not as a huge value.
        for (char ch : str)
            g_pWndMgr->OnMessage(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 0);
    }
    // An empty string stands for no current user, so the tests can compare names without treating
    // a null pointer apart.
    static const char* Current()
    {
        return g_GlobalSetting.m_CurUser.IsEmpty() ? "" : g_GlobalSetting.m_CurUser.m_szName;
    }
};

TEST_F(ProfileWndTest, TheListShowsEveryUserAndTheNewUserRowWhileASlotIsFree)
{
    struct Case {
        int nUsers;
        bool bCreateRow;
    };
    const Case cases[] = {{3, true}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nUsers);
        Users(c.nUsers);
        // Users leaves the last user current. Choosing the second makes the check of row 1 tell
        // the current user's row from the first and the last.
        g_pUserMgr->SelectUser(NAMES[1]);
        Open();
        std::vector<std::string> expected(NAMES, NAMES + c.nUsers);
        if (c.bCreateRow)
            expected.emplace_back(GetWndText(WndTextId::NewUserRow));
        EXPECT_EQ(Rows(), expected);
        // The last user's row still counts as a user, whether or not the new-user row follows it.
        EXPECT_EQ(Wnd()->GetListCtl()->GetItemData(c.nUsers - 1), CWndUser::ROW_USER);
        EXPECT_EQ(Wnd()->GetSelectedRow(), 1) << "the current user's row";
        g_pWndMgr->ShowWnd(ToInt(WndId::User), false);
    }
}

TEST_F(ProfileWndTest, ARowIsChosenByTheSelectButtonAKeyOrASecondPressSoon)
{
    struct Case {
        const char* szWhy;
        int nHow;  // 0 the button, 1 Enter, 2 Space, 3 a second press within 400 ms, 4 one after 400
        bool bChosen;
    };
    const Case cases[] = {
        {"the select button", 0, true},        {"Enter", 1, true}, {"Space", 2, true}, {"a second press soon", 3, true},
        {"a second press too late", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Past the double-click time of the case before.
        Frames(500);
        // Filling the list again makes "Cy" current for each case, so a choice of row 0 shows as a
        // change to "Ana".
        Users(3);
        Open();
        PressRow(0);
        EXPECT_EQ(Wnd()->GetSelectedRow(), 0);
        EXPECT_STREQ(Current(), "Cy") << "a press only marks the row";
        switch (c.nHow) {
        case 0: ASSERT_NO_FATAL_FAILURE(Press(WndId::User, CWndUser::CHILD_SELECT)); break;
        case 1: EXPECT_EQ(Key(VK_RETURN), 0) << "taken"; break;
        case 2: EXPECT_EQ(Key(VK_SPACE), 0) << "taken"; break;
        case 3:
            // The two waits stand on either side of the limit: a second press after 375 ms still
            // chooses the row, one after 400 ms no longer does.
            Frames(375);
            PressRow(0);
            break;
        case 4:
            Frames(400);
            PressRow(0);
            break;
        }
        EXPECT_STREQ(Current(), c.bChosen ? "Ana" : "Cy");
        EXPECT_EQ(Shown(WndId::User), !c.bChosen) << "closed once chosen";
        g_pWndMgr->ShowWnd(ToInt(WndId::User), false);
    }
    // Esc and the close button close it, choosing nothing.
    for (bool bKey : {true, false}) {
        Frames(500);
        Open();
        // Row 1 is marked first, so a close that also chose the marked row would show up as "Bo"
        // instead of "Cy".
        PressRow(1);
        if (bKey)
            EXPECT_EQ(Key(VK_ESCAPE), 0);
        else
            ASSERT_NO_FATAL_FAILURE(Press(WndId::User, CWndUser::CHILD_CLOSE));
        EXPECT_FALSE(Shown(WndId::User));
        EXPECT_STREQ(Current(), "Cy");
    }
}

TEST_F(ProfileWndTest, ThePressOnTheNewUserRowAsksForANameAndItsDoubleClickNothingMore)
{
    // With two users on rows 0 and 1, the new-user row is row 2.
    Users(2);
    Open();
    PressRow(2);
    ASSERT_TRUE(Shown(WndId::InputBox));
    EXPECT_EQ(Prompt()->GetListener(), static_cast<IInputBoxListener*>(Wnd()));
    EXPECT_STREQ(Prompt()->GetPromptCtl()->GetCaption(), "Please enter your name:");
    // The typed text serves as a witness: a prompt opened a second time would not still hold it.
    Type("Wren");
    // The prompt lies over the list and takes the mouse: the second press of the row goes to
    // the list itself, as soon after the first as a double click.
    const POINT pt = RowPoint(2);
    Wnd()->GetListCtl()->OnMouseDown(MOUSE_LEFT, 0, pt.x, pt.y);
    Wnd()->GetListCtl()->OnMouseUp(MOUSE_LEFT, 0, pt.x, pt.y);
    EXPECT_STREQ(Prompt()->GetEditCtl()->GetCaption(), "Wren") << "not asked again";
    EXPECT_STREQ(Current(), "Bo");
    // Nothing is made while the name is being typed; the third slot is filled only after Enter.
    EXPECT_EQ(g_pUserMgr->GetUser(2), nullptr);
    Key(VK_RETURN);
    EXPECT_STREQ(Current(), "Wren") << "made and current";
    EXPECT_FALSE(Shown(WndId::InputBox));
    EXPECT_FALSE(Shown(WndId::User));
}

TEST_F(ProfileWndTest, DeletingAsksFirstAndLeavesTheFirstOtherUserOrAPromptThatStays)
{
    struct Case {
        const char* szWhy;
        int nUsers;
        int nRow;
        const char* szThen;  // "": none current
    };
    // The last user added is current. Of Ana and Bo, deleting row 1 takes Bo and passes the place
    // to Ana, while deleting row 0 leaves Bo as he was.
    const Case cases[] = {
        {"the current one of two", 2, 1, "Ana"},
        {"another than the current", 2, 0, "Bo"},
        {"the only one", 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        Frames(500);
        Users(c.nUsers);
        Open();
        PressRow(c.nRow);
        // The pressed row is the one the delete button acts on, so it has to be remembered while
        // the mouse goes to the button.
        ASSERT_EQ(Wnd()->GetHoverRow(), c.nRow);
        ASSERT_NO_FATAL_FAILURE(Press(WndId::User, CWndUser::CHILD_DELETE));
        ASSERT_TRUE(Shown(WndId::MsgBox));
        EXPECT_STREQ(Box()->GetMsg().szText, "Are you sure to permanently delete this user?");
        EXPECT_EQ(Key(VK_ESCAPE), 0);
        EXPECT_NE(g_pUserMgr->FindUser(NAMES[c.nRow]), nullptr) << "Cancel keeps the user";
        // The row is not pressed again: cancelling keeps it remembered, so the button can ask
        // about the same user once more.
        ASSERT_NO_FATAL_FAILURE(Press(WndId::User, CWndUser::CHILD_DELETE));
        Key(VK_RETURN);
        EXPECT_FALSE(Shown(WndId::MsgBox));
        EXPECT_EQ(g_pUserMgr->FindUser(NAMES[c.nRow]), nullptr);
        EXPECT_STREQ(Current(), c.szThen);
        // One row fewer for the user and one for the new-user row: two users leave 1 + 1 = 2 rows,
        // a single user leaves 0 + 1 = 1.
        EXPECT_EQ(static_cast<int>(Rows().size()), c.nUsers) << "read again: one user fewer, the new-user row";
        EXPECT_EQ(Wnd()->GetHoverRow(), -1) << "the row pressed is another user's now, or none";
        const bool bNone = !*c.szThen;
        EXPECT_EQ(Shown(WndId::InputBox), bNone) << "no one left to play: a name is asked for";
        if (bNone) {
            // Esc is refused here because there is no user left to go back to; only a valid name
            // closes the prompt.
            Key(VK_ESCAPE);
            EXPECT_TRUE(Shown(WndId::InputBox)) << "and cannot be put off";
            Type("Wren");
            Key(VK_RETURN);
            EXPECT_STREQ(Current(), "Wren");
        }
        g_pWndMgr->HideAllWnd();
    }
}

TEST_F(ProfileWndTest, ANewNameIsRefusedWhenEmptyTooLongOrTaken)
{
    struct Case {
        const char* szName;
        bool bTaken;
        bool bNotice;
    };
    // Only the taken name brings up a message. The empty and the overlong one are refused
    // silently, and 12 characters is the longest name accepted.
    const Case cases[] = {
        {"", false, false},
        {"WardenOfMarsh", false, false},  // 13 characters: the list would keep 12 and not find it again
        {"Bo", false, true},
        {"WardenOfMars", true, false},  // 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        Users(2);
        Open();
        // With a slot free, the open message brings up the name prompt over the list.
        g_pWndMgr->SendWndMsg(ToInt(WndId::User), WND_MSG_OPEN, 0, 0);
        ASSERT_TRUE(Shown(WndId::InputBox));
        // The window is asked directly, as the prompt would ask it: 1 lets the prompt close and 0
        // keeps it open.
        EXPECT_EQ(Wnd()->OnInputOK(c.szName), c.bTaken ? 1 : 0);
        // Two users fill slots 0 and 1, so a third slot in use means that the name was taken into
        // the list.
        EXPECT_EQ(g_pUserMgr->GetUser(2) != nullptr, c.bTaken);
        EXPECT_EQ(Shown(WndId::MsgBox), c.bNotice);
        if (c.bNotice) {
            EXPECT_STREQ(Box()->GetMsg().szText, "The user already exists!");
            // Enter goes to the message box, which lies on top, and not to the prompt below it.
            Key(VK_RETURN);
            EXPECT_FALSE(Shown(WndId::MsgBox));
            EXPECT_TRUE(Shown(WndId::InputBox)) << "the prompt under it stays";
        }
        EXPECT_EQ(Shown(WndId::User), !c.bTaken) << "closed once the user is made";
        g_pWndMgr->HideAllWnd();
    }
}

TEST_F(ProfileWndTest, TheNewUserRowAloneIsNeverHandedToTheUserManager)
{
    Users(0);
    Open();
    ASSERT_EQ(Rows(), std::vector<std::string>{GetWndText(WndTextId::NewUserRow)});
    // Delete on it does nothing; select asks for the name, as a press on it does.
    ASSERT_NO_FATAL_FAILURE(Press(WndId::User, CWndUser::CHILD_DELETE));
    EXPECT_FALSE(Shown(WndId::MsgBox));
    // The answer is given although no box asked. The selected row holds no user, so even a
    // confirmed delete must do nothing.
    Wnd()->OnMsgBoxOK(CWndUser::TAG_DELETE);
    EXPECT_FALSE(Shown(WndId::InputBox));
    // Enter works as the select button, which on this row means asking for a name.
    Key(VK_RETURN);
    EXPECT_TRUE(Shown(WndId::InputBox));
    EXPECT_TRUE(Shown(WndId::User));
}

TEST_F(ProfileWndTest, AFullListWithNoneCurrentOffersItsUsersNotASixth)
{
    Users(5);
    ASSERT_NO_FATAL_FAILURE(NoneCurrent());
    // The same message that asks for a name when a slot is free must show only the list here,
    // since a sixth user has no place.
    g_pWndMgr->SendWndMsg(ToInt(WndId::User), WND_MSG_OPEN, 0, 0);
    EXPECT_FALSE(Shown(WndId::InputBox));
    ASSERT_TRUE(Shown(WndId::User)) << "the five to choose from";
    EXPECT_EQ(Rows().size(), 5u);
    EXPECT_EQ(Wnd()->OnInputOK("Wren"), 0) << "no slot is free";
    EXPECT_EQ(g_pUserMgr->FindUser("Wren"), nullptr);
    // Unlike after the deletion of the only user, there are users to choose from, so cancelling is
    // allowed.
    EXPECT_EQ(Wnd()->OnInputCancel(), 1) << "a prompt over a full list may close";
    PressRow(3);
    Key(VK_RETURN);
    EXPECT_STREQ(Current(), "Dee");
}

// A list the game may not read (another user's) takes no new user: the window shows who the
// previous list names and says why in its message box, and asks for no name.
TEST_F(ProfileWndTest, AListTheGameMayNotReadSaysWhyAndAsksForNoName)
{
    Users(2);
    // Adding "Cy" is the last change, so the list before it held just "Ana" and "Bo".
    Users(3);  // the previous list names the first two
    // Set up after the users are stored and before Init, so that it is the reading of the list
    // that fails.
    test::RefusedFile refused(test::RefusedFile::Call::Read, "/Users.dat", EACCES);
    ASSERT_TRUE(g_pUserMgr->Init());
    const std::string strWhy =
        std::string(g_GlobalSetting.m_szUserFolder) + "\\Users.dat: it cannot be opened: Permission denied";

    g_pWndMgr->SendWndMsg(ToInt(WndId::User), WND_MSG_OPEN, 0, 0);

    EXPECT_FALSE(Shown(WndId::InputBox));
    ASSERT_TRUE(Shown(WndId::User));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Ana", "Bo", GetWndText(WndTextId::NewUserRow)}));
    ASSERT_TRUE(Shown(WndId::MsgBox));
    EXPECT_EQ(Box()->GetMsg().szText, strWhy);
    Key(VK_RETURN);
    EXPECT_FALSE(Shown(WndId::MsgBox));
    // The answer is 1 although no user is made: no other name would do better, so the prompt is
    // let go. A full list, by contrast, answers 0.
    EXPECT_EQ(Wnd()->OnInputOK("Wren"), 1);
    EXPECT_EQ(g_pUserMgr->FindUser("Wren"), nullptr) << "the list cannot take it";
}

TEST_F(ProfileWndTest, Shots)
{
    for (const test::SFrontSample& s : test::FRONT_SAMPLES) {
        SCOPED_TRACE(s.szScript);
        ASSERT_NO_FATAL_FAILURE(Windows(s));
        Users(3);
        // The window is drawn over the main scene, so the scene is entered before the window
        // opens.
        g_pSceneMgr->GotoMainScene();
        Open();
        const POINT pt = RowPoint(1);
        // A move without a press, so the picture shows row 1 with the mouse over it.
        g_pWndMgr->OnMessage(WM_MOUSEMOVE, 0, Pos(pt.x, pt.y));
        SaveScreen(std::string("wnd_102") + s.szSuffix + ".bmp");
        RECT rc;
        Wnd()->GetRect(&rc);
        EXPECT_EQ(rc.right - rc.left, 360);
        EXPECT_EQ(rc.bottom - rc.top, 300);
        // Centred on a screen 1024 wide: (1024 - 360) / 2 puts the left edge at 332.
        EXPECT_EQ(rc.left, (1024 - 360) / 2);
        // Three users take rows 0 to 2, so row 3 is the new-user row and opens the prompt for the
        // second picture.
        PressRow(3);
        ASSERT_TRUE(Shown(WndId::InputBox));
        Type("Wren");
        SaveScreen(std::string("wnd_83") + s.szSuffix + ".bmp");
        g_pWndMgr->HideAllWnd();
    }
}

}  // namespace

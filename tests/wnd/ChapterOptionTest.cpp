// The chapter map, the drop list and the options window over the front end's kit: the real
// scene and user managers on the sample scenes and a temporary user folder, a manual clock,
// Config.ini in the test's folder and a sound device that writes down what it hears.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "common/NullSound.h"
#include "display/SoundId.h"
#include "platform/win/WinApi.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/FileRead.h"
#include "tests/support/FrontKit.h"
#include "tests/support/PlayedSounds.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageLoader.h"
#include "ui/ProgressBar.h"
#include "ui/ScrollBar.h"
#include "ui/SlideBar.h"
#include "wnd/ButtonPage.h"
#include "wnd/SubWndScene.h"
#include "wnd/WndChapter.h"
#include "wnd/WndDropList.h"
#include "wnd/WndOption.h"
#include "wnd/WndTexts.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

// Drives the chapter map through the real managers: ToChapters() sets the chapter index and enters
// the selection phase, then tests read the window back. Wnd() looks the window up on each call, so
// no pointer is kept while the Shots test sets up its windows again; it gives null if the ID holds
// another class.
class ChapterWndTest : public test::FrontWindowsTest {
protected:
    static CWndChapter* Wnd() { return dynamic_cast<CWndChapter*>(g_pWndMgr->GetWnd(ToInt(WndId::Chapter))); }
    static void ToChapters(int32_t lChapter)
    {
        // Set before the phase changes, because the map takes its chapter from here as it opens.
        // Values out of range are allowed.
        g_GlobalSetting.m_lChapter = lChapter;
        g_pSceneMgr->GotoSceneSelect();
    }
    static std::vector<int32_t> Scenes()
    {
        std::vector<int32_t> v;
        for (int i = 0; i < CWndChapter::SCENES; ++i)
            v.push_back(Wnd()->GetThumbnail(i)->GetScene());
        return v;
    }
    static std::vector<int32_t> Expected(int32_t lFirst)
    {
        std::vector<int32_t> v;
        // Scenes of a chapter run on without gaps: starting at 401 this gives 401, 402, 403 and so
        // on.
        for (int i = 0; i < CWndChapter::SCENES; ++i)
            v.push_back(lFirst + i);
        return v;
    }
};

TEST_F(ChapterWndTest, TheMapOpensOnTheChapterIndexBroughtWithinTheFive)
{
    struct Case {
        int32_t lIndex;
        int32_t lShown;
    };
    // -1 is raised to 0 and 7 is lowered to 4, the last of the five; 2 passes unchanged.
    const Case cases[] = {{-1, 0}, {7, 4}, {2, 2}};
    ASSERT_NE(Wnd(), nullptr);
    EXPECT_EQ(Wnd()->GetChapter(), 0) << "chosen at start-up";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lIndex);
        ToChapters(c.lIndex);
        ASSERT_TRUE(Shown(WndId::Chapter));
        EXPECT_EQ(Wnd()->GetChapter(), c.lShown);
        EXPECT_EQ(g_GlobalSetting.m_lChapter, c.lShown) << "written back";
        // Chapter index 0 starts at scene 201 and index 4 at 601; the first row therefore expects
        // 201 and the second 601.
        EXPECT_EQ(Scenes(), Expected((c.lShown + 2) * 100 + 1));
        // The tab of the chapter on show is the one that cannot be pressed.
        for (int i = 0; i < CWndChapter::TABS; ++i)
            EXPECT_EQ(Wnd()->GetTab(i)->IsEnabled(), i != c.lShown) << i;
        // Leaves the selection phase, so the next row opens the map afresh and reads its index
        // again.
        g_pSceneMgr->GotoMainScene();
        EXPECT_FALSE(Shown(WndId::Chapter)) << "gone with its phase";
    }
}

TEST_F(ChapterWndTest, ATabChoosesItsChaptersTitlePictureAndScenes)
{
    ToChapters(0);
    // Tabs count from 0 and titles from 1: tab 2 shows "Chapter 3", picture 2.jpg and the scenes
    // from 401.
    ASSERT_NO_FATAL_FAILURE(Press(WndId::Chapter, CWndChapter::FIRST_TAB_ID + 2));
    EXPECT_EQ(Wnd()->GetChapter(), 2);
    EXPECT_EQ(g_GlobalSetting.m_lChapter, 2);
    EXPECT_STREQ(Wnd()->GetTitleCtl()->GetCaption(), "Chapter 3");
    IBitmap* pThird = CImageLoader::Get()->Load("ChapterView\\2.jpg");
    ASSERT_NE(pThird, nullptr) << "in the pack";
    // Compares pointers, which works because the loader hands out the same bitmap for the same
    // name.
    EXPECT_EQ(Wnd()->GetPicture(), pThird);
    // Gives back the reference taken by Load() above; the window keeps using its own.
    CImageLoader::Get()->Release(pThird);
    EXPECT_EQ(Scenes(), Expected(401));
    EXPECT_FALSE(Wnd()->GetTab(2)->IsEnabled());
    EXPECT_TRUE(Wnd()->GetTab(0)->IsEnabled());
    // The chosen tab is disabled: pressing it again changes nothing.
    ASSERT_NO_FATAL_FAILURE(Press(WndId::Chapter, CWndChapter::FIRST_TAB_ID + 2));
    EXPECT_EQ(Wnd()->GetChapter(), 2);
}

// Two separate rules meet here. A thumbnail is visible if its scene is in the table, and it is
// enabled if that scene is not past the furthest one reached. The press at the end checks that an
// enabled one enters its scene and a disabled one does nothing.
TEST_F(ChapterWndTest, OnlyTheTablesScenesShowAndOnlyThoseReachedEnter)
{
    struct Case {
        const char* szWhy;
        int32_t lChapter;
        int32_t lFurthest;
        int nThumb;
        bool bShown;
        bool bEnabled;
    };
    // In chapter 0 thumbnail 1 is scene 202, and in chapter 4 thumbnail 14 is 601 + 14 = 615.
    // Thumbnail 2 of chapter 0 would be 203, which stays hidden although the furthest scene, 616,
    // is well past it.
    const Case cases[] = {
        {"a scene of the table, reached", 0, 201, 0, true, true},
        {"not reached yet", 0, 109, 0, true, false},
        {"the next one, locked until the one before is won", 0, 201, 1, true, false},
        {"the next one once it is won", 0, 202, 1, true, true},
        {"no such scene", 0, 616, 2, false, false},
        {"the last chapter's scene reached", 4, 615, 14, true, true},
        {"its next one past the furthest", 4, 615, 15, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Must come before ToChapters(), since the map is opened there and the thumbnails are
        // checked against this value.
        g_pUserMgr->SetUserValue(UserValue::MaxScene, c.lFurthest);
        ToChapters(c.lChapter);
        XSubWnd_Scene* pThumb = Wnd()->GetThumbnail(c.nThumb);
        EXPECT_EQ(pThumb->IsVisible() != 0, c.bShown);
        // A hidden thumbnail has nothing to press, so the rest of the row does not apply.
        if (!c.bShown)
            continue;
        EXPECT_EQ(pThumb->IsEnabled(), c.bEnabled);
        if (c.lChapter == 0) {
            EXPECT_NE(pThumb->GetShownPicture(), nullptr) << "the second chapter's pictures are in the pack";
        }
        // The press goes through for a disabled thumbnail too; the three checks after it tell
        // whether it had any effect.
        ASSERT_NO_FATAL_FAILURE(Press(WndId::Chapter, CWndChapter::FIRST_SCENE_ID + c.nThumb));
        EXPECT_EQ(Phase(), c.bEnabled ? ScenePhase::SceneLoaded : ScenePhase::ChapterSelect);
        EXPECT_EQ(SceneId(), c.bEnabled ? pThumb->GetScene() : ToInt(SceneId::Title));
        EXPECT_EQ(Shown(WndId::Chapter), !c.bEnabled);
    }
}

TEST_F(ChapterWndTest, Shots)
{
    for (const test::SFrontSample& s : test::FRONT_SAMPLES) {
        SCOPED_TRACE(s.szScript);
        ASSERT_NO_FATAL_FAILURE(Windows(s));
        // Opens the first scene of chapter 0, so the thumbnail under the mouse below is an enabled
        // one.
        g_pUserMgr->SetUserValue(UserValue::MaxScene, 201);
        ToChapters(0);
        ASSERT_TRUE(Shown(WndId::Chapter));
        const POINT pt = Middle(Wnd()->GetThumbnail(0));
        // Moves the mouse onto the first thumbnail before the picture is saved, so the picture
        // shows it under the pointer.
        g_pWndMgr->OnMessage(WM_MOUSEMOVE, 0, Pos(pt.x, pt.y));
        SaveScreen(std::string("wnd_100") + s.szSuffix + ".bmp");
        RECT rc;
        Wnd()->GetRect(&rc);
        EXPECT_EQ(rc.left, 12);
        EXPECT_EQ(rc.top, 6);
        EXPECT_EQ(rc.right - rc.left, 1000);
        EXPECT_EQ(rc.bottom - rc.top, 520);
        RECT rcLast;
        Wnd()->GetThumbnail(CWndChapter::SCENES - 1)->GetRect(&rcLast);
        EXPECT_LE(rcLast.right, rc.right) << "the grid stays inside";
        EXPECT_LE(rcLast.bottom, rc.bottom);
        g_pSceneMgr->GotoMainScene();
    }
}

// The options and the drop list share a Config.ini in the test's folder and a listening sound
// device; render mode 1, so full screen can switch as it does in the game.
class OptionWndTest : public test::FrontWindowsTest {
protected:
    void SetUp() override
    {
        FrontWindowsTest::SetUp();
        // The return from a skipped or failed base SetUp() ends just that function, so it has to
        // be checked again before the windows and the folder are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_strConfig = (m_dir.Path() / "Config.ini").string();
        // The setting is a fixed array; snprintf cuts a longer path to fit and still ends it with
        // a zero.
        std::snprintf(g_GlobalSetting.m_szConfigFile, sizeof(g_GlobalSetting.m_szConfigFile), "%s",
                      m_strConfig.c_str());
        g_GlobalSetting.m_lRenderMode = 1;
        g_GlobalSetting.m_bWindowed = 1;
        // Kept so that TearDown() can put the global back.
        m_pOldSound = g_pSound;
        g_pSound = &m_sound;
        Fun_ClearPlayedSound();
    }
    void TearDown() override
    {
        // m_sound goes away with the fixture, so the global must stop pointing at it first.
        g_pSound = m_pOldSound;
        FrontWindowsTest::TearDown();
    }
    static CWndOption* Wnd() { return dynamic_cast<CWndOption*>(g_pWndMgr->GetWnd(ToInt(WndId::Option))); }
    static CWndDropList* List() { return dynamic_cast<CWndDropList*>(g_pWndMgr->GetWnd(ToInt(WndId::DropList))); }
    static void Open() { g_pWndMgr->ShowWnd(ToInt(WndId::Option), true); }
    static const char* Field() { return Wnd()->GetChild(CWndOption::CHILD_DIFFICULTY_FIELD)->GetCaption(); }
    std::string ConfigText() const
    {
        return test::ReadHostText(m_strConfig);
    }
    int Stored(const char* szKey) const
    {
        // -1 stands for a key that is not in the file, which lets a test tell "not stored" from a
        // stored 0.
        return static_cast<int>(GetPrivateProfileInt("option", szKey, -1, m_strConfig.c_str()));
    }
    std::vector<uint8_t> UsersOnDisk() const
    {
        return test::ReadHostFile(m_dir.Path() / "UserData" / "Users.dat");
    }
    static POINT RowPoint(int nRow)
    {
        RECT rc;
        List()->GetListCtl()->GetRect(&rc);
        // The middle of a row, counted from the top of the list on screen, so it fits a list that
        // is not scrolled. With rows 20 high, row 2 lies 50 below the list's top.
        return POINT{(rc.left + rc.right) / 2, rc.top + nRow * CWndDropList::ROW_HEIGHT + CWndDropList::ROW_HEIGHT / 2};
    }

    std::string m_strConfig;
    test::PlayedSounds m_sound;
    ISound* m_pOldSound = nullptr;
};

using DropListTest = OptionWndTest;

// The height is 20 for each row plus 3 above and 3 below, with at most ten rows: 3 texts give 66,
// while 10 and 12 both give 206. The scroll bar appears for 12 and not for exactly 10.
TEST_F(DropListTest, TheListSizesItselfToItsTextsAndScrollsPastTen)
{
    struct Case {
        int nTexts;
        int nHeight;
        bool bBar;
    };
    const Case cases[] = {{12, 6 + 10 * 20, true}, {3, 66, false}, {10, 206, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nTexts);
        std::vector<std::string> texts;
        // Row 1 is made the longest, so the width check shows that the list measures all its texts
        // and not just the first.
        for (int i = 0; i < c.nTexts; ++i)
            texts.push_back("Row " + std::to_string(i) + (i == 1 ? " the widest" : ""));
        // The texts travel as an address inside the message. The vector ends with this round, so
        // the list is examined before then.
        g_pWndMgr->SendWndMsg(ToInt(WndId::DropList), WND_MSG_OPEN, ToInt(WndId::Option),
                              reinterpret_cast<intptr_t>(&texts));
        RECT rc;
        List()->GetRect(&rc);
        EXPECT_EQ(rc.bottom - rc.top, c.nHeight);
        EXPECT_EQ(rc.right - rc.left, 8 + List()->GetFont()->GetTextWidth("Row 1 the widest"));
        EXPECT_EQ(List()->GetListCtl()->GetCount(), c.nTexts);
        EXPECT_EQ(List()->GetListCtl()->GetScrollBar()->IsVisible() != 0, c.bBar);
        RECT rcList;
        List()->GetListCtl()->GetRect(&rcList);
        EXPECT_EQ(rcList.top, rc.top + 3);
        EXPECT_EQ(rcList.bottom, rc.bottom - 3);
        EXPECT_EQ(List()->GetHover(), -1);
    }
}

// Goes through the ways in which the list closes: a chosen row, another window made active, its
// owner closing, and a choice with no owner. Only the first may change the difficulty.
TEST_F(DropListTest, AChosenRowAnswersItsOwnerAndAnotherActiveWindowClosesIt)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(Press(WndId::Option, CWndOption::CHILD_DIFFICULTY));
    ASSERT_TRUE(Shown(WndId::DropList));
    RECT rcField, rc;
    Wnd()->GetChild(CWndOption::CHILD_DIFFICULTY_FIELD)->GetRect(&rcField);
    List()->GetRect(&rc);
    // Opened from the options, the list takes its width from the field; opened by message alone,
    // as in the test before, it follows its texts.
    EXPECT_EQ(rc.left, rcField.left) << "under the field, as wide";
    EXPECT_EQ(rc.top, rcField.bottom);
    EXPECT_EQ(rc.right, rcField.right);
    EXPECT_EQ(List()->GetActiveWnd(), List());
    EXPECT_EQ(List()->GetListCtl()->GetCount(), 3);
    const POINT pt = RowPoint(2);
    ClickAt(pt.x, pt.y);
    EXPECT_FALSE(Shown(WndId::DropList));
    EXPECT_EQ(Wnd()->GetDifficulty().GetChosen(), 2);
    EXPECT_STREQ(Field(), "Hard");

    // Another window made active closes it, choosing nothing.
    ASSERT_NO_FATAL_FAILURE(Press(WndId::Option, CWndOption::CHILD_DIFFICULTY));
    ASSERT_TRUE(Shown(WndId::DropList));
    Wnd()->Activate();
    EXPECT_FALSE(Shown(WndId::DropList));
    EXPECT_EQ(Wnd()->GetDifficulty().GetChosen(), 2);

    // A key that closes the options closes their list too.
    ASSERT_NO_FATAL_FAILURE(Press(WndId::Option, CWndOption::CHILD_DIFFICULTY));
    ASSERT_TRUE(Shown(WndId::DropList));
    // 0 means the key was taken. Esc closes the options, and the list must not be left standing
    // without its owner.
    EXPECT_EQ(Key(VK_ESCAPE), 0);
    EXPECT_FALSE(Shown(WndId::Option));
    EXPECT_FALSE(Shown(WndId::DropList));
    // The key closed the options, so they are opened again for the last part.
    Open();

    // No owner: a choice only closes it.
    const int nChosen = Wnd()->GetDifficulty().GetChosen();
    const std::vector<std::string> texts = {"A", "B"};
    // The owner is 0 here. The message fills the list, and showing it is a separate call.
    g_pWndMgr->SendWndMsg(ToInt(WndId::DropList), WND_MSG_OPEN, 0, reinterpret_cast<intptr_t>(&texts));
    g_pWndMgr->ShowWnd(ToInt(WndId::DropList), true);
    const POINT ptB = RowPoint(1);
    ClickAt(ptB.x, ptB.y);
    EXPECT_FALSE(Shown(WndId::DropList));
    EXPECT_EQ(Wnd()->GetDifficulty().GetChosen(), nChosen);
}

// The bar and the device get the volume as it is heard: a slider at 8 counts as 0, while 9 is
// passed on as 9.
TEST_F(OptionWndTest, ASliderSetsItsBarAndIsHeardSilentBelowNine)
{
    struct Case {
        bool bMusic;
        int nMoved;
        int nHeard;
    };
    const Case cases[] = {{true, 8, 0}, {true, 9, 9}, {false, 8, 0}, {false, 9, 9}, {false, 100, 100}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bMusic ? "music " : "sound ") + std::to_string(c.nMoved));
        m_sound.played.clear();
        Fun_ClearPlayedSound();
        (c.bMusic ? Wnd()->GetMusicSlider() : Wnd()->GetSoundSlider())->SetPos(c.nMoved);
        EXPECT_EQ((c.bMusic ? Wnd()->GetMusicBar() : Wnd()->GetSoundBar())->GetPos(), c.nHeard);
        EXPECT_EQ(c.bMusic ? m_sound.nMusicVolume : m_sound.nSoundVolume, c.nHeard);
        // Moving the sound slider plays one sample to judge it by, even when the volume comes out
        // as 0; the music slider plays none.
        EXPECT_EQ(m_sound.played, c.bMusic ? std::vector<int>{} : std::vector<int>{ToInt(SoundId::Drop)})
            << "the sound's sample";
    }
    // Without a sound device the bars still follow.
    g_pSound = GetNullSound();
    Wnd()->GetMusicSlider()->SetPos(70);
    EXPECT_EQ(Wnd()->GetMusicBar()->GetPos(), 70);
}

// The rows depend on each other and must run in this order: each starts from the screen mode and
// the file left by the one before. Windowed goes 1, then 0 on the first tick, then stays 0, which
// shows that OK does not simply toggle the mode.
TEST_F(OptionWndTest, OKStoresTheOptionsAndSwitchesTheScreenOnlyForAChange)
{
    WritePrivateProfileString("option", "MusicValue", "40", m_strConfig.c_str());
    // A key the options know nothing about, there to show that storing does not rewrite the whole
    // section.
    WritePrivateProfileString("option", "Other", "7", m_strConfig.c_str());
    struct Case {
        const char* szWhy;
        bool bTick;
        int nWindowedThen;
    };
    const Case cases[] = {
        {"the box as it was: windowed stays", false, 1},
        {"ticked while windowed: full screen", true, 0},
        {"ticked while full screen: stays", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        Open();
        EXPECT_EQ(Wnd()->GetMusicBar()->GetPos(), 40) << "the stored value";
        // The first round finds no stored sound volume and shows the default; later rounds find
        // the 30 that OK wrote. Only the first row has no tick, so bTick serves to tell them
        // apart.
        EXPECT_EQ(Wnd()->GetSoundBar()->GetPos(), c.bTick ? 30 : CWndOption::VOLUME_DEFAULT)
            << "stored by the OK before";
        EXPECT_EQ(Wnd()->GetMusicSlider()->GetPos(), 40);
        if (c.bTick)
            Wnd()->GetFullScreenBox()->SetCheck(1);
        Wnd()->GetSoundSlider()->SetPos(30);
        EXPECT_EQ(Key(VK_RETURN), 0) << "taken";
        EXPECT_FALSE(Shown(WndId::Option));
        EXPECT_EQ(g_GlobalSetting.m_bWindowed, c.nWindowedThen);
        EXPECT_EQ(Stored("MusicValue"), 40);
        EXPECT_EQ(Stored("SoundValue"), 30);
        EXPECT_EQ(Stored("FullScreen"), c.bTick ? 1 : 0);
        EXPECT_EQ(Stored("Other"), 7) << "other lines kept";
    }
    // Goes back to a window, since the rows above end in full screen.
    g_GameApp.SwitchFullScreen();
    EXPECT_EQ(g_GlobalSetting.m_bWindowed, 1);
}

// Slider moves are heard at once, so cancelling has to undo them on the device as well. The music
// returns to the stored 40 and the sound, with nothing stored, to its default. Esc and the button
// must do the same.
TEST_F(OptionWndTest, CancelBringsBackTheStoredVolumes)
{
    WritePrivateProfileString("option", "MusicValue", "40", m_strConfig.c_str());
    for (bool bKey : {true, false}) {
        SCOPED_TRACE(bKey ? "Esc" : "the Cancel button");
        Open();
        Wnd()->GetMusicSlider()->SetPos(0);
        Wnd()->GetSoundSlider()->SetPos(80);
        EXPECT_EQ(m_sound.nMusicVolume, 0);
        if (bKey)
            EXPECT_EQ(Key(VK_ESCAPE), 0);
        else
            ASSERT_NO_FATAL_FAILURE(Press(WndId::Option, CWndOption::CHILD_CANCEL));
        EXPECT_FALSE(Shown(WndId::Option));
        EXPECT_EQ(m_sound.nMusicVolume, 40);
        EXPECT_EQ(m_sound.nSoundVolume, CWndOption::VOLUME_DEFAULT);
        // The key is still absent: Cancel wrote neither the moved volume nor the default.
        EXPECT_EQ(Stored("SoundValue"), -1) << "nothing stored";
        // Opened once more to see that the bar comes from the file and not from the last position.
        Open();
        EXPECT_EQ(Wnd()->GetMusicBar()->GetPos(), 40) << "the moves are forgotten";
        g_pWndMgr->ShowWnd(ToInt(WndId::Option), false);
    }
}

// Config.ini is the player's to edit: a volume outside what the sliders give is read as what
// is heard, shown so, given to the sound device so and stored so by OK.
TEST_F(OptionWndTest, AStoredVolumeOutOfRangeIsReadShownAndStoredAsItIsHeard)
{
    // Anything under 9 reads as 0, including -20, and anything over 100 reads as 100; 9 and 100
    // are the edges that pass unchanged.
    const struct Case {
        const char* szStored;
        int nHeard;
    } cases[] = {
        {"-20", 0}, {"1", 0}, {"8", 0}, {"9", 9}, {"60", 60}, {"100", 100}, {"250", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szStored);
        WritePrivateProfileString("option", "MusicValue", c.szStored, m_strConfig.c_str());
        WritePrivateProfileString("option", "SoundValue", c.szStored, m_strConfig.c_str());
        EXPECT_EQ(CWndOption::StoredMusicVolume(), c.nHeard);
        EXPECT_EQ(CWndOption::StoredSoundVolume(), c.nHeard);
        Open();
        EXPECT_EQ(Wnd()->GetMusicBar()->GetPos(), c.nHeard);
        EXPECT_EQ(Wnd()->GetSoundBar()->GetPos(), c.nHeard);
        EXPECT_EQ(Wnd()->GetMusicSlider()->GetPos(), c.nHeard);
        // Cancel is tried before OK because it leaves the file alone; OK then replaces the odd
        // text, so a stored "250" becomes 100.
        ASSERT_NO_FATAL_FAILURE(Press(WndId::Option, CWndOption::CHILD_CANCEL));
        EXPECT_EQ(m_sound.nMusicVolume, c.nHeard) << "Cancel gives the device what is heard";
        EXPECT_EQ(m_sound.nSoundVolume, c.nHeard);
        Open();
        EXPECT_EQ(Key(VK_RETURN), 0);
        EXPECT_EQ(Stored("MusicValue"), c.nHeard) << "OK stores what was shown";
        EXPECT_EQ(Stored("SoundValue"), c.nHeard);
    }
}

TEST_F(OptionWndTest, TheDifficultyIsTheCurrentUsersAndGoesToTheUserList)
{
    // Without a user: Normal, and nothing is stored.
    const ST_UserSlot user = g_GlobalSetting.m_CurUser;
    g_GlobalSetting.m_CurUser = ST_UserSlot{};
    Open();
    EXPECT_STREQ(Field(), "Normal");
    const std::vector<uint8_t> before = UsersOnDisk();
    // Sends the choice just as the drop list would, without opening it: 2 is the row chosen.
    Wnd()->OnWndEvent(WND_MSG_OPEN, 0, 2);
    Key(VK_RETURN);
    // The file is compared byte for byte, so a write to any user's slot would show.
    EXPECT_EQ(UsersOnDisk(), before);
    EXPECT_EQ(g_pUserMgr->FindUser("Player")->m_byDifficulty, 1);
    g_GlobalSetting.m_CurUser = user;

    struct Case {
        uint8_t byStored;
        const char* szShown;
        int nChosen;
    };
    // The first two rows choose something other than what was stored, so a save that did nothing
    // would fail; the last chooses the same value again.
    const Case cases[] = {{0, "Easy", 2}, {2, "Hard", 0}, {1, "Normal", 1}};
    g_pUserMgr->AddUser("Wren");  // the second slot, current
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szShown);
        // Changes just the current user's record. The field must show this value, which proves
        // that the window reads it from there.
        g_GlobalSetting.m_CurUser.m_byDifficulty = c.byStored;
        Open();
        EXPECT_STREQ(Field(), c.szShown);
        Wnd()->OnWndEvent(WND_MSG_OPEN, 0, c.nChosen);
        // Space confirms as Return does.
        Key(VK_SPACE);
        EXPECT_EQ(g_GlobalSetting.m_CurUser.m_byDifficulty, c.nChosen) << "the record";
        EXPECT_EQ(g_pUserMgr->FindUser("Wren")->m_byDifficulty, c.nChosen) << "the user's slot";
        const std::vector<uint8_t> bytes = UsersOnDisk();
        // Six bytes come first, then slots of 16, and 86 leaves room for five of them.
        ASSERT_EQ(bytes.size(), 86u);
        // The difficulty is byte 15 of a slot: 6 + 16 + 15 = 37 for the second user and 6 + 15 =
        // 21 for the first, whose value must stay 1.
        EXPECT_EQ(bytes[6 + 16 + 15], c.nChosen) << "the byte after the second slot's name";
        EXPECT_EQ(bytes[6 + 15], 1) << "the first user keeps hers";
    }
}

TEST_F(OptionWndTest, ShotsWithTheListOpen)
{
    for (const test::SFrontSample& s : test::FRONT_SAMPLES) {
        SCOPED_TRACE(s.szScript);
        ASSERT_NO_FATAL_FAILURE(Windows(s));
        g_pSceneMgr->GotoMainScene();
        Open();
        ASSERT_NO_FATAL_FAILURE(Press(WndId::Option, CWndOption::CHILD_DIFFICULTY));
        ASSERT_TRUE(Shown(WndId::DropList));
        // The last of the three difficulties; the mouse is moved there without a click, so the
        // list stays open with that row marked.
        const POINT pt = RowPoint(2);
        g_pWndMgr->OnMessage(WM_MOUSEMOVE, 0, Pos(pt.x, pt.y));
        SaveScreen(std::string("wnd_103") + s.szSuffix + ".bmp");
        RECT rc;
        Wnd()->GetRect(&rc);
        EXPECT_EQ(rc.right - rc.left, 420);
        EXPECT_EQ(rc.bottom - rc.top, 320);
        EXPECT_EQ(List()->GetHover(), 2);
        // Closes the options and the list together, so nothing stays open when the next sample's
        // windows are set up.
        g_pWndMgr->HideAllWnd();
    }
}

}  // namespace
